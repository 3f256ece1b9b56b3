#pragma once

#include "platform/Clip.h"

namespace kolvaro {

class Level;
class Car;

// A decision cell: an invisible road cell that tells each car entering its
// 52 px square the side of its next intersection and shows that indicator,
// once between two turn cells. Kinds 11 (right) and 22 (left) tell every car;
// 1 (right) and 2 (left) let about half of the cars go straight at every later
// intersection instead; 160 and 170 draw their side once when made (random
// like 1 and 2, and telling every car like 11 and 22, respectively).
class ArrowBlock {
public:
    ArrowBlock(Level& level, int kind);

    Level* parentMC;
    int blockRotationDirection;  // the side told: 1 right, 2 left
    bool rotationRandom = false;
    ClipPtr graphics;            // RoadBlockEmptyMC at the cell centre; takes no pointer input

    void update();
    void remover() { parentMC = nullptr; }
};

}  // namespace kolvaro
