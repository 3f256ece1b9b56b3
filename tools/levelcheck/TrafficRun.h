#pragma once

#include <vector>

#include "LaneWalker.h"

namespace levelcheck {

// Drives cars through a level built by the game's own map builder, stepped by the game's
// own turn cells, decision cells and car code: one car at a time from every car entry
// point, along every way the decision cells can send it (each side that a cell of code
// 160 or 170 can draw, each car that a random cell lets go straight or tells), with the
// turn cells checking on either of their two step phases. Every car must keep its centre
// on road cells, never drive straight across a road bend or against a lane piece, come on
// screen and leave the map.
std::vector<Finding> driveLanes(int levelNumber);

}  // namespace levelcheck
