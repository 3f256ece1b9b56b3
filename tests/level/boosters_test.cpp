/*
 * Checks what each booster changes when play starts. A test fills the slots of the level's number
 * in the saved progress and calls boostersActivate, which applies them and empties them. The main
 * test takes a snapshot of all values a booster may touch, applies the expected effect to that
 * snapshot, and compares it whole with one taken afterwards, so a change to a value the booster
 * should leave alone fails too. The smaller tests cover how tiers combine, the combo counter, the
 * points shown and what a restart undoes.
 */
#include <functional>

#include "LevelFixture.h"
#include "level/Boosters.h"
#include "platform/Log.h"
#include "platform/TextField.h"

namespace kolvaro::testing {
namespace {

// Everything a booster may change, on the level and in the game's state.
struct RunValues {
    // badges is the wallet's total and runBadges the count for the current run, which are kept
    // apart in the game. clock is counted in frames.
    double badges, runBadges, clock, score;
    double scoreFactor, comboFactor, fineFactor, starFactor, heliFactor, policeFactor;
    bool repair, noBreakdowns;
    int lives;

    // The values are matched to the fields by position, so this list has to keep the order of the
    // declarations. The score comes from the level's field named time, and the clock from
    // levelTimer.
    static RunValues of(const Level& l, const LevelTestState& m) {
        return {m.wallet.moneyCounter,  static_cast<double>(l.sheriffStarsGot),
                l.levelTimer,    l.time,
                l.scoreFactor,   l.comboFactor,
                l.fineFactor,    l.starFactor,
                l.heliFactor,    l.policeFactor,
                l.repairFactor,  l.superRepairFactor,
                m.lives.heart};
    }
};

// No check stops the comparison, so one failing booster reports every field that differs. The
// doubles are compared with a small tolerance, which sums such as 1 + 0.05 need.
void expectSame(const RunValues& a, const RunValues& b) {
    EXPECT_DOUBLE_EQ(a.badges, b.badges);
    EXPECT_DOUBLE_EQ(a.runBadges, b.runBadges);
    EXPECT_DOUBLE_EQ(a.clock, b.clock);
    EXPECT_DOUBLE_EQ(a.score, b.score);
    EXPECT_DOUBLE_EQ(a.scoreFactor, b.scoreFactor);
    EXPECT_DOUBLE_EQ(a.comboFactor, b.comboFactor);
    EXPECT_DOUBLE_EQ(a.fineFactor, b.fineFactor);
    EXPECT_DOUBLE_EQ(a.starFactor, b.starFactor);
    EXPECT_DOUBLE_EQ(a.heliFactor, b.heliFactor);
    EXPECT_DOUBLE_EQ(a.policeFactor, b.policeFactor);
    EXPECT_EQ(a.repair, b.repair);
    EXPECT_EQ(a.noBreakdowns, b.noBreakdowns);
    EXPECT_EQ(a.lives, b.lives);
}

class BoostersTest : public LevelFixture {
protected:
    // Play starts on level 20 with the slots given.
    void startWith(BoosterSlots slots) {
        // boostersActivate looks up the slots by the level's own number, so the number here and
        // the index below have to agree.
        makeLevel(20);
        state.progress.boostersArray[20] = slots;
        level->boostersActivate();
    }
};

// The tier picks the slot and the kind is the number stored in it, with 0 for an empty slot. The
// effect describes the expected change on a snapshot and never touches the level.
struct BoosterCase {
    BoosterTier tier;
    int kind;
    std::function<void(RunValues&)> effect;
};

// Badges from a booster have to show up in both the wallet and the run's count. The amount is
// captured by value because the returned function outlives this call.
auto badges(double n) {
    return [n](RunValues& v) {
        v.badges += n;
        v.runBadges += n;
    };
}
// Given in frames: at 60 a second, 300 is 5 seconds and 3600 a full minute.
auto clockPlus(double frames) {
    return [frames](RunValues& v) { v.clock += frames; };
}
auto points(double n) {
    return [n](RunValues& v) { v.score += n; };
}
// Adds to the factor, where the combo, star, helicopter and police effects replace theirs. From a
// starting factor of 1, an amount of 0.25 gives 1.25.
auto scorePlus(double f) {
    return [f](RunValues& v) { v.scoreFactor += f; };
}
// One life whatever the tier: bronze 15, silver 17 and gold 15 expect the same.
auto life() {
    return [](RunValues& v) { v.lives += 1; };
}

TEST_F(BoostersTest, EachBoosterTakesItsEffectOnceWhenPlayStarts) {
    using T = BoosterTier;
    // Kinds count from 1 within each tier, up to 17 for bronze, 19 for silver and 15 for gold. The
    // closing rows try the first number past each end, a negative one and a huge one, any of which
    // would read outside a table indexed without a range check.
    const BoosterCase cases[] = {
        {T::Bronze, 1, badges(1)},
        {T::Bronze, 2, badges(3)},
        {T::Bronze, 3, badges(5)},
        {T::Bronze, 4, clockPlus(300)},
        {T::Bronze, 5, clockPlus(600)},
        {T::Bronze, 6, clockPlus(900)},
        {T::Bronze, 7, [](RunValues& v) { v.repair = true; }},
        {T::Bronze, 8, points(250)},
        {T::Bronze, 9, points(500)},
        {T::Bronze, 10, points(750)},
        {T::Bronze, 11, points(1000)},
        {T::Bronze, 12, scorePlus(0.05)},
        {T::Bronze, 13, scorePlus(0.1)},
        {T::Bronze, 14, scorePlus(0.15)},
        {T::Bronze, 15, life()},
        {T::Bronze, 16, [](RunValues& v) { v.heliFactor = 2; }},
        {T::Bronze, 17, [](RunValues& v) { v.policeFactor = 2; }},
        {T::Silver, 1, badges(35)},
        {T::Silver, 2, badges(50)},
        {T::Silver, 3, badges(100)},
        {T::Silver, 4, clockPlus(1800)},
        {T::Silver, 5, [](RunValues& v) { v.comboFactor = 2; }},
        {T::Silver, 6, [](RunValues& v) { v.comboFactor = 3; }},
        {T::Silver, 7, [](RunValues& v) { v.comboFactor = 5; }},
        {T::Silver, 8, [](RunValues& v) { v.noBreakdowns = true; }},
        {T::Silver, 9, [](RunValues& v) { v.starFactor = 2; }},
        {T::Silver, 10, points(2000)},
        {T::Silver, 11, points(3000)},
        {T::Silver, 12, points(4000)},
        {T::Silver, 13, points(5000)},
        {T::Silver, 14, scorePlus(0.25)},
        {T::Silver, 15, scorePlus(0.4)},
        {T::Silver, 16, scorePlus(0.6)},
        {T::Silver, 17, life()},
        {T::Silver, 18, [](RunValues& v) { v.heliFactor = 4; }},
        {T::Silver, 19, [](RunValues& v) { v.policeFactor = 4; }},
        {T::Gold, 1, badges(55)},
        {T::Gold, 2, badges(100)},
        {T::Gold, 3, badges(150)},
        {T::Gold, 4, clockPlus(3600)},
        {T::Gold, 5, [](RunValues& v) { v.fineFactor = 0; }},
        {T::Gold, 6, points(7500)},
        {T::Gold, 7, points(10000)},
        {T::Gold, 8, points(12500)},
        {T::Gold, 9, points(15000)},
        {T::Gold, 10, scorePlus(1)},
        {T::Gold, 11, scorePlus(1.5)},
        {T::Gold, 12, scorePlus(2)},
        {T::Gold, 13, scorePlus(3)},
        {T::Gold, 14, scorePlus(4)},
        {T::Gold, 15, life()},
        // kinds without a row, and values no slot should hold, do nothing
        {T::Bronze, 18, [](RunValues&) {}},
        {T::Silver, 20, [](RunValues&) {}},
        {T::Gold, 16, [](RunValues&) {}},
        {T::Gold, -3, [](RunValues&) {}},
        {T::Silver, 1 << 30, [](RunValues&) {}},
    };
    for (const BoosterCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tier " << static_cast<int>(c.tier) << " kind " << c.kind);
        // A new level resets the factors for each case. The wallet and the lives belong to the
        // shared state and carry on from case to case, so the expected values start from a
        // snapshot and not from fixed numbers.
        makeLevel(20);
        BoosterSlots slots{};
        slots[static_cast<size_t>(c.tier)] = c.kind;
        state.progress.boostersArray[20] = slots;
        RunValues expected = RunValues::of(*level, state);
        c.effect(expected);
        level->boostersActivate();
        expectSame(RunValues::of(*level, state), expected);
        // The slots are emptied even when the kind has no effect.
        EXPECT_EQ(state.progress.boostersArray[20], BoosterSlots{});
        // Applied once: a second start of play with emptied slots changes nothing.
        level->boostersActivate();
        expectSame(RunValues::of(*level, state), expected);
    }
}

TEST_F(BoostersTest, ScoreFactorsOfTheThreeTiersAddUp) {
    // Capture starts before startWith because the slots are logged during activation, before they
    // are emptied.
    Log::startCapture();
    startWith({14, 16, 14});
    // The tiers add 0.15, 0.6 and 4 to the base of 1, which makes 5.75. Multiplying them as
    // separate factors would give 1.15 * 1.6 * 5 = 9.2.
    EXPECT_DOUBLE_EQ(level->scoreFactor, 1 + 0.15 + 0.6 + 4);
    EXPECT_TRUE(Log::capturedContains("BOOSTER ARRAY: [14,16,14]"));
    Log::stopCapture();
}

TEST_F(BoostersTest, StartOfPlayClearsTheComboAndTouchesNoOtherLevelsSlots) {
    // The next level's slots are filled beforehand, so clearing by a wrong index or clearing the
    // whole array would be noticed.
    state.progress.boostersArray[21] = {3, 0, 1};
    makeLevel(20);
    level->comboCounter = 4;
    level->boostersActivate();
    EXPECT_EQ(level->comboCounter, 0);
    EXPECT_EQ(state.progress.boostersArray[21], (BoosterSlots{3, 0, 1}));
}

// Points from a booster show at once and count toward the target like any other.
TEST_F(BoostersTest, BoosterPointsShowAndCountTowardTheTarget) {
    // Level 20 shows the score against its target, while level 4 shows the score alone. Bronze 8
    // gives 250 points, exactly the target, so reaching it without passing it is enough to win.
    for (auto [number, shown] : {std::pair{20, "250/250"}, {4, "250"}}) {
        makeLevel(number);
        level->timeMax = 200;
        level->scoreTarget = 250;
        // The score's text field belongs to the top block, which has to exist before activation
        // for the new points to be shown in it.
        level->showButtons();
        state.progress.boostersArray[static_cast<size_t>(number)] = {8, 0, 0};
        level->boostersActivate();
        EXPECT_EQ(level->topBlock->clip("scoreBlock")->textField("scoreTxt")->text(), shown);
        // Sixty frames are one second, the length of the single step that follows, so the run is
        // decided in that step.
        level->levelTimer = 60;
        step(1, 1000);
        EXPECT_TRUE(level->victory) << number;
    }
}

// A restart puts the factors back; only the boosters drawn for the next run apply.
TEST_F(BoostersTest, DoubleBadgesLastOneRunOnly) {
    startWith({0, 9, 0});
    EXPECT_DOUBLE_EQ(level->starFactor, 2);
    level->restartLevel();
    EXPECT_DOUBLE_EQ(level->starFactor, 1);
    // The first start emptied the slots, so this second one finds no booster to apply and the
    // factor stays at 1.
    level->boostersActivate();
    EXPECT_DOUBLE_EQ(level->starFactor, 1);
}

}  // namespace
}  // namespace kolvaro::testing
