#pragma once

#include <array>

namespace kolvaro {

inline constexpr int kLevelCount = 48, kGridRows = 20, kGridColumns = 26;

// One grid of cell codes of a level, read as grid[row][column].
using LevelGrid = std::array<std::array<int, kGridColumns>, kGridRows>;

}  // namespace kolvaro
