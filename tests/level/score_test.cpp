/*
 * Checks how a level's score changes and what the screen shows of it. Most tests set a level's
 * fields directly, call one method such as showBonus, comboShow or updateButtons, and read back
 * level->time, which holds the score, the children added to level->graphics, or the text of the
 * top bar. The countdown is a separate field, levelTimer, counted in frames. Reading the bar's
 * texts needs showTopBar first, and popups and slides finish only after tweens has run their time.
 */
#include <cmath>

#include "PlayFixture.h"
#include "level/ScorePopup.h"
#include "platform/Bitmap.h"
#include "platform/Log.h"
#include "platform/TextField.h"

namespace kolvaro::testing {
namespace {

class Score : public PlayFixture, public ::testing::Test {
public:
    Score() : PlayFixture(960, 640) { makeLevel(20); }

    std::string text(const char* block, const char* field) {
        return level->topBlock->clip(block)->textField(field)->text();
    }
    // Whatever was added to level->graphics since layers_ was taken counts as a popup. The
    // subtraction is unsigned, so the baseline must belong to the current level: a test that calls
    // makeLevel again has to call SetUp again before it counts.
    size_t popups() const { return level->graphics->numChildren() - layers_; }
    void SetUp() override { layers_ = level->graphics->numChildren(); }

private:
    size_t layers_ = 0;
};

// ---------------------------------------------------------------- the scoring operation

TEST_F(Score, GainsAreMultipliedRoundedHalfUpAndCapped) {
    struct Case {
        double points, scoreFactor, scored;
    };
    // The factor applies above 10 points only: 11 x 1.05 = 11.55 gives 12, while 10 and 2 stay as
    // they are even at factor 5. 50 x 1.25 = 62.5 rounds up to 63, but 110 x 1.15 falls just under
    // 126.5 in binary doubles and gives 126. The cap of 990 comes after the factor (300 x 5 =
    // 1500) and holds at factor 1 too.
    for (Case c : {Case{110, 1.15, 126}, Case{50, 1.25, 63}, Case{11, 1.05, 12}, Case{10, 5, 10}, Case{2, 5, 2},
                   Case{300, 5, 990}, Case{990, 1, 990}, Case{1500, 1, 990}}) {
        SCOPED_TRACE(std::to_string(c.points) + " x " + std::to_string(c.scoreFactor));
        level->time = 0;
        level->scoreFactor = c.scoreFactor;
        level->showBonus(0, 0, c.points);
        EXPECT_DOUBLE_EQ(level->time, c.scored);
    }
}

TEST_F(Score, FinesAreNeverCappedNorMultipliedAndFloorTheScoreAtZero) {
    // A factor of 5 would show at once if it touched fines: 2000 - 375 = 1625, then 1625 - 1500 =
    // 125, which is also more than the 990 a gain may reach. The last fine would lead to -1375 and
    // stops at 0.
    level->scoreFactor = 5;
    level->time = 2000;
    level->showBonus(0, 0, -375);
    EXPECT_DOUBLE_EQ(level->time, 1625);
    level->showBonus(0, 0, -1500);
    EXPECT_DOUBLE_EQ(level->time, 125);
    level->showBonus(0, 0, -1500);
    EXPECT_DOUBLE_EQ(level->time, 0);
}

TEST_F(Score, PhasesOfTheRunGateWhatCounts) {
    struct Case {
        const char* what;
        bool victory, stop;
        double fineFactor, points, after;
        size_t shown;
        bool complete = false;
    };
    // While clearing (victory), gains count and fines do not; levelStop drops both, and so does a
    // complete run, where showMenu is set on top of victory. A fineFactor of 0 turns a fine into
    // nothing. Whatever leaves the score alone must also show no popup.
    for (Case c : {Case{"play: gain", false, false, 1, 100, 1100, 1}, Case{"play: fine", false, false, 1, -50, 950, 1},
                   Case{"clearing: gain", true, false, 1, 50, 1050, 1}, Case{"clearing: fine", true, false, 1, -50, 1000, 0},
                   Case{"no-fines booster", false, false, 0, -50, 1000, 0},
                   Case{"result on its way: gain", false, true, 1, 300, 1000, 0},
                   Case{"result on its way: fine", false, true, 1, -50, 1000, 0},
                   Case{"zero points", false, false, 1, 0, 1000, 0},
                   Case{"run complete, window not in yet", true, false, 1, 300, 1000, 0, true}}) {
        SCOPED_TRACE(c.what);
        makeLevel(20);
        // Takes the child count afresh, because the baseline from the previous case belongs to
        // another level.
        SetUp();
        level->time = 1000;
        level->victory = c.victory;
        level->levelStop = c.stop;
        level->fineFactor = c.fineFactor;
        level->showMenu = c.complete;
        // Counted after the level is built, so that only sounds made by showBonus itself can break
        // the silence expected of a dropped bonus.
        const size_t before = sound().calls.size();
        level->showBonus(0, 0, c.points);
        EXPECT_DOUBLE_EQ(level->time, c.after);
        EXPECT_EQ(popups(), c.shown);
        if (c.shown == 0) { EXPECT_EQ(sound().calls.size(), before); }
    }
}

// ---------------------------------------------------------------- popups

TEST(ScorePopupDigits, LeadingDigitInTheFirstClipAndNothingBeyondTheArt) {
    struct Case {
        double amount;
        int hundred, ten, one;
    };
    // Each value is a frame number, the digit plus one, and 0 means the clip is not used. So 42
    // gives 5, 3, 0 and 10 gives 2, 1, 0, where the 1 is a real zero digit. The first clip takes
    // the leading digit whatever its place, the sign of the amount is ignored, and anything above
    // 999 shows as 999.
    for (Case c : {Case{7, 8, 0, 0}, Case{10, 2, 1, 0}, Case{42, 5, 3, 0}, Case{-125, 2, 3, 6}, Case{990, 10, 10, 1},
                   Case{1500, 10, 10, 10}, Case{-4000, 10, 10, 10}}) {
        SCOPED_TRACE(c.amount);
        const ScorePopup::Digits d = ScorePopup::digitsOf(c.amount);
        EXPECT_EQ(d.hundred, c.hundred);
        EXPECT_EQ(d.ten, c.ten);
        EXPECT_EQ(d.one, c.one);
    }
}

TEST_F(Score, APopupClipShowsItsDigitsSignAndBadgeIcon) {
    struct Case {
        double amount;
        bool gain, icon;
        const char* symbol;
        int hundred, ten;
        bool oneShown;
    };
    // For -20 the second clip rests on frame 1, the digit zero, and must stay visible; for 2 it
    // has no digit and is hidden.
    for (Case c : {Case{2, true, true, "BonusScoreMC", 3, 0, false}, Case{-20, false, false, "FineScoreMC", 3, 1, false},
                   Case{375, true, false, "BonusScoreMC", 4, 8, true}}) {
        SCOPED_TRACE(c.amount);
        ClipPtr popup = ScorePopup::build(*platform, c.amount, c.gain, c.icon);
        EXPECT_EQ(popup->symbolName(), c.symbol);
        EXPECT_EQ(popup->clip("sign")->currentFrame(), ScorePopup::kSignFrame);
        EXPECT_EQ(popup->clip("hundred")->currentFrame(), c.hundred);
        EXPECT_EQ(popup->clip("ten")->visible, c.ten > 0);
        // The frame matters only while the clip is shown, so a hidden one is not asked for it.
        if (c.ten > 0) { EXPECT_EQ(popup->clip("ten")->currentFrame(), c.ten); }
        EXPECT_EQ(popup->clip("one")->visible, c.oneShown);
        bool icon = false;
        for (auto& child : popup->children())
            if (auto clip = std::dynamic_pointer_cast<Clip>(child)) icon = icon || clip->symbolName() == "ColorStarMC";
        EXPECT_EQ(icon, c.icon);
    }
}

TEST_F(Score, ThePopupRisesAsOneBitmapAndGoesAfterItsTween) {
    level->showBonus(100, 50, 300);
    ASSERT_EQ(popups(), 1u);
    // Holding the pointer keeps the popup alive after the level drops it, so its final y can still
    // be read below.
    DisplayObject::Ptr holder = level->graphics->children().back();
    ASSERT_EQ(holder->numChildren(), 1u);
    auto picture = std::dynamic_pointer_cast<Bitmap>(holder->childAt(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(picture->bitmapData->width(), 40);  // three digits and the sign, nothing cut
    EXPECT_DOUBLE_EQ(holder->scaleX, 0.5);
    tweens(0.7);
    // It ends 40 px above the y of 50 given to showBonus.
    EXPECT_DOUBLE_EQ(holder->y, 10);
    EXPECT_EQ(popups(), 0u);
}

TEST_F(Score, ANearMissShowsTheWowBurstWithItsVoiceAndNoNumber) {
    level->showBonus(10, 20, 300, true);
    ASSERT_EQ(popups(), 1u);
    auto burst = std::dynamic_pointer_cast<Clip>(level->graphics->children().back());
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->symbolName(), "BonusWowMC");
    // Either voice may be played, so the sum is checked: exactly one of the two, once.
    EXPECT_EQ(sounds("YeahSound") + sounds("YahooSound"), 1u);
    EXPECT_DOUBLE_EQ(level->time, 300);
    tweens(0.7);
    EXPECT_EQ(popups(), 0u);
}

// ---------------------------------------------------------------- the art

TEST_F(Score, TheArtHoldsWhatTheCodeReads) {
    // The sign is the last frame of each of these clips, behind the digits. Art with another frame
    // count would put a wrong picture where build expects the sign.
    for (const char* symbol : {"BonusScoreMC", "FineScoreMC"}) {
        ClipPtr popup = platform->art->create(symbol);
        for (const char* child : {"sign", "hundred", "ten", "one"}) {
            ASSERT_NE(popup->clip(child), nullptr) << symbol << " " << child;
            EXPECT_EQ(popup->clip(child)->totalFrames(), ScorePopup::kSignFrame) << symbol << " " << child;
        }
    }
    ClipPtr bar = platform->art->create("TopBlockMC");
    struct Field {
        const char* block;
        const char* field;
    };
    for (Field f : {Field{"scoreBlock", "scoreTxt"}, Field{"fundsBlock", "fundsTxt"}, Field{"comboBox", "comboTxt"},
                    Field{"comboBox", "comboNumber"}, Field{"timerBlock", "timerTxt"}}) {
        // Stops the test on a missing block, since the next line looks inside it.
        ASSERT_NE(bar->clip(f.block), nullptr) << f.block;
        EXPECT_NE(bar->clip(f.block)->textField(f.field), nullptr) << f.field;
    }
    EXPECT_NE(bar->clip("scoreBlock")->clip("back"), nullptr);
    EXPECT_NE(bar->clip("timerBlock")->clip("back"), nullptr);
    for (const char* symbol : {"PauseButtonMC", "BonusWowMC", "TouchScreenMC"})
        EXPECT_GT(platform->art->create(symbol)->localBounds().width, 0) << symbol;
}

// ---------------------------------------------------------------- the top bar

TEST_F(Score, ScoreTextHasTheTargetOnlyAboveLevelFour) {
    for (int number : {3, 4, 5, 20}) {
        SCOPED_TRACE(number);
        makeLevel(number);
        level->showTopBar();
        level->scoreTarget = 6500;
        level->time = 1234.75;
        // This tiny fine is what gets the text written after the fields were set by hand: 1234.75
        // - 0.5 = 1234.25, shown as 1234.
        level->showBonus(0, 0, -0.5);  // a fractional score shows rounded down
        const std::string expected = number > 4 ? "1234/6500" : "1234";
        EXPECT_EQ(text("scoreBlock", "scoreTxt"), expected);
        EXPECT_TRUE(Log::capturedContains("SCORE: " + expected));
    }
}

TEST_F(Score, TheComboBoxShowsTheCountAndWrapsAfterTwenty) {
    level->showTopBar();
    ClipPtr box = level->topBlock->clip("comboBox");
    EXPECT_FALSE(box->visible);
    // The count wraps to 2, not to 1 or 0, and the wrapped value is written back to comboCounter,
    // as the check after the loop shows. Spelling out the first pair lets the element type of the
    // list be deduced for the bare braces after it.
    for (auto [count, shown] : {std::pair{2, "2x"}, {20, "20x"}, {21, "2x"}}) {
        level->comboCounter = count;
        level->comboShow();
        EXPECT_TRUE(box->visible);
        EXPECT_EQ(text("comboBox", "comboNumber"), shown);
    }
    EXPECT_EQ(level->comboCounter, 2);
    level->comboClear();
    EXPECT_FALSE(box->visible);
    EXPECT_EQ(level->comboCounter, 0);
}

TEST_F(Score, TheClockShowsMinutesAndSecondsAndItsWarningFromNineSeconds) {
    level->showTopBar();
    ClipPtr timer = level->topBlock->clip("timerBlock");
    EXPECT_FALSE(timer->clip("back")->visible);
    struct Case {
        double frames;
        const char* shown;
        bool warning;
    };
    // The clock does not lose a second in these steps: no time passes between them.
    for (Case c : {Case{5400, "01:30", false}, Case{600, "00:10", false}, Case{599, "00:09", true},
                   Case{540, "00:09", true}, Case{60, "00:01", true}}) {
        SCOPED_TRACE(c.shown);
        level->levelTimer = c.frames;
        level->update();
        EXPECT_EQ(text("timerBlock", "timerTxt"), c.shown);
        EXPECT_EQ(timer->clip("back")->visible, c.warning);
    }
}

TEST_F(Score, TheBalanceFollowsTheRoot) {
    level->updateButtons();  // no top bar yet: nothing to write
    level->showTopBar();
    // Set after the bar is up, so the number reaches the text through the updateButtons call that
    // follows.
    state.wallet.moneyCounter = 317;
    level->updateButtons();
    EXPECT_EQ(text("fundsBlock", "fundsTxt"), "317");
}

struct BarCase {
    const char* name;
    int width, height;
    double barY, scoreX, fundsX, pauseX, pauseY;
};

// Has no PlayFixture base: the test body builds one from the screen size of its case.
class TopBarPlacement : public ::testing::TestWithParam<BarCase> {};

// The bar rests 10 px above the buttons' line, its side blocks pushed out on wide
// screens; the pause button rests in the lower left corner; both slide in by 200 px.
TEST_P(TopBarPlacement, RestsInTheCornersOfEveryScreenShape) {
    const BarCase c = GetParam();
    PlayFixture play(c.width, c.height);
    play.makeLevel(20);
    Level& level = *play.level;
    level.showTopBar();
    // Read before any tween time has passed, so both still stand at the start of their slide, the
    // bar 200 px higher and the button 200 px further left.
    EXPECT_DOUBLE_EQ(level.topBlock->y, c.barY - 200);
    EXPECT_DOUBLE_EQ(level.pauseButton->x, c.pauseX - 200);
    play.tweens(0.6);
    EXPECT_DOUBLE_EQ(level.topBlock->y, c.barY);
    EXPECT_DOUBLE_EQ(level.topBlock->clip("scoreBlock")->x, c.scoreX);
    EXPECT_DOUBLE_EQ(level.topBlock->clip("fundsBlock")->x, c.fundsX);
    EXPECT_DOUBLE_EQ(level.pauseButton->x, c.pauseX);
    EXPECT_DOUBLE_EQ(level.pauseButton->y, c.pauseY);
    EXPECT_EQ(level.topBlock->parent(), play.host.buttonBackScreenNode.get());
    EXPECT_EQ(level.pauseButton->parent(), play.host.buttonScreenNode.get());
}

// The positions count from the middle of the screen. 1136 is 176 wider than 960, so the side
// blocks move out by 88 each: -330 to -418 and 370 to 458. The 1024 x 768 case matches a view of
// 960 x 720, with the bar 30 below its top (-360 + 30) and the button 40 above its bottom (360 -
// 40). The names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Screens, TopBarPlacement,
                         ::testing::Values(BarCase{"wide", 960, 640, -290, -330, 370, -430, 280},
                                           BarCase{"square", 1024, 768, -330, -330, 370, -430, 320},
                                           BarCase{"long", 1136, 640, -290, -418, 458, -518, 280}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kolvaro::testing
