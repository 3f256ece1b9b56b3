#include <cmath>

#include "LevelFixture.h"
#include "level/Helicopter.h"
#include "level/Sewer.h"

namespace kolvaro::testing {
namespace {

class LevelEndTest : public LevelFixture {
protected:
    // A level in play whose clock runs out in the next step with the given score.
    void playTo(int number, double starBase, double target, double score) {
        makeLevel(number);
        level->timeMax = starBase;
        level->scoreTarget = target;
        level->showButtons();
        level->time = score;
        level->levelTimer = 60;
        step(1, 1000);
        ASSERT_TRUE(level->levelGameOver);
    }

    Car& parkedCar(double x, double y) {
        Spawn& spawn = addSpawn();
        Car& car = addCar(spawn, "small", x, y, 0);
        car.go = false;
        car.speed = 0;
        return car;
    }
};

// ---------------------------------------------------------------- won and lost

struct EndCase {
    int level;
    double starBase, target, score;
    int codeBefore;
    double bestBefore;
    bool won;
    int stars, codeAfter;
    double bestAfter;
};

TEST_F(LevelEndTest, RunsWonAndLostRecordTheirStarsCodesAndBestScores) {
    const EndCase cases[] = {
        // at the target exactly: one star, the level now held with one star, a new record
        {20, 1000, 1000, 1000, 2, 0, true, 1, 3, 1000},
        // below it by a fraction: lost, nothing recorded
        {20, 1000, 1000, 999.9, 2, 0, false, 0, 2, 0},
        // lost on a level held with two stars: the code and the best stay
        {20, 1000, 2200, 2100, 4, 1800, false, 0, 4, 1800},
        // three stars from code 4
        {20, 1000, 2200, 2250, 4, 1900, true, 3, 5, 2250},
        // held with three stars: a win on the best score of two stars lowers nothing
        {20, 1000, 1500, 1600, 5, 1500, true, 2, 5, 1600},
        // the best equalled is no new record
        {20, 1000, 1600, 1600, 5, 1600, true, 2, 5, 1600},
        // tutorial levels (star base 0) are always won with three stars, even below the best
        {3, 0, 400, 120, 5, 400, true, 3, 5, 400},
        {3, 0, 0, 0, 2, 0, true, 3, 5, 0},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " score " << c.score);
        const size_t n = static_cast<size_t>(c.level);
        state.progress.starsArray[n] = c.codeBefore;
        state.progress.survivalArray[n] = c.bestBefore;
        state.ratePrompt.levelWin = false;
        playTo(c.level, c.starBase, c.target, c.score);
        EXPECT_EQ(level->victory, c.won);
        EXPECT_EQ(level->levelStop, !c.won);
        step(11);  // the first clearing step finds no car and completes the run
        EXPECT_EQ(level->showMenu, c.won);
        EXPECT_DOUBLE_EQ(level->stars, c.stars);
        EXPECT_EQ(state.progress.starsArray[n], c.codeAfter);
        EXPECT_DOUBLE_EQ(state.progress.survivalArray[n], c.bestAfter);
        EXPECT_EQ(state.ratePrompt.levelWin, c.won);
    }
}

TEST_F(LevelEndTest, RatePromptMayFollowAWinFromLevelTenOn) {
    for (auto [number, rate] : {std::pair{9, false}, {10, true}}) {
        state.ratePrompt.showRateButton = false;
        playTo(number, 1000, 1000, 1000);
        step(11);
        EXPECT_EQ(state.ratePrompt.showRateButton, rate) << number;
    }
}

// Each car left is cleared for 50 points on every eleventh step; the stars are
// counted on the score after the clearing.
TEST_F(LevelEndTest, ClearingPhasePaysEachCarAndCountsStarsAfterwards) {
    state.progress.starsArray[20] = 2;
    makeLevel(20);
    parkedCar(-200, 0);
    parkedCar(200, 0);
    CarPtr first = level->spawnArray[0]->carArray[0];  // kept alive past its removal
    level->timeMax = 1000;
    level->scoreTarget = 1000;
    level->showButtons();
    level->time = 1450;
    level->levelTimer = 60;
    step(1, 1000);
    ASSERT_TRUE(level->victory);
    const size_t sparkles = host.sparkles.size();
    step(10);
    EXPECT_DOUBLE_EQ(level->time, 1450);  // fines of the standing cars are dropped
    step(1);
    EXPECT_TRUE(first->removed());
    EXPECT_EQ(host.sparkles.size(), sparkles + 6);
    EXPECT_DOUBLE_EQ(level->time, 1500);
    EXPECT_EQ(sounds("DingSound"), 2u);  // the clearing's own and the score's
    step(11);
    EXPECT_DOUBLE_EQ(level->time, 1550);
    EXPECT_FALSE(level->showMenu);
    step(11);
    EXPECT_TRUE(level->showMenu);
    EXPECT_DOUBLE_EQ(level->stars, 2);
    EXPECT_EQ(state.progress.starsArray[20], 4);
}

// ---------------------------------------------------------------- continue and restart

// Nothing pending when the clock ran out is paid into the extra 30 seconds.
TEST_F(LevelEndTest, ContinueGivesThirtySecondsOfTheSameRunAndDropsWhatWasPending) {
    playTo(20, 1000, 1000, 400);
    ASSERT_TRUE(level->levelStop);
    level->bonusTimer = 20;  // a near miss found just before the end
    level->quakeTimer = 6;
    level->clockSoundStarted = true;
    state.frame.pause = true;
    clock().advance(5000);  // the result window was open a while
    level->playAgain();
    EXPECT_FALSE(level->levelGameOver || level->levelStop || state.frame.pause);
    EXPECT_DOUBLE_EQ(level->levelTimer, 1800);
    EXPECT_TRUE(level->clockSoundStarted);
    step(1, 999);
    EXPECT_DOUBLE_EQ(level->levelTimer, 1800) << "the first of the 30 seconds starts at the continue";
    step(1, 1);
    EXPECT_DOUBLE_EQ(level->levelTimer, 1740);
    step(40);
    EXPECT_DOUBLE_EQ(level->time, 400);
    EXPECT_DOUBLE_EQ(level->graphics->x, state.screen.levelX);  // the map rests in place
}

TEST_F(LevelEndTest, RestartStartsAFreshRunAndPaysNothingOfTheOldOne) {
    state.progress.starsArray[20] = 2;
    makeLevel(20);
    state.progress.timeArray[20] = 60 * 90;
    level->timeMax = 1000;
    level->showButtons();
    Spawn& spawn = addSpawn();
    addCar(spawn, "small", 0, 0, 0);
    level->heliCounter = 1500;
    step(1);
    ASSERT_EQ(level->heliArray.size(), 1u);
    auto sewer = std::make_shared<Sewer>(*level, host);
    level->sewerArray.push_back(sewer);
    sewer->graphics->gotoAndStop(3);  // opening
    ASSERT_NE(sewer->graphics->currentFrame(), 1);
    level->graphics->addChild(sewer->sectorRing);  // its repair ring up
    level->smokeArray.push_back(make<DisplayObject>());
    level->carScreen->addChild(level->smokeArray.back());
    // The run so far: one star's score, a pending near miss, a shake, the clearing under way.
    level->time = 1200;
    level->bonusTimer = 20;
    level->quakeTimer = 6;
    level->victory = true;
    level->victoryCounter = 7;
    level->sheriffStarsGot = 4;
    level->accPoints = 80;
    level->scoreFactor = 3;
    level->starFactor = 2;
    level->fineFactor = 0;
    level->repairFactor = level->superRepairFactor = true;
    const int stopsBefore = sound().stops;
    sound().calls.clear();

    level->restartLevel();

    EXPECT_EQ(state.progress.starsArray[20], 3);  // the star the run reached is banked
    EXPECT_DOUBLE_EQ(level->scoreTarget, 1500);
    EXPECT_DOUBLE_EQ(level->time, 0);
    EXPECT_DOUBLE_EQ(level->stars, 0);
    EXPECT_DOUBLE_EQ(level->levelTimer, 60 * 90);
    EXPECT_FALSE(level->victory || level->levelGameOver || level->levelStop || level->showMenu);
    EXPECT_TRUE(state.frame.pause);
    EXPECT_FALSE(state.ratePrompt.levelWin);
    EXPECT_EQ(level->accPoints, 50);
    EXPECT_EQ(level->sheriffStarsGot, 0);
    for (double f : {level->scoreFactor, level->comboFactor, level->heliFactor, level->policeFactor,
                     level->fineFactor, level->starFactor})
        EXPECT_DOUBLE_EQ(f, 1);
    EXPECT_FALSE(level->repairFactor || level->superRepairFactor);
    EXPECT_TRUE(spawn.carArray.empty());
    EXPECT_DOUBLE_EQ(spawn.timer, 1000);
    EXPECT_TRUE(level->heliArray.empty() && level->heliShadowArray.empty());
    EXPECT_EQ(level->heliCounter, 0);
    EXPECT_TRUE(level->smokeArray.empty());
    EXPECT_EQ(sewer->graphics->currentFrame(), 1);  // the manholes closed
    EXPECT_EQ(sewer->sectorRing->parent(), nullptr);  // its ring off the map
    EXPECT_EQ(level->carScreen->numChildren(), 0u);
    EXPECT_GT(sound().stops, stopsBefore);
    EXPECT_EQ(sounds("BackAmbient"), 1u);
    EXPECT_EQ(sounds("InGameMusic"), 1u);

    // Play again: the old run's near miss, shake and clearing pay nothing.
    state.frame.pause = false;
    spawn.delay = 1e12;
    step(40);
    EXPECT_DOUBLE_EQ(level->time, 0);
    EXPECT_FALSE(level->showMenu);
    EXPECT_DOUBLE_EQ(level->graphics->x, state.screen.levelX);
}

struct BankCase {
    int level;
    double starBase, score;
    int codeBefore, codeAfter;
};

TEST_F(LevelEndTest, RestartBanksTheStarsTheRunReached) {
    const BankCase cases[] = {
        {20, 1000, 999, 2, 2},   {20, 1000, 1000, 2, 3}, {20, 1000, 1500, 2, 4},
        {20, 1000, 2200, 3, 5},  {20, 1000, 1000, 4, 4},  // never lowered
        {3, 0, 0, 2, 5},                                  // tutorial levels bank three stars
    };
    for (const BankCase& c : cases) {
        state.progress.starsArray[static_cast<size_t>(c.level)] = c.codeBefore;
        makeLevel(c.level);
        level->timeMax = c.starBase;
        level->time = c.score;
        level->restartLevel();
        EXPECT_EQ(state.progress.starsArray[static_cast<size_t>(c.level)], c.codeAfter) << c.level << " " << c.score;
    }
}

// ---------------------------------------------------------------- start of play

TEST_F(LevelEndTest, PlayStartsTheAmbienceAndMusicUnderTheirSwitches) {
    for (auto [effects, music] : {std::pair{true, true}, {true, false}, {false, true}, {false, false}}) {
        state.sound.gameSound = effects;
        state.sound.gameMusic = music;
        makeLevel(20);
        sound().calls.clear();
        state.frame.pause = true;
        level->showButtons();
        EXPECT_EQ(sounds("BackAmbient"), effects ? 1u : 0u);
        EXPECT_EQ(sounds("InGameMusic"), music ? 1u : 0u);
        EXPECT_TRUE(level->levelReady);
        EXPECT_FALSE(state.frame.pause);
        EXPECT_TRUE(state.progress.levelGamePlay);
    }
}

// The clock follows the monotonic clock from the start of play: a wall clock
// turned back changes nothing.
TEST_F(LevelEndTest, ClockTicksOnTheMonotonicClockWhateverTheWallClockDoes) {
    makeLevel(20);
    clock().advance(5000);  // the wait before play does not count
    level->showButtons();
    const double start = level->levelTimer;
    clock().setWallMs(0);
    step(1, 999);
    EXPECT_DOUBLE_EQ(level->levelTimer, start);
    step(1, 1);
    EXPECT_DOUBLE_EQ(level->levelTimer, start - 60);
}

}  // namespace
}  // namespace kolvaro::testing
