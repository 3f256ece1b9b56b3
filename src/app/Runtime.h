#pragma once

#include <memory>
#include <string>

#include "platform/Platform.h"

namespace kolvaro {

class Main;
class Preloader;

// Runs the game on a platform: the first object, one frame at a time, and
// the drawing of a frame. The desktop program and the headless runner share it.
class Runtime {
public:
    explicit Runtime(Platform& platform);
    ~Runtime();

    // Creates the splash, the game's first object, on the stage.
    void start();
    // One frame: queued events, per-frame callbacks, tweens.
    void step(double frameMs);
    void render();
    Platform& platform() { return platform_; }

    // Opens level n (1 to 48) at once, as a tap on the level map does, and with
    // `play` starts play too, as the level's Start does. False, with the reason in
    // `error`, when the title screen is not up yet or there is no such level.
    // Without `play` and with the level map up it goes as a tap there goes: the
    // level opens once its art is made, in a later frame (see levelOpen).
    bool openLevel(int n, bool play, std::string* error);
    // Whether level n is open now.
    bool levelOpen(int n) const;
    // The running level's clock in seconds, and its score: scripts reach a run's end
    // without playing it through. False, with the reason, when no level runs.
    bool setLevelClock(double seconds, std::string* error);
    bool setLevelScore(double points, std::string* error);
    // Opens the shop over what is shown, as the level map's star block does (the
    // runner's `shop`); false, with the reason, before the title screen is up.
    bool openShop(std::string* error);
    // Opens a window as the control that leads to it would: "hearts" (the no-lives
    // window), "buy-life" (the one-life window) or "rate" (the rate prompt). False, with
    // the reason in `error`, for another name or before the title screen is up.
    bool openWindow(const std::string& name, std::string* error);
    // Opens level n as soon as the title screen is up (the desktop's --level).
    void openLevelWhenReady(int n) { pendingLevel_ = n; }

private:
    std::shared_ptr<Main> shownRoot(std::string* error) const;

    Platform& platform_;
    std::shared_ptr<Preloader> preloader_;
    int pendingLevel_ = 0;
    int openingLevel_ = 0;  // asked of the level map, logged once it is open
};

}  // namespace kolvaro
