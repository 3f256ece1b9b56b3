#pragma once

#include <memory>
#include <vector>

#include "platform/BitmapData.h"

namespace kolvaro {

class Level;
class Man;

// A pedestrian entry point. Sends a pedestrian from its cell along its heading
// every 240 to 360 frames (120 to 180 on level 4; now and then at once), at most
// five of its own at a time and only when none of them is still within 50 px of
// the cell. Shows nothing on the map.
class ManSpawn {
public:
    ManSpawn(Level& level, double x, double y, double heading);
    ~ManSpawn();

    static constexpr size_t kMaxMen = 5;
    static constexpr double kEntryReach = 50;

    Level* parentMC;
    double x, y;
    double heading;     // degrees clockwise from +x: 0, 90, 180 or 270
    double timer = 0;   // frames since the last pedestrian, by the frame-time factor
    double delay = 0;   // frames before the next one
    std::vector<std::shared_ptr<Man>> manArray;  // its pedestrians on the map, oldest first
    BitmapDataPtr ringBitmap;  // ManRingMC, drawn once with the map; shared by its pedestrians

    void update();
    // The level is going: nothing here is stepped again.
    void parentRemover();

private:
    bool entryFree() const;
    void sendMan();
    void drawDelay();
};

}  // namespace kolvaro
