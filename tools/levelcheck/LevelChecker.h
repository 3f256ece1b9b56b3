#pragma once

#include <string>
#include <vector>

#include "CellCodes.h"
#include "LaneWalker.h"
#include "LevelTable.h"

namespace levelcheck {

struct LevelInput {
    int time;
    int starBase;
    const Grid& level;
    const Grid& layer;
};

// Every check of one level's data against the level table and against what traffic needs: the codes,
// the per-level table, the lanes of its car entry points (LaneWalker), the walks of its
// pedestrians and the places of the things that act on cars. Findings with row and column -1
// belong to the level as a whole.
std::vector<Finding> checkLevel(const LevelExpectation& expected, const LevelInput& input);

// Across all levels: every code of levelGridCodes() and layerGridCodes() is used by at least one
// level. One finding (row and column -1) for each code that no level uses; codes outside the
// lists are reported per cell by checkLevel.
std::vector<Finding> checkCodeUse(const std::vector<LevelInput>& levels);

}  // namespace levelcheck
