#pragma once

#include "platform/DisplayObject.h"
#include "state/FrameClock.h"
#include "state/Lives.h"
#include "state/Progress.h"
#include "state/RatePrompt.h"
#include "state/ScreenFit.h"
#include "state/SoundSwitches.h"
#include "state/SpriteCache.h"
#include "state/TextTable.h"
#include "state/Wallet.h"

namespace kolvaro {

struct Platform;
class Level;

// What the running level asks of the game that runs it: the platform's services, the
// state it reads and writes (by reference; const where it only reads), the layers its
// top bar, hints and pause button stand on, and the windows and effects of the run.
// The root answers through shell/RootLevelHost; tests give the level a host of their own.
class LevelHost {
public:
    struct State {
        Platform& platform;
        Progress& progress;
        Lives& lives;
        Wallet& wallet;
        RatePrompt& ratePrompt;
        FrameClock& frame;
        const ScreenFit& screen;
        const SoundSwitches& sound;
        const TextTable& texts;
        const SpriteCache& sprites;
    };

    explicit LevelHost(const State& state)
        : platform(state.platform), progress(state.progress), lives(state.lives), wallet(state.wallet),
          ratePrompt(state.ratePrompt), frame(state.frame), screen(state.screen), sound(state.sound),
          texts(state.texts), sprites(state.sprites) {}
    virtual ~LevelHost() = default;
    LevelHost(const LevelHost&) = delete;
    LevelHost& operator=(const LevelHost&) = delete;

    Platform& platform;
    Progress& progress;      // stars, best scores, time limits, this run's boosters, the grids
    Lives& lives;            // a life booster adds one
    Wallet& wallet;          // badges picked up and from boosters
    RatePrompt& ratePrompt;  // a win, and whether the result window offers the rating
    FrameClock& frame;       // the frame factor; the pause the level sets and clears
    const ScreenFit& screen;
    const SoundSwitches& sound;
    const TextTable& texts;
    const SpriteCache& sprites;

    // The node the game's canvas is drawn in; the level's touches are read in its space.
    virtual DisplayObject& canvas() = 0;
    // Whether the host calls the level's picturesStep each frame, so that the map's
    // pictures are made over the frames after the opening; otherwise they are made at once.
    virtual bool stepsMapPictures() const { return false; }
    // The level the touch layer hands its gestures to (null when none runs).
    virtual Level* runningLevel() = 0;
    // The layer behind the touch layer (top bar, hint bubbles) and the one above it
    // (the pause button); null before the game makes them.
    virtual DisplayObject* buttonBackScreen() = 0;
    virtual DisplayObject* buttonScreen() = 0;

    virtual void fullScreen() = 0;
    // Play of a run starts: the game drops the friend-name look-ups still pending.
    virtual void playStarted() = 0;
    // The result window of a run that ended, won or lost.
    virtual void addLevelWindow(double levelNumber, double stars, double totalScore, bool newRecord, bool victory,
                                int sheriffStarsGot, int lifesGot) = 0;
    virtual void removeLevelWindow() = 0;
    // The pre-level window of a restart, whose closing applies the new run's boosters.
    virtual void addFbWindow(bool restartAction) = 0;
    virtual void addPauseWindow() = 0;
    virtual void stageFrameRate(int fps) = 0;
    // The result window's effects (its falling stars, the sparkles) go.
    virtual void removeFx() = 0;
    // One sparkle over the map, at a canvas point.
    virtual void addStarFx(double x, double y, double direction, double rotation, double scale) = 0;
};

}  // namespace kolvaro
