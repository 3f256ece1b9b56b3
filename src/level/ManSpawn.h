#pragma once

#include <memory>
#include <vector>

#include "platform/Clip.h"

namespace kolvaro {

class Level;
class Man;

// A pedestrian entry point: pedestrians enter near (x, y) walking along the heading.
class ManSpawn {
public:
    ManSpawn(Level& level, double x, double y, double heading);

    Level& level;
    double x, y;
    double heading;   // degrees clockwise from +x
    ClipPtr graphics; // ManSpawnMC at (x, y); never shown

    void update();

    double timer = 0;                        // frames since the last attempt
    std::vector<std::shared_ptr<Man>> manArray;  // its pedestrians, oldest first
    // The level is going: nothing here is stepped again.
    void parentRemover() { manArray.clear(); }
};

}  // namespace kolvaro
