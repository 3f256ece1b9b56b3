#pragma once

#include <string>

#include "level/Boosters.h"

namespace kolvaro {

class Random;

// What a level offers the boosters that need a feature of the map.
struct LevelFeatures {
    bool police = false;      // an entry point sends emergency vehicles
    bool repair = false;      // manholes, or big cars that can break down
    bool helicopter = false;  // a helicopter flies over the level

    // Helicopters fly on every level above 10 but 30 and 39.
    static bool helicopterFlies(int levelNumber);
};

// The reel's draw: r from 1 to 100 picks a kind by the tier's ranges (the bronze
// ranges skip kinds 3 and 11); a kind whose effect needs what the level lacks is
// then swapped, once, for one of the same tier that works there.
BoosterKind boosterForRoll(BoosterTier tier, int r);
BoosterKind substituteBooster(BoosterTier tier, BoosterKind kind, const LevelFeatures& level);
// r = floor(u x 100) + 1 from one uniform draw, then the two steps above.
BoosterKind drawBooster(Random& random, BoosterTier tier, const LevelFeatures& level);

// "bronze", "silver" or "gold", the tier's word in its text keys.
const char* tierWord(BoosterTier tier);
// The key of a text about one kind: the prefix and the kind in two digits ("goldBoosterHint_09").
std::string boosterKey(BoosterTier tier, const std::string& suffix, BoosterKind kind);

}  // namespace kolvaro
