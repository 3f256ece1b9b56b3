#pragma once

#include "platform/Clip.h"

namespace kolvaro {

class Level;

// A pedestrian entry point: pedestrians enter near (x, y) walking along the heading.
class ManSpawn {
public:
    ManSpawn(Level& level, double x, double y, double heading);

    Level& level;
    double x, y;
    double heading;   // degrees clockwise from +x
    ClipPtr graphics; // ManSpawnMC at (x, y); never shown

    void update();
};

}  // namespace kolvaro
