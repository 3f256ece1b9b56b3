#pragma once

#include <map>
#include <string>
#include <vector>

#include "CellCodes.h"
#include "LaneWalker.h"

namespace kolvaro {
class Platform;
}

namespace levelcheck {

// The box round what a piece of art draws, in pixels from its reference point.
struct DrawnBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// The drawn box of each building symbol: the pixels the art covers with at least an eighth
// of full opacity, so a shadow's faint blurred fringe does not count.
std::map<std::string, DrawnBox> measureBuildings(kolvaro::Platform& platform);

// Every building whose drawn box reaches a lane, a crossing, a crosswalk, a footpath cell or
// the half of a kerb cell that faces its road. A box that only grazes a cell (1 px or less)
// does not reach it.
std::vector<Finding> checkBuildings(const Grid& level, const std::map<std::string, DrawnBox>& boxes);

}  // namespace levelcheck
