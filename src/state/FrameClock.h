#pragma once

#include <cstdint>

namespace kolvaro {

// The frame loop's timing and what it runs.
class FrameClock {
public:
    double fpsCounter = 60;
    double fpsFactor = 1;
    int64_t startTime = 0;   // ms clock at the start of the current frame
    double currentTime = 0;  // duration of the last frame, ms
    int framesNumber = 0;
    double totalFps = 0;
    bool pause = false;
    bool levelOnStage = false;
    double slowDownCounter = 0;
};

}  // namespace kolvaro
