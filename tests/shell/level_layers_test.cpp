#include <gtest/gtest.h>

#include <functional>

#include "ShellFixture.h"
#include "level/Level.h"
#include "level/TouchScreen.h"
#include "ui/ChooseBoosterWindow.h"

using namespace kolvaro;
using kolvaro::test::Root;

// Opening a level stacks it under its control layers and the frame loop steps it;
// closing it takes everything down again.
TEST(LevelScreens, AddLevelStacksTheLayersAndTheLoopStepsTheLevel) {
    Root r;
    Main& m = r.start();
    r.frame();  // the text file arrives
    m.frame.pause = true;
    int stopsBefore = r.sound().stops;
    m.addLevel(5, "start");
    ASSERT_TRUE(m.open.level);
    EXPECT_TRUE(m.frame.levelOnStage);
    ASSERT_TRUE(m.open.chooseBoosterWindow) << "level 5 opens with the pre-level window";
    EXPECT_TRUE(m.frame.pause) << "which holds the level";
    EXPECT_GT(r.sound().stops, stopsBefore) << "adding a level stops all sounds";
    EXPECT_EQ(m.progress.levelNumber, 5);

    long levelAt = m.childIndex(m.open.level->graphics.get());
    long backAt = m.childIndex(m.open.buttonBackScreen.get());
    long touchAt = m.childIndex(m.open.touchScreen.get());
    long frontAt = m.childIndex(m.open.buttonScreen.get());
    ASSERT_GE(levelAt, 0);
    EXPECT_LT(levelAt, backAt);
    EXPECT_LT(backAt, touchAt);
    EXPECT_LT(touchAt, frontAt);
    EXPECT_DOUBLE_EQ(m.open.touchScreen->alpha, 0);
    EXPECT_DOUBLE_EQ(m.open.level->graphics->x, 480);
    EXPECT_DOUBLE_EQ(m.open.level->graphics->y, 320);

    // Not ready: the loop leaves it alone; once play starts it counts down.
    double clockBefore = m.open.level->levelTimer;
    for (int i = 0; i < 120; ++i) r.frame();
    EXPECT_EQ(m.open.level->levelTimer, clockBefore);
    m.removeFbWindow();  // Play: the window goes and play starts
    EXPECT_FALSE(m.frame.pause);
    for (int i = 0; i < 130; ++i) r.frame();
    EXPECT_LT(m.open.level->levelTimer, clockBefore);

    std::weak_ptr<Level> gone = m.open.level;
    auto levelNode = m.open.level->graphics;
    m.removeLevel();
    EXPECT_FALSE(m.open.level);
    EXPECT_FALSE(m.frame.levelOnStage);
    EXPECT_FALSE(m.open.touchScreen);
    EXPECT_EQ(m.childIndex(levelNode.get()), -1);
    EXPECT_EQ(m.childIndex(m.open.buttonScreen.get()), -1);
    EXPECT_FALSE(gone.expired()) << "the level lives to the end of the frame that closed it";
    r.frame();  // the loop copes with no level
    EXPECT_TRUE(gone.expired()) << "nothing keeps the level alive once it is removed";
}

// While a window's backdrop lies over the level (pause, result, a dialog during play),
// its pause button and hint bubbles are hidden; once it goes they show again.
TEST(LevelScreens, WindowsOverTheLevelHideItsPauseButtonAndHints) {
    struct Case {
        const char* window;
        std::function<void(Main&)> open, close;
    };
    const Case cases[] = {
        {"pause", [](Main& m) { m.addPauseWindow(); }, [](Main& m) { m.resumePlay(); }},
        {"dialog during play", [](Main& m) { m.addSmallWindow("credits"); }, [](Main& m) { m.removeSmallWindow(); }},
        {"result",
         [](Main& m) {
             m.open.level->levelGameOver = true;
             m.addLevelWindow(6, 0, 10, false, false);
         },
         [](Main& m) { m.removeLevelWindow(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Root r;
        Main& m = r.start();
        r.frame();  // the text file arrives
        m.removeMainMenu();
        m.addLevel(6);  // a level with a fixed hint
        m.startPlayAtOnce();
        m.open.level->addTutorialBubble(0, 0, "broken");
        for (int i = 0; i < 40; ++i) r.frame();
        Level& level = *m.open.level;
        ASSERT_TRUE(level.pauseButton);
        ASSERT_EQ(level.tutorialBubblesBigArray.size(), 1u);
        auto shown = [&] {
            return level.pauseButton->visible && level.tutorialBubblesBigArray[0]->visible &&
                   level.tutorialBubblesArray[0]->visible;
        };
        auto hidden = [&] {
            return !level.pauseButton->visible && !level.tutorialBubblesBigArray[0]->visible &&
                   !level.tutorialBubblesArray[0]->visible;
        };
        EXPECT_TRUE(shown());
        c.open(m);
        for (int i = 0; i < 40; ++i) r.frame();
        EXPECT_TRUE(hidden());
        level.addTutorialBubble(100, 0, "sherifStar", false);
        EXPECT_FALSE(level.tutorialBubblesBigArray.back()->visible) << "added under the window";
        c.close(m);
        r.frame();
        EXPECT_TRUE(shown());
        m.removeLevel();
    }
}

// The pause button opens the root's pause window, which pauses the game, unless the game
// is paused already or the level's clock has run out.
TEST(LevelScreens, ThePauseButtonPausesUnlessPausedOrTheClockHasRunOut) {
    Root r;
    Main& m = r.make();
    m.open.buttonScreen = make<DisplayObject>();
    m.open.buttonBackScreen = make<DisplayObject>();
    m.progress.timeArray[20] = 60 * 600;
    auto level = std::make_shared<Level>(m.levelHost(), 20, "start", false);
    level->maxSpeed = 1.6;
    level->levelReady = true;
    m.open.level = level;
    level->showTopBar();
    level->levelGameOver = true;
    level->pauseButtonPressed();
    EXPECT_FALSE(m.frame.pause);
    level->levelGameOver = false;
    level->pauseButtonPressed();
    EXPECT_TRUE(m.frame.pause);
    EXPECT_TRUE(Log::capturedContains("PAUSE"));
    EXPECT_DOUBLE_EQ(level->pauseButton->scaleX, 0.75);
    EXPECT_EQ(r.sound().played("ClickSound"), 1u);
    level->pauseButtonPressed();
    EXPECT_EQ(r.sound().played("ClickSound"), 1u);
}
