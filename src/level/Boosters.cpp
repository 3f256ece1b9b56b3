/*
 * Turns a level's booster slots into changes to the run that is starting. The tier picks a table
 * and the booster's number picks an entry in it; applyBooster then adds the amount to the level,
 * wallet or lives, or sets a factor or flag. The slots are emptied in the progress afterwards, so
 * a booster serves one run.
 */
#include "level/Boosters.h"

#include <string>

#include "level/Level.h"
#include "level/LevelHost.h"
#include "platform/Log.h"

namespace kolvaro {

namespace {

using W = BoosterEffect::What;

// Booster k sits at index k - 1, so reordering entries changes what numbers already held in slots
// mean. Clock amounts are frames: 300 is 5 seconds at 60 a second.
constexpr BoosterEffect kBronze[17] = {
    {W::Badges, 1},   {W::Badges, 3},   {W::Badges, 5},    {W::Clock, 300},
    {W::Clock, 600},  {W::Clock, 900},  {W::Repair, 0},    {W::Points, 250},
    {W::Points, 500}, {W::Points, 750}, {W::Points, 1000}, {W::ScoreFactorPlus, 0.05},
    {W::ScoreFactorPlus, 0.1}, {W::ScoreFactorPlus, 0.15}, {W::Life, 1}, {W::HeliFactor, 2},
    {W::PoliceFactor, 2},
};

constexpr BoosterEffect kSilver[19] = {
    {W::Badges, 35},   {W::Badges, 50},   {W::Badges, 100},  {W::Clock, 1800},
    {W::ComboFactor, 2}, {W::ComboFactor, 3}, {W::ComboFactor, 5}, {W::NoBreakdowns, 0},
    {W::StarFactor, 2}, {W::Points, 2000}, {W::Points, 3000}, {W::Points, 4000},
    {W::Points, 5000}, {W::ScoreFactorPlus, 0.25}, {W::ScoreFactorPlus, 0.4}, {W::ScoreFactorPlus, 0.6},
    {W::Life, 1},      {W::HeliFactor, 4},  {W::PoliceFactor, 4},
};

constexpr BoosterEffect kGold[15] = {
    {W::Badges, 55},    {W::Badges, 100},   {W::Badges, 150},   {W::Clock, 3600},
    {W::FineFactor, 0}, {W::Points, 7500},  {W::Points, 10000}, {W::Points, 12500},
    {W::Points, 15000}, {W::ScoreFactorPlus, 1}, {W::ScoreFactorPlus, 1.5}, {W::ScoreFactorPlus, 2},
    {W::ScoreFactorPlus, 3}, {W::ScoreFactorPlus, 4}, {W::Life, 1},
};

// Indexed by BoosterTier's values, so the order must stay bronze, silver, gold.
constexpr const BoosterEffect* kTables[3] = {kBronze, kSilver, kGold};

std::string slotsJson(const BoosterSlots& slots) {
    std::string s = "[";
    for (size_t i = 0; i < slots.size(); ++i) s += (i ? "," : "") + std::to_string(slots[i]);
    return s + "]";
}

}  // namespace

BoosterEffect boosterEffect(BoosterTier tier, BoosterKind kind) {
    const int t = static_cast<int>(tier);
    // The tier is checked before it is used as an index. The limit comes from kBoosterKinds, which
    // must not exceed the table lengths above.
    if (t < 0 || t > 2 || kind < 1 || kind > kBoosterKinds[static_cast<size_t>(t)]) return {};
    // Silver booster 9 reads index 8, which doubles starFactor.
    return kTables[t][kind - 1];
}

// Applies the level's booster slots to the run that starts now and empties them.
void Level::boostersActivate() {
    LevelHost& root = *parentMC;
    comboClear();
    const size_t n = tableIndex();
    // Copies the slots, so emptying the progress below leaves the level's record of what it used.
    // A level outside the table starts with empty slots.
    boosterArray = n < root.progress.boostersArray.size() ? root.progress.boostersArray[n] : BoosterSlots{};
    Log::write("BOOSTER ARRAY: " + slotsJson(boosterArray));
    // Goes from bronze to gold. ScoreFactorPlus adds up, so 0.1, 0.25 and 1 raise the factor by
    // 1.35, while HeliFactor replaces: bronze 2 then silver 4 leaves 4.
    for (size_t tier = 0; tier < boosterArray.size(); ++tier)
        applyBooster(boosterEffect(static_cast<BoosterTier>(tier), boosterArray[tier]));
    if (n < root.progress.boostersArray.size()) root.progress.boostersArray[n] = BoosterSlots{};
    writeScoreText();
    updateButtons();
}

void Level::applyBooster(const BoosterEffect& effect) {
    LevelHost& root = *parentMC;
    const double v = effect.amount;
    switch (effect.what) {
        case W::None: break;
        case W::Badges:
            root.wallet.moneyCounter += v;
            sheriffStarsGot += static_cast<int>(v);
            break;
        case W::Clock: levelTimer += v; break;
        // The score is held in `time`; the points go in as they are, without scoreFactor.
        case W::Points: time += v; break;
        case W::ScoreFactorPlus: scoreFactor += v; break;
        // Car::bonusStep multiplies the combo count less one by this: at count 3 and factor 5, a
        // small car earns 100 + 10 * 10 = 200.
        case W::ComboFactor: comboFactor = v; break;
        case W::FineFactor: fineFactor = v; break;
        case W::StarFactor: starFactor = v; break;
        case W::HeliFactor: heliFactor = v; break;
        // Applies to ambulances and fire engines too: with factor 4, a police car's base of 150
        // becomes 600.
        case W::PoliceFactor: policeFactor = v; break;
        case W::Repair: repairFactor = true; break;
        // Car's constructor reads this flag, so it must be set before the run's cars are made.
        case W::NoBreakdowns: superRepairFactor = true; break;
        case W::Life: root.lives.heart += 1; break;
    }
}

}  // namespace kolvaro
