// The menus' art holds the frames, children and text fields their code reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Clip.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TextField.h"

namespace kolvaro::test {
namespace {

struct ArtContract : ::testing::Test {
    std::unique_ptr<Platform> platform = Platform::forTests();
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. With a missing
    // symbol the failure is recorded with its name and error text, and create() is still called.
    ClipPtr make(const std::string& symbol) {
        std::string error;
        EXPECT_TRUE(platform->art->symbol(symbol, &error)) << symbol << ": " << error;
        return platform->art->create(symbol);
    }
};

TEST_F(ArtContract, SymbolsHaveTheirFrameCounts) {
    // The booster buttons have one frame more than the pictures of the same tier, 18 against 17
    // for bronze, because a button shows kind k on frame k + 1 while the pictures have as many
    // frames as there are kinds.
    const std::pair<const char*, int> cases[] = {
        {"SmallWindowMC", 13},        {"CloudBigMC", 4},
        {"BoosterButtonBronzeMC", 18}, {"BoosterButtonSilverMC", 20}, {"BoosterButtonGoldMC", 16},
        {"BoosterPictureBronzeMC", 17}, {"BoosterPictureSilverMC", 19}, {"BoosterPictureGoldMC", 15},
        {"ChooseBoosterWindowMC", 2}, {"LevelDotMC", 2},          {"TutorialSheet_01", 2},
        {"RulesSheet_01", 2},
    };
    for (const auto& [symbol, frames] : cases) {
        SCOPED_TRACE(symbol);
        EXPECT_EQ(make(symbol)->totalFrames(), frames);
    }
}

// Each frame of the dialog has its message fields and exactly the buttons its kind uses.
TEST_F(ArtContract, SmallWindowFramesHoldTheirFieldsAndButtons) {
    // One dialog is stepped through its frames instead of being made anew. The children depend on
    // the frame, so each lookup has to come after gotoAndStop().
    auto dialog = make("SmallWindowMC");
    for (int frame = 1; frame <= 13; ++frame) {
        SCOPED_TRACE(frame);
        dialog->gotoAndStop(frame);
        // The frames with an okButton. Frame 10 is the only one that has an askButton as well; on
        // the other nine the player can only close the dialog.
        bool ok = frame == 3 || frame == 6 || frame == 10 || frame == 13;
        EXPECT_TRUE(dialog->clip("closeButton"));
        EXPECT_EQ(dialog->clip("okButton") != nullptr, ok);
        EXPECT_EQ(dialog->clip("askButton") != nullptr, frame == 10);
        // Presence was settled by the two checks above, so a missing button is skipped here. Any
        // button that is there must have a label field to write to.
        for (const char* button : {"okButton", "askButton"}) {
            if (auto b = dialog->clip(button)) {
                EXPECT_TRUE(b->textField("btnTxt")) << button;
            }
        }
        // Frame 12 spreads its message over three fields and must not have the single one. Code
        // that writes infoTxt on every frame would find nothing here.
        if (frame == 12) {
            for (const char* field : {"infoTxt_01", "infoTxt_02", "infoTxt_03"}) EXPECT_TRUE(dialog->textField(field));
            EXPECT_FALSE(dialog->textField("infoTxt"));
        } else {
            EXPECT_TRUE(dialog->textField("infoTxt"));
        }
    }
}

TEST_F(ArtContract, ScreensHoldTheChildrenTheirCodeReads) {
    struct Case {
        const char* symbol;
        std::vector<std::string> clips;
        // These must exist like those in clips, and must also hold the label field. Adding a name
        // here covers both checks, so it need not be in both lists.
        std::vector<std::string> labelled;  // clips with a btnTxt field
    };
    std::vector<std::string> levelButtons;
    // Numbers below ten are padded to two digits: 9 gives "levelButton_09" and 10 gives
    // "levelButton_10".
    for (int n = 1; n <= 48; ++n) levelButtons.push_back((n < 10 ? "levelButton_0" : "levelButton_") + std::to_string(n));
    const Case cases[] = {
        {"MainMenuMC",
         {"sky", "road", "soundButton", "musicButton", "moreGamesButton"},
         {"playButton", "creditsButton", "fbButton", "rulesButton"}},
        {"TutorialWindowMC", {}, {"rightArrow", "leftArrow", "menuButton"}},
        {"RulesWindowMC", {"exitButton"}, {"rightArrow", "leftArrow"}},
        {"HeartsWindowMC", {"closeButton"}, {"buyButton", "askFriendsButton"}},
        {"HeartsWindowSmallMC", {"closeButton", "plusOne", "buyButton"}, {}},
        {"BoostersWindowMC", {"closeButton", "boosterHint"}, {"goldButton", "silverButton", "bronzeButton"}},
        {"LevelMenuMC",
         {"buttonBlock", "heartBlock", "fundsBlock", "specialOfferButton", "backButton", "rateUsButton",
          "presentButton", "mailButton"},
         {"girlAvatar", "fbButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        auto clip = make(c.symbol);
        for (const auto& name : c.clips) EXPECT_TRUE(clip->clip(name)) << name;
        for (const auto& name : c.labelled) {
            auto child = clip->clip(name);
            // ASSERT, because the next line dereferences the child. A missing one ends the whole
            // test, so the screens after it in the table are not checked in that run.
            ASSERT_TRUE(child) << name;
            EXPECT_TRUE(child->textField("btnTxt")) << name;
        }
    }
    auto map = make("LevelMenuMC");
    auto strip = map->clip("buttonBlock");
    EXPECT_TRUE(strip->clip("back"));
    // The level buttons are children of the strip, not of the map itself, so looking them up on
    // the map directly would not be the same check.
    for (const auto& name : levelButtons) {
        auto button = strip->clip(name);
        ASSERT_TRUE(button) << name;
        EXPECT_TRUE(button->textField("levelNumber"));
        for (const char* part : {"blueFrame", "goldenFrame", "levelStars", "back"}) EXPECT_TRUE(button->clip(part));
        EXPECT_EQ(button->clip("levelStars")->totalFrames(), 5);
    }
    // The title screen shows a switch's state by its frame, 1 for on and 2 for off, so each switch
    // needs exactly two.
    for (const char* sw : {"soundButton", "musicButton"}) EXPECT_EQ(make("MainMenuMC")->clip(sw)->totalFrames(), 2);
}

// The level map's blocks hold the fields the map writes, and its markers exist.
TEST_F(ArtContract, LevelMapBlocksHoldTheirFields) {
    auto map = make("LevelMenuMC");
    const std::pair<const char*, std::vector<std::string>> blocks[] = {
        {"heartBlock", {"numberHeart", "maxHeart"}}, {"fundsBlock", {"fundsNumber"}},
        {"specialOfferButton", {"timerTxt"}},        {"girlAvatar", {"btnTxt", "levelNumber"}},
    };
    for (const auto& [block, fields] : blocks)
        for (const auto& field : fields) EXPECT_TRUE(map->clip(block)->textField(field)) << block << " " << field;
    // The timer sits inside the heart block, hence the lookup in two steps; its four fields are
    // checked on the timer, not on the block.
    auto timer = map->clip("heartBlock")->clip("timer");
    ASSERT_TRUE(timer);
    for (const char* field : {"minutes", "seconds", "minutesSign", "secondsSign"}) EXPECT_TRUE(timer->textField(field));
    for (const char* button : {"presentButton", "mailButton"}) {
        auto ring = map->clip(button)->clip("redRing");
        ASSERT_TRUE(ring) << button;
        EXPECT_TRUE(ring->textField("numberTxt"));
    }
    // Only asks for more than one frame. The exact number is left open, so the art may gain or
    // lose frames without failing here.
    EXPECT_GT(map->clip("rateUsButton")->totalFrames(), 1);
    EXPECT_TRUE(make("LevelsFeedBackMC")->clip("body"));
    EXPECT_TRUE(make("FriendWindowSmallMC")->clip("photoBox"));
    // A symbol can exist and still draw nothing. Empty bounds would mean a marker that is on the
    // map but cannot be seen.
    for (const char* marker : {"SunMC", "RedArrowMC"}) EXPECT_FALSE(make(marker)->localBounds().empty()) << marker;
}

TEST_F(ArtContract, PreLevelWindowReelsShowTheirTiersKinds) {
    auto window = make("ChooseBoosterWindowMC");
    // The reels and their buttons are looked up on frame 2. The level texts and stars belong to
    // frame 1, so the window is sent back there before they are checked.
    window->gotoAndStop(2);
    // Indexed by tier - 1: bronze 17, silver 19, gold 15. These equal the frame counts of the
    // three BoosterPicture symbols in the first test, and the two lists must change together.
    const int kinds[] = {17, 19, 15};
    for (int tier = 1; tier <= 3; ++tier) {
        SCOPED_TRACE(tier);
        auto reel = window->clip("booster_0" + std::to_string(tier));
        ASSERT_TRUE(reel);
        // A reel holds the picture of its tier on the frame with the tier's number, so the lookup
        // of boosterButton must follow this line. Tier 2 stops on frame 2 and finds a picture with
        // 19 frames.
        reel->gotoAndStop(tier);
        EXPECT_TRUE(reel->clip("boosterBlur"));
        EXPECT_TRUE(reel->clip("questionMark"));
        auto picture = reel->clip("boosterButton");
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->totalFrames(), kinds[tier - 1]);
        auto button = window->clip("button_0" + std::to_string(tier));
        ASSERT_TRUE(button);
        // The button has two faces: a label on frame 1, and a price with its backing on frame 2.
        // The fields are looked up anew after each change of frame.
        button->gotoAndStop(1);
        EXPECT_TRUE(button->textField("btnTxt"));
        button->gotoAndStop(2);
        EXPECT_TRUE(button->textField("priceTxt"));
        EXPECT_TRUE(button->clip("buttonBack"));
    }
    window->gotoAndStop(1);
    for (const char* field : {"levelTxt", "levelNumber", "highScoreTxt", "scoreText", "goalText_01", "getTxt"})
        EXPECT_TRUE(window->textField(field)) << field;
    for (const char* star : {"star_01", "star_02", "star_03"}) EXPECT_TRUE(window->clip(star)) << star;
}

// The shop's rows hold what the shop writes, and its buy buttons lie where taps are tested.
TEST_F(ArtContract, ShopRowsHoldTheirAmountPriceAndBadge) {
    auto shop = make("ShopMenuMC");
    EXPECT_TRUE(shop->textField("topBlockTxt"));
    EXPECT_TRUE(shop->clip("exitButton"));
    ASSERT_TRUE(shop->clip("top"));
    EXPECT_EQ(shop->clip("top")->totalFrames(), 2);
    for (int row = 1; row <= 5; ++row) {
        SCOPED_TRACE(row);
        auto button = shop->clip("shopButton_0" + std::to_string(row));
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->textField("starsTxt"));
        EXPECT_TRUE(button->clip("plusOne"));
        auto buy = button->clip("greenShopButton");
        ASSERT_TRUE(buy);
        EXPECT_TRUE(buy->textField("priceTxt"));
        // The position is relative to the row, so it is the same for all five rows. Moving the
        // button in the art fails here, before a tap elsewhere silently misses it.
        EXPECT_EQ(buy->x, 225);
        EXPECT_EQ(buy->y, 0);
        auto sale = button->clip("saleSign");
        ASSERT_TRUE(sale);
        EXPECT_TRUE(sale->textField("salePrice"));
    }
}

// The badge balance shows one icon wherever it appears: the level's top bar, the
// pre-level window and the out-of-time view's price and balance.
TEST_F(ArtContract, BadgeAmountsShowTheBadgeIcon) {
    auto window = make("LevelWindowMC");
    // Frame 2 is the view that holds both the play button with its price and the balance block.
    window->gotoAndStop(2);
    for (const char* block : {"playButton", "fundsBlock"}) {
        SCOPED_TRACE(block);
        auto holder = window->clip(block);
        ASSERT_TRUE(holder);
        auto icon = holder->clip("icon");
        ASSERT_TRUE(icon);
        // "icon" is only the instance name. The check is on the symbol behind it, so other art
        // placed under the same name is caught.
        EXPECT_EQ(icon->symbolName(), "ColorStarMC");
    }
    // The top bar is a symbol of its own with its own fundsBlock, so it is checked separately from
    // the window's.
    auto bar = make("TopBlockMC")->clip("fundsBlock");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->clip("icon")->symbolName(), "ColorStarMC");
}

}  // namespace
}  // namespace kolvaro::test
