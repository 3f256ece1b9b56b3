#pragma once

#include "platform/Clip.h"

namespace kolvaro {

class Level;
class Car;

// A turn cell: an invisible road cell that starts a quarter turn of every car
// driving straight into its 52 px square. Kinds: 1 a right turn, 2 a wide left
// turn, 20 a short left turn, 3 an intersection, where a car turns the way a
// decision cell told it (right at once, left one cell further on) or drives across.
// It checks the cars on every second level step.
class RotationBlock {
public:
    RotationBlock(Level& level, int kind);

    Level* parentMC;
    int blockRotationDirection;  // the kind
    ClipPtr graphics;            // RoadBlockEmptyMC at the cell centre; takes no pointer input
    int checkCounter = 0;

    void update();
    void remover() { parentMC = nullptr; }

    // The cell's test of one car (entering the cell, then a pending left turn).
    void testCar(Car& car) const;

private:
    void enter(Car& car) const;
};

}  // namespace kolvaro
