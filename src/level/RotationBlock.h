#pragma once

#include "platform/Clip.h"

namespace kolvaro {

class Level;

// A turn cell. Kinds: 1 turns a car right, 2 left, 20 is a short left turn,
// 3 an intersection (the car turns the way it was told).
class RotationBlock {
public:
    RotationBlock(Level& level, int kind);

    Level& level;
    int kind;
    ClipPtr graphics;  // RoadBlockEmptyMC; the map builder places it at the cell centre

    void update();
};

}  // namespace kolvaro
