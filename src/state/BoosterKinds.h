#pragma once

#include <array>

namespace kolvaro {

// The number of booster kinds of each tier (bronze, silver, gold).
inline constexpr std::array<int, 3> kBoosterKinds{17, 19, 15};

}  // namespace kolvaro
