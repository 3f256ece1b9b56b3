#pragma once

#include <memory>
#include <string>

#include "platform/Platform.h"

namespace kolvaro {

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

private:
    Platform& platform_;
    std::shared_ptr<Preloader> preloader_;
};

}  // namespace kolvaro
