#pragma once

#include <array>

namespace kolvaro {

class Main;

// Turns the 48 built-in level definitions into the root's per-level tables:
// the level and layer grids go straight to the root, the time limits, jam numbers
// and goal counters to this object's tables (96 slots, level n at n), which the
// root adopts.
class Levels {
public:
    explicit Levels(Main& root);

    void levelConstructor();

    std::array<double, 96> timeArray{};
    std::array<int, 96> jamArray{};
    std::array<std::array<int, 8>, 96> colorStarsArray{};

private:
    Main& root_;
};

}  // namespace kolvaro
