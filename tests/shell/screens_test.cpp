/*
 * Checks which windows, backdrops, effects and pause states stand on the main screen as levels,
 * dialogs and maps open and close. A test starts a fresh root, calls the screen's add and remove
 * methods directly, then runs frames so that tweens and delayed callbacks advance. Results are
 * read from the open-window pointers, the backdrop list, the child order and the recorded sounds.
 * Many checks turn on timing: a window may be closed while its slide is pending, so how many
 * frames run between two calls is part of the case being tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ShellFixture.h"
#include "level/Level.h"
#include "level/TouchScreen.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/FriendsBox.h"
#include "ui/LevelMenu.h"
#include "ui/LevelWindow.h"
#include "ui/SmallWindow.h"
#include "ui/TutorialWindow.h"

using namespace kolvaro;
using kolvaro::test::Root;

namespace {

// A root on its title screen, driven frame by frame with the tweens.
struct Screens : Root {
    // The Root base is fully built before this reference binds, so start() can be called in the
    // initialiser. The constructor then runs one frame before a test touches the screen.
    Main& m;
    Screens() : m(start()) { frame(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Time is counted at 60 frames a second and rounded up, so a wait is not shorter than asked:
    // 0.76 s is 45.6 frames and runs 46.
    void seconds(double s) { frames(static_cast<int>(std::ceil(s * 60))); }
    // A level in play (its pre-level window's Play pressed) with a lost run's result window open.
    void lostRun(int level) {
        // Needs a level above 4, since the lower ones open a tutorial page instead of the window
        // that removeFbWindow closes. That close is what starts play, so it has to come before the
        // result window is added.
        m.addLevel(level);
        m.removeFbWindow();
        m.addLevelWindow(level, 1, 100, false, false);
    }
    // Counts the recorded calls whose asset name contains the given text, so a partial name such
    // as "Ding" is enough. Each comparison adds 0 or 1.
    int played(const std::string& asset) {
        int n = 0;
        for (const auto& c : sound().calls) n += c.asset.find(asset) != std::string::npos;
        return n;
    }
};

// Whether a node is a window's (or the tutorial page's picture while it slides).
bool isWindowNode(const DisplayObject* node) {
    // Matching is by node name, so a window whose node is named otherwise would fail the backdrop
    // check below.
    static const std::set<std::string> names = {
        "smallWindow",     "exitWindow",        "shopMenu",        "rateWindow",     "rulesWindow",
        "boostersWindow",  "heartsWindow",      "heartsWindowSmall", "fbPresentWindow", "fbInviteWindow",
        "fbGetPresentWindow", "friendsBox",     "levelWindow",     "pauseWindow",    "tutorialPicture"};
    // A null node gives false before its name is read.
    return node && names.count(node->name);
}

}  // namespace

// Each open window stands on exactly one backdrop; closing a window takes its
// own away and no other, and closing what is not open takes none.
TEST(WindowBackdrops, CountAfterEachOpenAndClose) {
    // The steps share one root and run in order, so each expected number is the total left by all
    // the steps before it. For example, the shop makes 1, a dialog over it 2, and closing the shop
    // takes both and leaves 0. Inserting or moving a step changes the counts that follow.
    Screens s;
    Main& m = s.m;
    struct Step {
        const char* what;
        std::function<void()> op;
        size_t backdrops;
    };
    // Weak, so that the test itself does not keep the replaced dialog alive. It is declared ahead
    // of the table because the first step captures it by reference and fills it.
    std::weak_ptr<SmallWindow> firstDialog;
    const Step steps[] = {
        {"dialog", [&] { m.addSmallWindow("coins"); firstDialog = m.open.smallWindow; }, 1},
        {"second dialog replaces it", [&] { m.addSmallWindow("internet"); }, 1},
        {"close the dialog", [&] { m.removeSmallWindow(); }, 0},
        {"close with none open", [&] { m.removeSmallWindow(); }, 0},
        {"exit confirmation", [&] { m.addExitWindow(); }, 1},
        {"a second Back press replaces it", [&] { m.addExitWindow(); }, 1},
        {"close it", [&] { m.removeExitWindow(); }, 0},
        {"shop", [&] { m.addShopMenu(); }, 1},
        {"dialog over the shop", [&] { m.addSmallWindow("coins"); }, 2},
        {"closing the shop closes its dialog", [&] { m.removeShopMenu(); }, 0},
        {"rate prompt", [&] { m.addRateWindow(); }, 1},
        {"rules over it", [&] { m.addRulesWindow(); }, 2},
        {"the prompt under the rules closes", [&] { m.removeRateWindow(); }, 1},
        {"rules", [&] { m.removeRulesWindow(); }, 0},
        {"catalogue", [&] { m.addBoostersWindow(); }, 1},
        {"no lives", [&] { m.addHeartsWindow(); }, 2},
        {"buy a life", [&] { m.addHeartsWindowSmall(); }, 3},
        {"close no lives", [&] { m.removeHeartsWindow(); }, 2},
        {"close catalogue", [&] { m.removeBoostersWindow(); }, 1},
        {"close buy a life", [&] { m.removeHeartsWindowSmall(); }, 0},
        {"gift", [&] { m.addFbPresentWindow(); }, 1},
        {"invite", [&] { m.addFbInviteWindow(); }, 2},
        {"gifts got", [&] { m.addFbGetPresentWindow(); }, 3},
        {"close gift", [&] { m.removeFbPresentWindow(); }, 2},
        {"close invite", [&] { m.removeFbInviteWindow(); }, 1},
        {"close gifts got", [&] { m.removeFbGetPresentWindow(); }, 0},
        {"close a social window again", [&] { m.removeFbInviteWindow(); }, 0},
        {"level 5: pre-level window beside the panel, on the panel's backdrop", [&] { m.addLevel(5); }, 1},
        {"play", [&] { m.removeFbWindow(); }, 0},
        {"pause", [&] { m.addPauseWindow(); }, 1},
        {"resume", [&] { m.removePauseWindow(); }, 0},
        {"won: result beside the panel", [&] { m.addLevelWindow(5, 3, 900, true, true); }, 1},
        {"restart: result closed with its panel", [&] { m.removeLevelWindow(); }, 0},
        {"the restart's pre-level window with a new panel", [&] { m.addFbWindow(true); }, 1},
        {"leave it", [&] { m.deleteFbWindow(); }, 0},
        {"lost: result on its own backdrop", [&] { m.addLevelWindow(5, 0, 10, false, false); }, 1},
        {"close it", [&] { m.removeLevelWindow(); }, 0},
        {"level 3: tutorial page", [&] { m.addLevel(3); }, 1},
        {"leaving the level closes the page", [&] { m.removeLevel(); }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.op();
        EXPECT_EQ(m.windowFaders(), step.backdrops);
        // The newest backdrop lies directly under a window.
        if (m.windowFaders() > 0) {
            // Children with a higher index are drawn later, so the child at the next index lies
            // directly on top of the backdrop.
            long at = m.childIndex(m.windowFader(m.windowFaders() - 1).get());
            EXPECT_TRUE(isWindowNode(m.childAt(static_cast<size_t>(at + 1)).get()));
        }
        // The list of backdrops has to agree with the display list: one that is counted but no
        // longer a child would be a leftover entry.
        for (size_t i = 0; i < m.windowFaders(); ++i) EXPECT_EQ(m.windowFader(i)->parent(), &m);
        // A single frame is enough for closed windows to be destroyed, yet short enough that the
        // next step often acts on a window still sliding in.
        s.frame();
    }
    EXPECT_TRUE(firstDialog.expired()) << "a replaced dialog is destroyed by the end of its frame";
    EXPECT_FALSE(m.open.tutorialWindow);
}

TEST(WindowBackdrops, ABackdropFadesInToHalfAndAReplacementKeepsIt) {
    Screens s;
    s.m.addSmallWindow("coins");
    auto backdrop = s.m.windowFader(0);
    EXPECT_EQ(backdrop->alpha, 0);
    // The backdrop's index is exactly one below the dialog's, so nothing can come between them.
    EXPECT_EQ(s.m.childIndex(backdrop.get()) + 1, s.m.childIndex(s.m.open.smallWindow->graphics.get()));
    s.seconds(0.8);
    EXPECT_DOUBLE_EQ(backdrop->alpha, 0.5);

    // Holding the old dialog keeps its graphics readable after the replacement, so the test can
    // see that they left the stage.
    auto replaced = s.m.open.smallWindow;
    s.m.addSmallWindow("internet");
    ASSERT_EQ(s.m.windowFaders(), 1u);
    EXPECT_EQ(s.m.windowFader(0), backdrop) << "the shown backdrop stays";
    // A backdrop that began its fade again would be near 0 after this one frame, not at 0.5.
    s.frame();
    EXPECT_DOUBLE_EQ(backdrop->alpha, 0.5) << "and does not fade in again";
    EXPECT_EQ(replaced->graphics->parent(), nullptr);
    s.m.removeSmallWindow();
    EXPECT_FALSE(s.m.open.smallWindow);
    EXPECT_EQ(s.m.windowFaders(), 0u);
}

TEST(WindowManager, AWindowClosedInsideACallbackLivesToTheEndOfTheFrame) {
    Screens s;
    Main& m = s.m;
    m.addSmallWindow("coins");
    std::weak_ptr<SmallWindow> dialog = m.open.smallWindow;
    bool stillThere = false;
    TweenOptions done;
    done.onComplete = [&] {
        // The window is closed from the completion of a tween on its own graphics. Destroying it
        // on the spot would pull the object away while its callback is still running.
        m.removeSmallWindow();
        stillThere = !dialog.expired() && dialog.lock()->type == "coins";
    };
    // 0.05 s is three frames, so the four run below are enough for the completion to fire.
    s.platform->tweens.to(m.open.smallWindow->graphics, 0.05, {{TweenProp::Alpha, 1}}, done);
    s.frames(4);
    EXPECT_TRUE(stillThere);
    EXPECT_FALSE(m.open.smallWindow);
    s.frame();
    EXPECT_TRUE(dialog.expired());
}

TEST(WindowManager, ThePauseWindowStopsEverySoundAndHoldsTheLevel) {
    Screens s;
    s.m.addLevel(6);
    s.m.removeFbWindow();
    // The count is taken after the level has opened, so that only the stop caused by the pause
    // window is measured.
    int stops = s.sound().stops;
    s.m.addPauseWindow();
    EXPECT_EQ(s.sound().stops, stops + 1);
    EXPECT_TRUE(s.m.frame.pause);
    ASSERT_TRUE(s.m.open.pauseWindow);
    s.m.removePauseWindow();
    EXPECT_TRUE(s.m.frame.pause) << "the caller resumes";
}

TEST(WindowManager, SlidesComeFromAboveAndTheResultWindowsStartActsOnlyWhileOpen) {
    Screens s;
    Main& m = s.m;
    m.addLevel(7);
    ASSERT_TRUE(m.open.chooseBoosterWindow && m.open.friendsBox);
    EXPECT_EQ(m.open.chooseBoosterWindow->graphics->x, 380);
    // The slide starts 1000 px above its resting place, at -680, and ends at 320.
    EXPECT_EQ(m.open.chooseBoosterWindow->graphics->y, 320 - 1000);
    EXPECT_EQ(m.open.friendsBox->graphics->x, 800);
    s.seconds(0.9);
    EXPECT_EQ(m.open.chooseBoosterWindow->graphics->y, 320);
    EXPECT_EQ(m.open.friendsBox->graphics->y, 360);
    // The window and the panel slide in together but share one sound.
    EXPECT_EQ(s.played("Swoosh"), 1);
    m.removeFbWindow();
    EXPECT_TRUE(m.open.level->levelReady) << "Play starts the level";

    // Closed during its delay: the slide's start changes nothing.
    m.addLevelWindow(7, 0, 10, false, false);
    m.removeLevelWindow();
    // Pause is cleared by hand so that a late slide start, which would set it again, shows up in
    // the checks below.
    m.frame.pause = false;
    s.seconds(0.5);
    EXPECT_FALSE(m.frame.pause);
    EXPECT_FALSE(m.open.level->levelStop);

    m.addLevelWindow(7, 0, 10, false, false);
    auto window = m.open.levelWindow;
    EXPECT_EQ(window->graphics->x, 480) << "a lost level's result stands at the centre";
    // Long enough for the delay to pass. The start then pauses the frame, stops the level and
    // marks the window as on stage, which is what the closed window above must not do.
    s.seconds(0.4);
    EXPECT_TRUE(m.frame.pause);
    EXPECT_TRUE(m.open.level->levelStop);
    EXPECT_TRUE(window->windowOnStage);
}

TEST(LevelScreens, ALevelNumberOutsideTheLevelsIsRefused) {
    // 0 and 49 try both ends, and 2.5 lies between two levels. NaN needs its own case because
    // every ordered comparison with it is false, so a test for "too low or too high" would let it
    // through.
    for (double n : {0.0, 49.0, -1.0, 2.5, std::nan("")}) {
        Screens s;
        size_t children = s.m.numChildren();
        s.m.addLevel(n);
        EXPECT_FALSE(s.m.open.level) << n;
        EXPECT_FALSE(s.m.frame.levelOnStage);
        // An unchanged child count shows that a refused level leaves no half-built layer or
        // backdrop behind.
        EXPECT_EQ(s.m.numChildren(), children);
        EXPECT_GE(Root::logIndex("LEVEL REFUSED"), 0);
    }
}

TEST(LevelScreens, TheTutorialPageSlidesInAsAPictureAndOutIntoPlay) {
    Screens s;
    Main& m = s.m;
    m.addLevel(2);
    ASSERT_TRUE(m.open.tutorialWindow);
    EXPECT_TRUE(m.frame.pause);
    EXPECT_EQ(m.open.tutorialWindow->graphics->parent(), nullptr) << "only its picture is shown while it slides";
    m.swapWindow();  // not pressable yet
    EXPECT_TRUE(m.open.tutorialWindow);
    // Once the slide is over, the picture gives way to the real page, whose graphics join the
    // stage and can be pressed.
    s.seconds(1.05);
    EXPECT_EQ(m.open.tutorialWindow->graphics->parent(), &m);
    EXPECT_EQ(s.played("Swoosh"), 1);

    // The same call is now accepted. The page leaves the stage at once and its picture slides out,
    // and play starts only when that slide ends.
    m.swapWindow();
    EXPECT_EQ(m.open.tutorialWindow->graphics->parent(), nullptr);
    s.seconds(0.55);
    EXPECT_FALSE(m.open.tutorialWindow);
    EXPECT_FALSE(m.frame.pause);
    EXPECT_TRUE(m.open.level->levelReady);
    EXPECT_EQ(m.windowFaders(), 0u);
}

// Slide completions started for a page or level that is gone do nothing to
// what is on stage now.
TEST(LevelScreens, LateTutorialCompletionsLeaveTheNextScreenAlone) {
    Screens s;
    Main& m = s.m;
    // Left while the page still slides in: the page never lands on the map.
    m.addLevel(1);
    // Kept so that the page's parent can still be checked after the level has let go of it.
    auto page = m.open.tutorialWindow;
    // 0.6 s is short of the full slide, and the second run after the map opens carries the clock
    // past the moment the page would have landed.
    s.seconds(0.6);
    m.removeLevel();
    m.addLevelMenu(1, 1);
    s.seconds(1);
    EXPECT_EQ(page->graphics->parent(), nullptr);
    EXPECT_EQ(m.windowFaders(), 0u);

    EXPECT_GE(Root::logIndex("LEVELPACK: 1"), 0);

    // Left while the page slides out, and the next level opened: its window stays and holds it.
    m.removeLevelMenu();
    m.addLevel(4);
    s.seconds(1.05);
    m.swapWindow();
    m.removeLevel();
    m.addLevel(8);
    auto next = m.open.level;
    // The outgoing slide takes about half a second, so its completion would fall inside this wait.
    // If it acted on the current level, it would end the pause and make level 8 ready behind its
    // pre-level window.
    s.seconds(0.6);
    EXPECT_TRUE(m.open.chooseBoosterWindow);
    EXPECT_EQ(m.windowFaders(), 1u) << "the panel keeps its backdrop";
    EXPECT_TRUE(m.frame.pause);
    EXPECT_FALSE(next->levelReady) << "play waits for the pre-level window";
}

TEST(ResultStars, GrowAfterTheirDelayWithDingShineAndSparkles) {
    Screens s;
    Main& m = s.m;
    s.lostRun(9);
    // The arguments are x, y, rotation and the delay in seconds. The star exists at once, but
    // stays small and transparent until the delay is over.
    m.starFall(100, 50, 30, 0.5);
    ASSERT_EQ(m.starBigArray().size(), 1u);
    auto star = m.starBigArray()[0];
    EXPECT_EQ(star->x, 100);
    EXPECT_EQ(star->rotation, 30);
    EXPECT_EQ(star->scaleX, 0.35);
    EXPECT_EQ(star->alpha, 0);

    int frames = 0;
    // Stepping one frame at a time finds the frame on which the star starts. Half a second is 30
    // frames, with one more allowed, and the limit of 40 keeps a missing sound from looping
    // forever.
    while (s.played("Ding") == 0 && frames < 40) {
        EXPECT_TRUE(m.starShineArray().empty());
        s.frame();
        ++frames;
    }
    EXPECT_GE(frames, 30) << "the star waits half a second";
    EXPECT_LE(frames, 31);
    EXPECT_EQ(s.played("Ding"), 1);
    ASSERT_EQ(m.starShineArray().size(), 1u);
    EXPECT_GT(m.childIndex(star.get()), m.childIndex(m.starShineArray()[0].get())) << "the star over its shine";
    size_t sparkles = m.open.starFxArray.size();
    EXPECT_GE(sparkles, 4u);
    EXPECT_LE(sparkles, 11u);
    for (const StarFx& fx : m.open.starFxArray) {
        double dx = std::abs(fx.holder->x - 100), dy = std::abs(fx.holder->y - 50);
        // The larger of the two offsets is compared, so sparkles may fill a square reaching 110 px
        // each way from the star; the extra 0.01 absorbs rounding.
        EXPECT_LE(std::max(dx, dy), 110.01);
        EXPECT_GE(fx.holder->scaleX, 0.75);
        EXPECT_LE(fx.holder->scaleX, 1.25);
    }
    // 46 frames cover both the star's growth and the longest sparkle life.
    s.seconds(0.76);
    EXPECT_DOUBLE_EQ(star->scaleX, 1);
    EXPECT_DOUBLE_EQ(star->alpha, 1);
    EXPECT_TRUE(m.open.starFxArray.empty()) << "sparkles live at most 23 frames";

    m.removeFx();
    EXPECT_TRUE(m.starBigArray().empty());
    EXPECT_EQ(star->parent(), nullptr);
}

TEST(ResultStars, BesideThePanelAndAfterTheWindowClosed) {
    Screens s;
    Main& m = s.m;
    m.addLevel(9);
    m.removeFbWindow();
    m.starFall(100, 50, 0, 0);
    EXPECT_TRUE(m.starBigArray().empty()) << "no result window, no star";

    m.addLevelWindow(9, 3, 900, true, true);
    m.starFall(100, 50, 0, 0.5);
    EXPECT_EQ(m.starBigArray()[0]->x, 0) << "100 px left beside the panel";
    // Closed while the star's half second is still running. The wait goes well past it, so a
    // delayed start that ignored the close would leave a sound, a shine or sparkles.
    m.removeLevelWindow();
    s.seconds(1.5);
    EXPECT_EQ(s.played("Ding"), 0);
    EXPECT_TRUE(m.starShineArray().empty());
    EXPECT_TRUE(m.open.starFxArray.empty());
}

// Stars, shines, sparkles and the screen fade are only seen: a tap on them
// reaches the level's touch layer.
TEST(ResultStars, EffectsLetTapsThrough) {
    Screens s;
    Main& m = s.m;
    s.lostRun(10);
    m.starFall(480, 320, 0, 0);
    s.frames(2);
    // The result window must go first, or it could take the tap itself. Its big stars stay on
    // stage, as the assertion below confirms, and the sparkle and the fade are added over the same
    // point.
    m.removeLevelWindow();
    m.addStarFx(480, 320, 0, 0, 1);
    m.addFader();
    ASSERT_FALSE(m.starBigArray().empty());
    DisplayObject* hit = s.platform->stage->hitTest(m.localToGlobal({480, 320}));
    ASSERT_NE(hit, nullptr);
    // The hit may be the touch layer or something inside it, so containment is tested and not
    // identity.
    EXPECT_TRUE(m.open.touchScreen->contains(hit)) << "hit " << hit->name;
}

// The tutorial page and the pre-level window each wait for their Start; play
// begins once it is pressed, with no window or backdrop left over the level.
TEST(LevelScreens, TheEntryWindowsWaitForTheirStart) {
    // One level from each kind of entry: 1 opens the tutorial page and 5 the pre-level window.
    for (int n : {1, 5}) {
        SCOPED_TRACE(n);
        Root r;
        Main& m = r.start();
        r.frame();
        m.addLevel(n);
        for (int i = 0; i < 120; ++i) r.frame();
        EXPECT_TRUE(m.frame.pause);
        EXPECT_FALSE(m.open.level->levelReady);
        if (n <= 4) {
            ASSERT_TRUE(m.open.tutorialWindow);
            m.swapWindow();
        } else {
            ASSERT_TRUE(m.open.chooseBoosterWindow);
            // The button's origin is converted to stage coordinates, and press and release land on
            // the same point, so the tap travels through the stage's own pointer handling.
            Point start = m.open.chooseBoosterWindow->graphics->clip("startButton")->localToGlobal({0, 0});
            r.platform->stage->pointer(PointerType::Press, start);
            r.platform->stage->pointer(PointerType::Release, start);
        }
        for (int i = 0; i < 120 && m.frame.pause; ++i) r.frame();
        EXPECT_FALSE(m.frame.pause);
        EXPECT_TRUE(m.open.level->levelReady);
        EXPECT_FALSE(m.open.tutorialWindow || m.open.chooseBoosterWindow);
        EXPECT_EQ(m.windowFaders(), 0u);
    }
}

TEST(LevelScreens, StartPlayAtOnceClosesTheEntryWindow) {
    for (int n : {2, 12}) {
        SCOPED_TRACE(n);
        Screens s;
        s.m.addLevel(n);
        // Called in the same frame as addLevel, while the page's slide has hardly begun, which is
        // the hardest moment to cancel it.
        s.m.startPlayAtOnce();
        EXPECT_FALSE(s.m.frame.pause);
        EXPECT_TRUE(s.m.open.level->levelReady);
        EXPECT_FALSE(s.m.open.tutorialWindow || s.m.open.chooseBoosterWindow || s.m.open.friendsBox);
        EXPECT_EQ(s.m.windowFaders(), 0u);
        s.seconds(1.5);  // the page's slide ends without bringing it back
        // The button layer being the last child proves that no window, picture or backdrop remains
        // above it.
        EXPECT_EQ(s.m.numChildren(), s.m.childIndex(s.m.open.buttonScreen.get()) + 1u);
    }
}

TEST(LevelScreens, TheLevelMapOpensTheRatePromptOnceAfterAWin) {
    struct Case {
        bool alreadyRated, rateApp, showRateButton, showRateWindow, levelWin, opens;
    };
    // The first row is the only one that opens the prompt. Each other row changes exactly one
    // field of it, so every condition is shown to block the prompt by itself.
    const Case cases[] = {
        {false, true, true, false, true, true},   {true, true, true, false, true, false},
        {false, false, true, false, true, false}, {false, true, false, false, true, false},
        {false, true, true, true, true, false},   {false, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        Screens s;
        Main& m = s.m;
        m.ratePrompt.alreadyRated = c.alreadyRated;
        m.ratePrompt.rateApp = c.rateApp;
        m.ratePrompt.showRateButton = c.showRateButton;
        m.ratePrompt.showRateWindow = c.showRateWindow;
        m.ratePrompt.levelWin = c.levelWin;
        // 5 is a marker: it must survive when the prompt stays shut and be replaced by the current
        // time when it opens.
        m.ratePrompt.rateTime = 5;
        m.addLevelMenu(2, 20);
        EXPECT_EQ(static_cast<bool>(m.open.rateWindow), c.opens);
        EXPECT_EQ(m.windowFaders(), c.opens ? 1u : 0u);
        EXPECT_EQ(m.ratePrompt.rateTime, c.opens ? static_cast<double>(m.now()) : 5);
        // Opening sets showRateWindow and clears rateApp. Rows three and five show that either of
        // these alone keeps the prompt shut, which is what limits it to one appearance.
        if (c.opens) {
            EXPECT_TRUE(m.ratePrompt.showRateWindow);
            EXPECT_FALSE(m.ratePrompt.rateApp);
        }
        EXPECT_TRUE(m.faderOnStage()) << "the screen fade covers the map and the prompt";
        EXPECT_GT(m.childIndex(m.fader().get()), m.childIndex(m.open.levelMenu->graphics.get()));
    }
}
