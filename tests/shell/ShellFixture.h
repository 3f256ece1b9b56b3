#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/ArtLibrary.h"
#include "platform/Log.h"
#include "support/TestDoubles.h"
#include "shell/Main.h"

namespace kolvaro::test {

// A whole root on a headless test platform, driven frame by frame.
struct Root {
    std::unique_ptr<Platform> platform = Platform::forTests();
    std::shared_ptr<Main> main;

    Root() {
        Log::setEcho(false);
        Log::startCapture();
    }
    ~Root() {
        main.reset();
        Log::stopCapture();
        Log::setEcho(true);
    }
    ManualClock& clock() { return static_cast<ManualClock&>(*platform->clock); }
    RecordingSound& sound() { return static_cast<RecordingSound&>(*platform->sound); }
    RecordingNotifications& notifications() { return static_cast<RecordingNotifications&>(*platform->notifications); }
    Main& make() {
        main = std::make_shared<Main>(*platform);
        platform->stage->addChild(main);
        return *main;
    }
    Main& start() {
        make();
        main->start();
        return *main;
    }
    // One frame as the runtime runs it.
    void frame(double ms = 1000.0 / 60.0) {
        clock().advance(ms);
        platform->events.runPending();
        platform->app.frame();
        platform->tweens.update(ms);
    }
    // Frames that take no time until the art worker has made what the screens asked
    // of it: the map asked for from a level opens once its art is made.
    void untilTheArtIsMade() {
        frame(0);
        for (int i = 0; i < 5000 && platform->art && platform->art->loading(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frame(0);
        }
        frame(0);
    }
    // Index of the first captured line holding the text, or -1.
    static long logIndex(const std::string& text) {
        const auto& lines = Log::captured();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<long>(i);
        return -1;
    }
};

}  // namespace kolvaro::test
