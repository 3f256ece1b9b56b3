#pragma once

#include <array>

#include "state/BoosterKinds.h"

namespace kolvaro {

// The tier of a booster, which is also the index of its slot.
enum class BoosterTier { Bronze = 0, Silver = 1, Gold = 2 };

// A booster's number within its tier, from 1; 0 is an empty slot.
using BoosterKind = int;

// One level's booster slots, indexed by tier.
using BoosterSlots = std::array<BoosterKind, 3>;

// What a booster does to the run that starts with it.
struct BoosterEffect {
    enum class What {
        None,
        Badges,           // amount badges to the balance and the run's count
        Clock,            // amount frames on the clock
        Points,           // amount points straight into the score
        ScoreFactorPlus,  // scoreFactor + amount
        ComboFactor,      // comboFactor = amount
        FineFactor,       // fineFactor = amount (0: no fines)
        StarFactor,       // starFactor = amount
        HeliFactor,       // heliFactor = amount
        PoliceFactor,     // policeFactor = amount
        Repair,           // one-tap repair
        NoBreakdowns,     // no manhole opens, no big car breaks down
        Life,             // one life, uncapped
    };
    What what = What::None;
    double amount = 0;
};

// The effect of a booster; None for a kind outside its tier (0 included).
BoosterEffect boosterEffect(BoosterTier tier, BoosterKind kind);

}  // namespace kolvaro
