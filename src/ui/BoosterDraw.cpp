/*
 * Turns a uniform random number into a booster kind with two constant tables: the tier's ranges
 * give a kind, and a substitution table swaps it when the level lacks the feature it needs.
 * drawBooster chains both steps, so the result depends on the roll, the tier and the level's
 * features alone. The text-key helpers at the end share the same tier and kind values.
 */
#include "ui/BoosterDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Random.h"

namespace kolvaro {

namespace {

struct Range {
    int last;  // the highest r of the range
    BoosterKind kind;
};

// Ranges of r in ascending order; each tier's last range ends at 100.
const std::vector<Range>& rangesOf(BoosterTier tier) {
    // The step between two last values is the kind's chance in percent: kind 4 has 23 - 6 = 17,
    // kind 15 has 97 - 96 = 1. Changing one bound also changes the chance of the row after it.
    static const std::vector<Range> kBronze = {
        {5, 1},   {6, 2},   {23, 4},  {28, 17}, {45, 5},  {57, 6},  {62, 7},  {66, 8},
        {69, 9},  {71, 10}, {83, 12}, {91, 13}, {96, 14}, {97, 15}, {100, 16},
    };
    static const std::vector<Range> kSilver = {
        {4, 1},   {6, 2},   {7, 3},   {17, 4},  {22, 5},  {25, 6},  {26, 7},  {31, 8},  {41, 9},  {47, 10},
        {52, 11}, {56, 12}, {58, 13}, {73, 14}, {83, 15}, {90, 16}, {92, 17}, {95, 18}, {100, 19},
    };
    static const std::vector<Range> kGold = {
        {5, 1},   {7, 2},   {8, 3},   {18, 4},  {32, 5},  {40, 6},  {44, 7},  {46, 8},
        {47, 9},  {63, 10}, {75, 11}, {85, 12}, {92, 13}, {97, 14}, {100, 15},
    };
    switch (tier) {
        case BoosterTier::Bronze: return kBronze;
        case BoosterTier::Silver: return kSilver;
        case BoosterTier::Gold: break;
    }
    return kGold;
}

struct Substitution {
    BoosterTier tier;
    BoosterKind drawn;
    // The flag that must be true for the drawn kind to stay.
    bool LevelFeatures::*needs;
    BoosterKind instead;
};

// In the order they are tried; a substitute is never tried again.
constexpr Substitution kSubstitutions[] = {
    {BoosterTier::Bronze, 17, &LevelFeatures::police, 15},
    {BoosterTier::Bronze, 7, &LevelFeatures::repair, 6},
    {BoosterTier::Bronze, 16, &LevelFeatures::helicopter, 14},
    {BoosterTier::Silver, 19, &LevelFeatures::police, 5},
    {BoosterTier::Silver, 8, &LevelFeatures::repair, 7},
    {BoosterTier::Silver, 18, &LevelFeatures::helicopter, 6},
};

}  // namespace

bool LevelFeatures::helicopterFlies(int levelNumber) {
    return levelNumber > 10 && levelNumber != 30 && levelNumber != 39;
}

BoosterKind boosterForRoll(BoosterTier tier, int r) {
    // A roll outside 1 to 100 counts as the nearest end, so the search below meets a range.
    r = std::clamp(r, 1, 100);
    for (const Range& range : rangesOf(tier))
        if (r <= range.last) return range.kind;
    return rangesOf(tier).back().kind;
}

BoosterKind substituteBooster(BoosterTier tier, BoosterKind kind, const LevelFeatures& level) {
    for (const Substitution& s : kSubstitutions) {
        if (s.tier != tier || s.drawn != kind || level.*s.needs) continue;
        return s.instead;
    }
    // Gold has no rows in the table, so a gold kind comes back unchanged.
    return kind;
}

BoosterKind drawBooster(Random& random, BoosterTier tier, const LevelFeatures& level) {
    // With a draw of 0.25, r is 26; bronze's range up to 28 gives kind 17, which becomes 15 on a
    // level without police.
    int r = static_cast<int>(std::floor(random.next() * 100)) + 1;
    return substituteBooster(tier, boosterForRoll(tier, r), level);
}

const char* tierWord(BoosterTier tier) {
    switch (tier) {
        case BoosterTier::Bronze: return "bronze";
        case BoosterTier::Silver: return "silver";
        case BoosterTier::Gold: break;
    }
    return "gold";
}

std::string boosterKey(BoosterTier tier, const std::string& suffix, BoosterKind kind) {
    std::string digits = std::to_string(kind);
    if (kind < 10) digits = "0" + digits;
    return tierWord(tier) + suffix + digits;
}

}  // namespace kolvaro
