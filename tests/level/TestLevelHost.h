#pragma once

#include <memory>
#include <vector>

#include "level/LevelHost.h"
#include "platform/DisplayObject.h"
#include "platform/Platform.h"

namespace kolvaro::testing {

// The game's state a level under test reads and writes, owned by the test.
struct LevelTestState {
    Progress progress;
    Lives lives;
    Wallet wallet;
    RatePrompt ratePrompt;
    FrameClock frame;
    ScreenFit screen;
    SoundSwitches sound;
    TextTable texts;
    SpriteCache sprites;
};

// The game as a level under test sees it: the state above, a canvas node, the two
// button layers and the running level. Windows it asks for are not opened; the
// sparkles it asks for are kept.
class TestLevelHost final : public LevelHost {
public:
    TestLevelHost(Platform& platform, LevelTestState& state)
        : LevelHost({platform, state.progress, state.lives, state.wallet, state.ratePrompt, state.frame, state.screen,
                     state.sound, state.texts, state.sprites}) {}

    struct Sparkle {
        double x, y, direction, rotation, scale;
    };

    DisplayObject::Ptr canvasNode = make<DisplayObject>();
    DisplayObject::Ptr buttonScreenNode, buttonBackScreenNode;  // made by tests that need them
    std::shared_ptr<Level> level;                              // the level touches go to
    std::vector<Sparkle> sparkles;
    bool stepsPictures = false;  // the test calls picturesStep itself

    DisplayObject& canvas() override { return *canvasNode; }
    bool stepsMapPictures() const override { return stepsPictures; }
    Level* runningLevel() override { return level.get(); }
    DisplayObject* buttonBackScreen() override { return buttonBackScreenNode.get(); }
    DisplayObject* buttonScreen() override { return buttonScreenNode.get(); }
    void fullScreen() override {}
    void playStarted() override {}
    void addLevelWindow(double, double, double, bool, bool, int, int) override {}
    void removeLevelWindow() override {}
    void addFbWindow(bool) override {}
    void addPauseWindow() override {}
    void stageFrameRate(int) override {}
    void removeFx() override {}
    void addStarFx(double x, double y, double direction, double rotation, double scale) override {
        sparkles.push_back({x, y, direction, rotation, scale});
    }
};

}  // namespace kolvaro::testing
