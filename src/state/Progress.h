#pragma once

#include <array>

#include "state/LevelGrid.h"

namespace kolvaro {

// The player's progress through the levels and the levels' tables. The per-level
// tables always have 96 slots.
class Progress {
public:
    std::array<int, 96> starsArray{};
    std::array<double, 96> survivalArray{};
    std::array<std::array<int, 3>, 96> boostersArray{};
    std::array<double, 96> timeArray{};
    std::array<int, 96> jamArray{};
    std::array<std::array<int, 8>, 96> colorStarsArray{};
    std::array<LevelGrid, kLevelCount> levelArray{};  // level n at index n - 1
    std::array<LevelGrid, kLevelCount> layerArray{};
    double levelNumber = 0;
    double mainLevelNumber = 1;
    double mainLevelPackNumber = 1;
    double levelPackButtonNumber = 16;
    double oneStarIndex = 1, twoStarIndex = 1.5, threeStarIndex = 2.2;
    std::array<bool, 3> packArray{true, false, false};
    std::array<double, 3> levelNumberArray{1, 1, 1};
    double gamePlay = 0;
    bool levelGamePlay = false;
};

}  // namespace kolvaro
