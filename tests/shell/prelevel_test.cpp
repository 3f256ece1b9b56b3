// The pre-level window: the level card, the booster draw and its paid reels, Start and
// Menu, and what late answers and button completions may still do.
#include "UiFixture.h"
#include "level/Level.h"
#include "platform/Renderer.h"
#include "support/ScriptedRandom.h"
#include "ui/BoosterDraw.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/SmallWindow.h"
#include "ui/StarPurchases.h"

namespace kolvaro::test {
namespace {

constexpr BoosterTier kBronze = BoosterTier::Bronze, kSilver = BoosterTier::Silver, kGold = BoosterTier::Gold;

// A root off its title screen with a random source the test scripts (the draw's only
// consumer while the window holds the level paused).
struct PreLevel : ::testing::Test, UiRoot {
    Main* m = nullptr;
    ScriptedRandom* random = nullptr;

    void SetUp() override {
        random = scriptRandom(platform->random, {0.5});
        m = &startWithServices();
        m->removeMainMenu();
    }
    void TearDown() override {
        ServerSession::login = false;
        ServerSession::checkConnect.clear();
    }
    // The level opened as the map's tap does, its window slid in.
    ChooseBoosterWindow& open(int level) {
        m->addLevel(level, "start");
        frames(60);
        EXPECT_TRUE(m->open.chooseBoosterWindow);
        return *m->open.chooseBoosterWindow;
    }
    ClipPtr window() const { return m->open.chooseBoosterWindow ? m->open.chooseBoosterWindow->graphics : nullptr; }
    ClipPtr child(const std::string& name) const { return window() ? window()->clip(name) : nullptr; }
    // The picture of the kind a reel drew, in the reel's window.
    ClipPtr kindPicture(const std::string& reel) const {
        auto window = child(reel)->getChildByName("reelWindow");
        return std::dynamic_pointer_cast<Clip>((window ? window : child(reel))->getChildByName("boosterButton"));
    }
    // A button pressed and sprung back.
    void press(const std::string& name) {
        tap(child(name));
        frames(16);
        untilTheArtIsMade();
    }
    void drawTier(BoosterTier tier) { tap(child("button_0" + std::to_string(static_cast<int>(tier) + 1))); }
    // The roll r of the next draw.
    void roll(int r) { random->set({(r - 0.5) / 100}); }
    std::string message() const { return text(child("boosterHint"), "hintTxt"); }
    std::array<int, 3>& slots(int level) { return m->progress.boostersArray[static_cast<size_t>(level)]; }
    void answer(bool success, double balance) {
        server->emit({ServerEvent::PURCHASE_RESULT, {{"success", success}, {"currentMoney", balance}}});
    }
    int played(const std::string& asset) {
        int n = 0;
        for (const auto& c : sound().calls) n += c.asset.find(asset) != std::string::npos;
        return n;
    }
};

// ---------------------------------------------------------------- the draw's tables

TEST(BoosterDraw, EachRollYieldsTheKindOfItsRange) {
    struct Case {
        BoosterTier tier;
        int from, to;
        BoosterKind kind;
    };
    const Case cases[] = {
        {kBronze, 1, 5, 1},    {kBronze, 6, 6, 2},    {kBronze, 7, 23, 4},   {kBronze, 24, 28, 17},
        {kBronze, 29, 45, 5},  {kBronze, 46, 57, 6},  {kBronze, 58, 62, 7},  {kBronze, 63, 66, 8},
        {kBronze, 67, 69, 9},  {kBronze, 70, 71, 10}, {kBronze, 72, 83, 12}, {kBronze, 84, 91, 13},
        {kBronze, 92, 96, 14}, {kBronze, 97, 97, 15}, {kBronze, 98, 100, 16},
        {kSilver, 1, 4, 1},    {kSilver, 5, 6, 2},    {kSilver, 7, 7, 3},    {kSilver, 8, 17, 4},
        {kSilver, 18, 22, 5},  {kSilver, 23, 25, 6},  {kSilver, 26, 26, 7},  {kSilver, 27, 31, 8},
        {kSilver, 32, 41, 9},  {kSilver, 42, 47, 10}, {kSilver, 48, 52, 11}, {kSilver, 53, 56, 12},
        {kSilver, 57, 58, 13}, {kSilver, 59, 73, 14}, {kSilver, 74, 83, 15}, {kSilver, 84, 90, 16},
        {kSilver, 91, 92, 17}, {kSilver, 93, 95, 18}, {kSilver, 96, 100, 19},
        {kGold, 1, 5, 1},      {kGold, 6, 7, 2},      {kGold, 8, 8, 3},      {kGold, 9, 18, 4},
        {kGold, 19, 32, 5},    {kGold, 33, 40, 6},    {kGold, 41, 44, 7},    {kGold, 45, 46, 8},
        {kGold, 47, 47, 9},    {kGold, 48, 63, 10},   {kGold, 64, 75, 11},   {kGold, 76, 85, 12},
        {kGold, 86, 92, 13},   {kGold, 93, 97, 14},   {kGold, 98, 100, 15},
    };
    std::array<std::array<int, 101>, 3> covered{};
    for (const Case& c : cases)
        for (int r = c.from; r <= c.to; ++r) {
            SCOPED_TRACE(std::string(tierWord(c.tier)) + " r=" + std::to_string(r));
            EXPECT_EQ(boosterForRoll(c.tier, r), c.kind);
            ++covered[static_cast<size_t>(c.tier)][static_cast<size_t>(r)];
        }
    for (int r = 1; r <= 100; ++r) {
        for (size_t t = 0; t < 3; ++t) EXPECT_EQ(covered[t][static_cast<size_t>(r)], 1) << t << " r=" << r;
        EXPECT_NE(boosterForRoll(kBronze, r), 3);
        EXPECT_NE(boosterForRoll(kBronze, r), 11);
    }
}

TEST(BoosterDraw, KindsTheMapCannotUseAreSwappedOnce) {
    const LevelFeatures everything{true, true, true};
    struct Case {
        BoosterTier tier;
        BoosterKind drawn;
        LevelFeatures level;
        BoosterKind kept;
    };
    const Case cases[] = {
        {kBronze, 17, {false, true, true}, 15}, {kBronze, 7, {true, false, true}, 6},
        {kBronze, 16, {true, true, false}, 14}, {kSilver, 19, {false, true, true}, 5},
        {kSilver, 8, {true, false, true}, 7},   {kSilver, 18, {true, true, false}, 6},
        {kBronze, 17, everything, 17},          {kSilver, 18, everything, 18},
        {kBronze, 15, {}, 15},                  {kSilver, 5, {}, 5},  // substitutes stay
        {kGold, 15, {}, 15},                    {kGold, 5, {}, 5},    // gold has none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(tierWord(c.tier)) + " " + std::to_string(c.drawn));
        EXPECT_EQ(substituteBooster(c.tier, c.drawn, c.level), c.kept);
    }
    for (int level : {1, 10, 30, 39}) EXPECT_FALSE(LevelFeatures::helicopterFlies(level)) << level;
    for (int level : {11, 29, 31, 48}) EXPECT_TRUE(LevelFeatures::helicopterFlies(level)) << level;
}

// ---------------------------------------------------------------- the card

TEST_F(PreLevel, TheCardShowsTheLevelItsStarsBestScoreAndGoal) {
    struct Case {
        int level;
        int code;
        double best;
        std::string goal;  // the first line, before the level's target
        std::string second, button;
    };
    const Case cases[] = {
        {7, 2, 0, "Earn", "Get 1 star", "start"},
        {12, 4, 4100, "Earn", "Get 3 stars", "next"},
        {20, 5, 9000, "Earn more than", "Set a new record!", "next"},
        {3, 5, 800, "Complete level 3", "Set a new record!", "start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        m->progress.starsArray[static_cast<size_t>(c.level)] = c.code;
        m->progress.survivalArray[static_cast<size_t>(c.level)] = c.best;
        m->addLevel(c.level, "start");
        if (c.level <= 4) m->open.level->restartLevel();  // the first four open it only on a restart
        frames(60);
        ASSERT_TRUE(window());
        EXPECT_EQ(window()->currentFrame(), 1);
        EXPECT_EQ(text(window(), "levelTxt"), "Level");
        EXPECT_EQ(text(window(), "levelNumber"), std::to_string(c.level));
        EXPECT_EQ(text(window(), "highScoreTxt"), "High Score");
        EXPECT_EQ(text(window(), "scoreText"), std::to_string(static_cast<int>(c.best)));
        for (int star = 1; star <= 3; ++star)
            EXPECT_EQ(child("star_0" + std::to_string(star))->visible, c.code > star + 1) << star;
        std::string target = std::to_string(static_cast<long long>(m->open.level->scoreTarget));
        EXPECT_EQ(text(window(), "goalText_01"), c.level > 4 ? c.goal + " " + target + " points" : c.goal);
        EXPECT_EQ(text(window(), "getTxt"), c.second);
        EXPECT_EQ(label(window(), "startButton"), m->texts.text(c.button));
        EXPECT_EQ(text(child("fundsBlock"), "fundsNumber"), "250");
        EXPECT_EQ(text(child("heartBlock"), "numberHeart"), "5");
        EXPECT_FALSE(child("heartBlock")->clip("timer")->visible);
        m->deleteFbWindow();
        m->removeLevel();
        frame();
    }
}

// A restart banks the stars the run reached before it opens the window: the goal is
// the next star's, at the target the level computed after banking.
TEST_F(PreLevel, AfterARestartTheGoalUsesTheTargetAfterBanking) {
    open(8);
    press("startButton");
    ASSERT_FALSE(m->open.chooseBoosterWindow);
    const double oneStar = m->open.level->scoreTarget;
    m->open.level->time = oneStar + 10;  // the run reached its first star
    m->open.level->restartLevel();
    frames(60);
    ASSERT_TRUE(window());
    EXPECT_EQ(m->progress.starsArray[8], 3);
    EXPECT_GT(m->open.level->scoreTarget, oneStar);
    EXPECT_EQ(text(window(), "goalText_01"),
              "Earn " + std::to_string(static_cast<long long>(m->open.level->scoreTarget)) + " points");
    EXPECT_EQ(text(window(), "getTxt"), "Get 2 stars");
    EXPECT_TRUE(child("star_01")->visible);

    m->open.chooseBoosterWindow->updateScore(12345);  // a friend's better score
    EXPECT_EQ(text(window(), "goalText_01"), "Earn 12345 points");
}

// ---------------------------------------------------------------- the draw stage

TEST_F(PreLevel, TheFirstBronzeDrawIsFreeAndEachReelStopsOnItsThirtyFifthFrame) {
    ChooseBoosterWindow& w = open(11);
    press("startButton");
    ASSERT_TRUE(w.drawStage());
    EXPECT_EQ(window()->currentFrame(), 2);
    EXPECT_EQ(message(), "Let's get some cool boosters!");
    EXPECT_EQ(text(window(), "bronzeTxt"), "Bronze");
    EXPECT_EQ(label(window(), "button_01"), "Free");
    EXPECT_EQ(text(child("button_02"), "priceTxt"), "25");
    EXPECT_EQ(text(child("button_03"), "priceTxt"), "50");
    EXPECT_EQ(label(window(), "startButton"), "Start");
    for (const char* reel : {"booster_01", "booster_02", "booster_03"}) {
        EXPECT_TRUE(child(reel)->clip("questionMark")->visible) << reel;
        EXPECT_FALSE(kindPicture(reel)->visible) << reel;
    }

    roll(29);
    drawTier(kBronze);
    EXPECT_EQ(m->services.starPurchases->size(), 0u) << "a free draw asks the server nothing";
    EXPECT_EQ(slots(11)[0], 5) << "the slot is written at the draw";
    EXPECT_EQ(message(), "SPIN");
    EXPECT_EQ(text(child("button_01"), "priceTxt"), "15");
    EXPECT_FALSE(child("booster_01")->clip("questionMark")->visible);
    drawTier(kBronze);  // ignored while it spins
    EXPECT_EQ(m->services.starPurchases->size(), 0u);

    const int knocks = played("Knock");
    frames(34);
    EXPECT_TRUE(w.reel(kBronze).spinning());
    EXPECT_EQ(played("Knock") - knocks, 6);
    EXPECT_EQ(played("Ding"), 0);
    frame();
    EXPECT_FALSE(w.reel(kBronze).spinning());
    EXPECT_EQ(played("Ding"), 1);
    EXPECT_DOUBLE_EQ(w.reel(kBronze).stripY(), -140 + 1120 - 650);
    EXPECT_FALSE(w.reel(kBronze).stripShown());
    auto picture = kindPicture("booster_01");
    EXPECT_TRUE(picture->visible);
    EXPECT_EQ(picture->currentFrame(), 5);
    EXPECT_EQ(message(), m->texts.text("bronzeBooster_05"));
    frames(40);
    EXPECT_DOUBLE_EQ(picture->y, 0);
}

// The strip shows through the reel's window while the reel turns, and only there:
// the frame drawn with the strip differs from the frame without it only inside the window.
TEST_F(PreLevel, TheStripShowsThroughTheReelsWindowWhileItSpins) {
    ChooseBoosterWindow& w = open(11);
    press("startButton");
    drawTier(kBronze);
    frames(10);
    auto reel = child("booster_01");
    auto window = reel->getChildByName("reelWindow");
    ASSERT_TRUE(window && window->clipRect);
    auto strip = w.reel(kBronze).strip();
    ASSERT_TRUE(strip);
    EXPECT_TRUE(w.reel(kBronze).stripShown());
    EXPECT_EQ(strip->parent(), window.get());
    EXPECT_GT(strip->bounds().height, 3 * window->clipRect->height) << "the strip runs far past the window";
    Rect box = window->boundsIn(reel.get());
    EXPECT_GE(box.y, -70);
    EXPECT_LE(box.y + box.height, 70);

    Renderer& renderer = *platform->renderer;
    renderer.renderFrame(*platform->stage);
    StraightPixels with = renderer.readScreen();
    strip->visible = false;
    renderer.renderFrame(*platform->stage);
    StraightPixels without = renderer.readScreen();
    strip->visible = true;
    Rect shown = window->boundsIn(nullptr);
    int inside = 0, outside = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            if (with.at(x, y) == without.at(x, y)) continue;
            bool in = x + 1 > shown.x && x < shown.right() && y + 1 > shown.y && y < shown.bottom();
            ++(in ? inside : outside);
        }
    EXPECT_GT(inside, 500);
    EXPECT_EQ(outside, 0);
}

// Each paid tap sends one purchase; the answers complete the reels in the order their
// taps went out, each with its own balance, and only an accepted one draws.
TEST_F(PreLevel, EachPaidDrawWaitsForItsOwnAnswer) {
    slots(12) = {4, 0, 0};  // a bronze booster waits from an earlier visit
    ChooseBoosterWindow& w = open(12);
    press("startButton");
    EXPECT_EQ(text(child("button_01"), "priceTxt"), "15") << "no free draw while a bronze booster waits";
    EXPECT_EQ(kindPicture("booster_01")->currentFrame(), 4);
    EXPECT_FALSE(child("booster_01")->clip("questionMark")->visible);
    ServerSession::login = true;
    for (BoosterTier tier : {kBronze, kSilver, kGold}) {
        drawTier(tier);
        drawTier(tier);  // a second tap while its purchase waits sends nothing
    }
    EXPECT_EQ(m->services.starPurchases->size(), 3u);
    EXPECT_FALSE(w.reel(kBronze).spinning()) << "nothing turns before the answer";
    EXPECT_EQ(m->wallet.moneyCounter, 250);

    roll(97);
    answer(true, 235);
    EXPECT_EQ(slots(12)[0], 15);
    EXPECT_TRUE(w.reel(kBronze).spinning());
    EXPECT_EQ(text(child("fundsBlock"), "fundsNumber"), "235");
    answer(false, 235);
    EXPECT_EQ(slots(12)[1], 0) << "a refusal draws nothing";
    EXPECT_FALSE(w.reel(kSilver).started());
    ASSERT_TRUE(m->open.smallWindow);
    EXPECT_EQ(m->open.smallWindow->type, "coins");
    roll(100);
    answer(true, 185);
    EXPECT_EQ(slots(12)[2], 15);
    EXPECT_EQ(m->wallet.moneyCounter, 185);
    EXPECT_EQ(text(child("fundsBlock"), "fundsNumber"), "185");
    EXPECT_EQ(m->services.starPurchases->size(), 0u);

    // The gold reel started in the same frame as the bronze one: both stop together and
    // the message line ends on the higher tier's result.
    frames(35);
    EXPECT_FALSE(w.reel(kBronze).spinning() || w.reel(kGold).spinning());
    EXPECT_EQ(message(), m->texts.text("goldBooster_15"));
    frames(40);
    auto art = platform->art->create("ChooseBoosterWindowMC");
    art->gotoAndStop(2);
    EXPECT_DOUBLE_EQ(child("boosterHint")->textField("hintTxt")->y, art->clip("boosterHint")->textField("hintTxt")->y)
        << "the message line comes to rest where the art has it";
}

TEST_F(PreLevel, APaidTapWithoutTheServerShowsInternetAndDrawsNothing) {
    slots(13) = {2, 0, 0};
    open(13);
    press("startButton");
    drawTier(kGold);
    EXPECT_EQ(m->services.starPurchases->size(), 0u);
    ASSERT_TRUE(m->open.smallWindow);
    EXPECT_EQ(m->open.smallWindow->type, "internet");
    EXPECT_EQ(slots(13)[2], 0);
    EXPECT_EQ(m->wallet.moneyCounter, 250);
}

// The window keeps the level's number and map features from its making: an accepted
// answer that comes after the window and the level have gone draws for that level
// by that map, and touches neither.
TEST_F(PreLevel, AnAnswerAfterTheWindowHasGoneStillFillsTheLevelsSlot) {
    ChooseBoosterWindow& w = open(30);
    EXPECT_FALSE(w.features().helicopter) << "no helicopter flies on level 30";
    press("startButton");
    ServerSession::login = true;
    drawTier(kSilver);
    drawTier(kGold);
    ASSERT_EQ(m->services.starPurchases->size(), 2u);
    press("menuButton");
    ASSERT_FALSE(m->open.chooseBoosterWindow);
    ASSERT_FALSE(m->open.level);
    m->removeLevelMenu();
    frame();  // the window and the level are destroyed

    roll(94);
    answer(true, 225);
    EXPECT_EQ(slots(30)[1], 6) << "the helicopter booster swapped by the map it was drawn for";
    EXPECT_EQ(m->wallet.moneyCounter, 225);
    answer(false, 225);
    EXPECT_EQ(slots(30)[2], 0);
    ASSERT_TRUE(m->open.smallWindow) << "a late refusal still says so";
    EXPECT_EQ(m->open.smallWindow->type, "coins");
    EXPECT_GE(Root::logIndex("BOOSTER DRAWN: silver 6 (the window has closed)"), 0);

    // A lost connection drops what waits: the reel takes taps again and nothing is drawn.
    m->removeSmallWindow();
    open(30);
    press("startButton");
    drawTier(kGold);
    ASSERT_EQ(m->services.starPurchases->size(), 1u);
    m->socketClose();
    EXPECT_EQ(m->services.starPurchases->size(), 0u);
    EXPECT_EQ(slots(30)[2], 0);
    m->removeSmallWindow();  // the lost connection's "internet"
    ServerSession::login = true;
    drawTier(kGold);
    EXPECT_EQ(m->services.starPurchases->size(), 1u);
}

// A press whose spring-back ends after its window was replaced or closed does nothing.
TEST_F(PreLevel, ButtonCompletionsActOnlyWhileTheirWindowIsOpen) {
    struct Case {
        const char* button;
        bool replace;  // another pre-level window opens meanwhile; else the Back key leaves the level
    };
    const Case cases[] = {{"startButton", true}, {"menuButton", true}, {"startButton", false}, {"menuButton", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.replace ? ", replaced" : ", left"));
        open(14);
        auto level = m->open.level;
        tap(child(c.button));
        if (c.replace) {
            m->addFbWindow(true);
        } else {
            m->deleteFbWindow();
            m->removeLevel();
        }
        auto now = m->open.chooseBoosterWindow;
        frames(20);
        EXPECT_EQ(m->open.chooseBoosterWindow, now);
        EXPECT_FALSE(m->open.levelMenu) << "Menu did not act";
        if (c.replace) {
            EXPECT_EQ(m->open.level, level);
            EXPECT_TRUE(m->frame.pause) << "Start did not act";
            EXPECT_FALSE(now->drawStage());
        }
        m->deleteFbWindow();
        m->removeLevel();
        frame();
    }
}

TEST_F(PreLevel, MenuKeepsTheDrawnBoostersAndStartHandsThemToTheLevel) {
    open(11);
    press("startButton");
    roll(50);
    drawTier(kBronze);
    EXPECT_EQ(slots(11)[0], 6);
    frames(40);
    press("menuButton");
    EXPECT_FALSE(m->open.level);
    EXPECT_FALSE(m->open.chooseBoosterWindow);
    ASSERT_TRUE(m->open.levelMenu);
    EXPECT_FALSE(m->frame.pause);
    EXPECT_EQ(slots(11)[0], 6) << "the booster waits for the level's next start";
    EXPECT_EQ(m->lives.heart, 5);
    m->removeLevelMenu();

    open(11);
    press("startButton");
    EXPECT_EQ(text(child("button_01"), "priceTxt"), "15");
    EXPECT_EQ(kindPicture("booster_01")->currentFrame(), 6);
    // Start while a reel spins closes the window at once and plays with the kind drawn.
    ServerSession::login = true;
    drawTier(kSilver);
    roll(1);
    answer(true, 225);
    ASSERT_TRUE(m->open.chooseBoosterWindow->reel(kSilver).spinning());
    const double clock = m->open.level->levelTimer;
    press("startButton");
    EXPECT_FALSE(m->open.chooseBoosterWindow);
    EXPECT_FALSE(m->frame.pause);
    EXPECT_EQ(m->open.level->levelTimer, clock + 900) << "bronze 6: 15 extra seconds";
    EXPECT_EQ(m->wallet.moneyCounter, 225 + 35) << "silver 1: 35 badges";
    EXPECT_EQ(slots(11), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(m->lives.heart, 5) << "Start takes no life";

    // The restart's window offers a free bronze draw again.
    m->open.level->restartLevel();
    frames(60);
    press("startButton");
    EXPECT_EQ(label(window(), "button_01"), "Free");
}

// Start waits, dimmed, for every paid draw of the window: each booster paid for goes
// to the run that starts, and nothing is charged for one no run receives.
TEST_F(PreLevel, StartIsHeldUntilEveryPaidDrawHasItsAnswer) {
    open(12);
    press("startButton");
    ServerSession::login = true;
    drawTier(kSilver);
    drawTier(kGold);
    frame();
    EXPECT_LT(child("startButton")->alpha, 1);
    press("startButton");
    ASSERT_TRUE(m->open.chooseBoosterWindow) << "Start is held while the draws wait";
    EXPECT_TRUE(m->frame.pause);

    roll(1);
    answer(true, 225);  // silver 1: 35 badges
    frame();
    EXPECT_LT(child("startButton")->alpha, 1) << "the gold draw still waits";
    press("startButton");
    ASSERT_TRUE(m->open.chooseBoosterWindow);
    answer(false, 225);
    ASSERT_TRUE(m->open.smallWindow);
    m->removeSmallWindow();
    frame();
    EXPECT_EQ(child("startButton")->alpha, 1);

    press("startButton");
    EXPECT_FALSE(m->open.chooseBoosterWindow);
    EXPECT_FALSE(m->frame.pause);
    EXPECT_EQ(m->wallet.moneyCounter, 225 + 35) << "the run got the silver booster it paid for";
    EXPECT_EQ(slots(12), (std::array<int, 3>{0, 0, 0})) << "nothing waits for a later run";
}

TEST_F(PreLevel, StartWithoutALifeOpensTheLivesWindowAndStays) {
    m->lives.heart = 0;
    open(7);
    press("startButton");
    EXPECT_TRUE(m->open.heartsWindow);
    EXPECT_TRUE(m->open.chooseBoosterWindow);
    EXPECT_TRUE(m->frame.pause);
    m->removeHeartsWindow();
    m->lives.heart = 1;
    press("startButton");
    EXPECT_FALSE(m->open.chooseBoosterWindow);
    EXPECT_EQ(m->lives.heart, 1);
}

TEST_F(PreLevel, TheHintButtonOpensTheCatalogueOverTheSpinningReels) {
    ChooseBoosterWindow& w = open(15);
    press("startButton");
    drawTier(kBronze);
    press("hintButton");
    ASSERT_TRUE(m->open.boostersWindow);
    EXPECT_TRUE(w.reel(kBronze).started());
    frames(30);
    EXPECT_FALSE(w.reel(kBronze).spinning()) << "the reel went on under the catalogue";
}

TEST_F(PreLevel, StartOrMenuPressedTwiceActsOnce) {
    for (const char* button : {"startButton", "menuButton"}) {
        SCOPED_TRACE(button);
        open(7);  // no draw stage: Start plays at once
        Log::startCapture();
        tap(child(button));
        frames(5);
        tap(child(button));
        frames(30);
        untilTheArtIsMade();
        EXPECT_FALSE(m->open.chooseBoosterWindow);
        int closed = 0;
        for (const auto& line : Log::captured()) closed += line.find("REMOVED") != std::string::npos;
        EXPECT_EQ(closed, 1) << "the panel beside the window closed once";
        m->removeLevelMenu();
        m->removeLevel();
        frame();
    }
}

}  // namespace
}  // namespace kolvaro::test
