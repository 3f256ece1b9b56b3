#pragma once

#include <cstdint>

#include "platform/Clip.h"

namespace kolvaro {

class Level;

// A traffic light on a kerb cell. It runs a cycle of 1100 ticks: go, the go lamp
// blinking, caution, stop. From just after caution comes on until the end of the
// stop phase it holds every car whose front point reaches the 52 px square one
// cell (48 px) from the light along its angle. Light number 1 starts at tick 0,
// number 2 at tick 600, so two lights of different numbers run in opposite phases.
class LightSignal {
public:
    static constexpr int32_t kCycle = 1100;
    static constexpr int32_t kZoneFrom = 500;  // the zone holds cars above this tick

    LightSignal(Level& level, int angle, int lightNumber);

    Level* parentMC;
    int angle;         // direction of the stop zone: 0, 90, 180 or 270
    int number;        // 1 or 2, as made
    int32_t timer;     // tick of the cycle, 0 up to but not including kCycle
    ClipPtr graphics;  // LightSignalMC: frames 1-4 the pole by angle; child `body` the lamps

    // Lamp frames of the child `body`.
    enum Lamp { Go = 1, Caution = 2, Stop = 3, GoDark = 4 };
    // The lamp a tick of the cycle shows.
    static int lampAt(int32_t tick);

    void update();
    void remover() { parentMC = nullptr; }

private:
    void holdCars();
    ClipPtr body_;
};

}  // namespace kolvaro
