#pragma once

#include <array>

#include "levels/LevelData.h"

namespace kolvaro {

// The level or layer grids of all levels, level n at index n - 1.
using LevelGrids = std::array<std::array<std::array<int, kGridColumns>, kGridRows>, kLevelCount>;

// Turns the 48 built-in level definitions into the root's per-level tables:
// the level and layer grids go straight to the root's grids given here, the time
// limits, jam numbers and goal counters to this object's tables (96 slots, level n
// at n), which the root adopts.
class Levels {
public:
    Levels(LevelGrids& levelArray, LevelGrids& layerArray);

    void levelConstructor();

    std::array<double, 96> timeArray{};
    std::array<int, 96> jamArray{};
    std::array<std::array<int, 8>, 96> colorStarsArray{};

private:
    LevelGrids& levelArray_;
    LevelGrids& layerArray_;
};

}  // namespace kolvaro
