#pragma once

#include <array>

#include "state/LevelGrid.h"

namespace kolvaro {

// One of the 48 built-in level definitions: the time limit in frames, the star base,
// the jam number, the eight goal counters and the two grids of cell codes, read as grid[row][column].
// The tables are generated at build time from src/levels/data/levelNN.txt by tools/levelgen.
struct LevelDefinition {
    int time;
    int starBase;
    int jam;
    std::array<int, 8> goals;
    std::array<std::array<int, 26>, 20> level;
    std::array<std::array<int, 26>, 20> layer;
};

// The definition of level 1 to 48; throws std::out_of_range for any other number.
const LevelDefinition& levelDefinition(int levelNumber);

}  // namespace kolvaro
