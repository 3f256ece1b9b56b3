#pragma once

#include "platform/Clip.h"

namespace kolvaro {

class Level;

// A decision cell: tells a passing car the side of its next turn.
// Kinds 1 and 11 say right, 2 and 22 left; 160 and 170 draw their side once
// when made and then act as 1/2 and 11/22.
class ArrowBlock {
public:
    ArrowBlock(Level& level, int kind);

    Level& level;
    int kind;          // as made
    int actAs;         // 1, 2, 11 or 22: the kind the cell acts as
    ClipPtr graphics;  // RoadBlockEmptyMC; the map builder places it at the cell centre

    void update();
};

}  // namespace kolvaro
