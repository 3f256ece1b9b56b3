#pragma once

#include "platform/Clip.h"

namespace kolvaro {

class Level;

// A traffic light controlling the cell 48 px from its own along its angle.
// Light number 1 starts its cycle in the pass phase, number 2 in the halt phase.
class LightSignal {
public:
    static constexpr int kCycle = 1100;  // frames

    LightSignal(Level& level, int angle, int number);

    Level& level;
    int angle;         // 0, 90, 180 or 270
    int number;        // 1 or 2
    double timer;      // position in the cycle, frames
    ClipPtr graphics;  // LightSignalMC: frame by angle, child `body` shows the lamps

    void update();
};

}  // namespace kolvaro
