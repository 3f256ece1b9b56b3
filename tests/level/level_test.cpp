/*
 * Drives a whole Level through its fixture: each level test builds one, places entry points and
 * cars by hand or sets a timer close to its end, advances it in steps and reads the outcome from
 * the level's own fields. The clock goes by frame time, while delays, rewards, shakes and pickups
 * are counted in steps, so the tests give either a frame length or a step count. Random draws are
 * scripted and used in order, so a script has to match the order in which the code draws. Tests
 * that run several cases on one level empty its arrays between them.
 */
#include <cmath>
#include <map>

#include "LevelFixture.h"
#include "level/Helicopter.h"
#include "platform/Log.h"

namespace kolvaro::testing {
namespace {

class LevelTest : public LevelFixture {};

// ---------------------------------------------------------------- construction

TEST_F(LevelTest, ConstructionOpensTheLevelAndSetsTheBoxAndDelay) {
    // These three values are seeded so that construction has to change each one: code 1 becomes 2,
    // level number 3 becomes 20 and the win flag is cleared.
    state.progress.starsArray[20] = 1;
    state.progress.mainLevelNumber = 3;
    state.ratePrompt.levelWin = true;
    // Nine tenths of the extra canvas width go to the visible part: 864 + 0.9 x 177.78 = 1024.002,
    // hence the tolerance below. The height has no extra and stays at 576.
    state.screen.levelDeltaX = 177.78;
    makeLevel(20);
    EXPECT_EQ(state.progress.starsArray[20], 2);
    EXPECT_FALSE(state.ratePrompt.levelWin);
    EXPECT_DOUBLE_EQ(state.progress.mainLevelNumber, 20);
    EXPECT_NEAR(level->levelX, 1024, 0.01);
    EXPECT_DOUBLE_EQ(level->levelY, 576);
    EXPECT_DOUBLE_EQ(level->timeMax, levelDefinition(20).starBase);
    // The clock holds 60 units per second, so this is 600 seconds.
    EXPECT_DOUBLE_EQ(level->levelTimer, 60 * 600);
    ASSERT_TRUE(level->smokeFlakeBitmap);
    EXPECT_EQ(level->smokeFlakeBitmap->width(), 32);
    EXPECT_FALSE(level->graphics->mouseEnabled);
    EXPECT_DOUBLE_EQ(level->carDelay, 0);
}

// A progress code outside 2 to 5 is clamped; three stars never give a target of 0.
TEST_F(LevelTest, ScoreTargetByProgressCode) {
    makeLevel();
    struct Case {
        int code;
        double best;
        double target;
    };
    // With a star base of 3000 the codes 2, 3 and 4 ask for 1, 1.5 and 2.2 times the base. Code 5
    // asks for the best score, but never less than the 6600 of code 4. Code 9 acts as 5, and 1 and
    // -3 act as 2.
    for (Case c : {Case{2, 0, 3000}, Case{3, 0, 4500}, Case{4, 0, 6600}, Case{5, 7000, 7000}, Case{5, 6600, 6600},
                   Case{5, 0, 6600}, Case{9, 0, 6600}, Case{-3, 0, 3000}, Case{1, 0, 3000}})
        EXPECT_DOUBLE_EQ(level->scoreTargetFor(c.code, 3000, c.best), c.target) << c.code << " " << c.best;
    // Star base 0 (levels 1 to 4): 0 until three stars, then the best score.
    EXPECT_DOUBLE_EQ(level->scoreTargetFor(2, 0, 0), 0);
    EXPECT_DOUBLE_EQ(level->scoreTargetFor(5, 0, 1234), 1234);

    state.progress.starsArray[20] = 5;
    state.progress.survivalArray[20] = 0;
    makeLevel(20);
    // The target is rounded to the nearest ten: a base of 1234 would give 2714.8, then
    // floor(271.98) x 10 = 2710. With a best score of 0, code 5 falls back to this value.
    EXPECT_DOUBLE_EQ(level->scoreTarget, std::floor(2.2 * levelDefinition(20).starBase / 10 + 0.5) * 10);
    EXPECT_GT(level->scoreTarget, 0);
}

// ---------------------------------------------------------------- the clock

struct ClockCase {
    double frameMs;
};

class LevelClock : public LevelFixture, public ::testing::WithParamInterface<ClockCase> {};

// Steps to one frame before the full second, then over it, so both a clock that ticks early and
// one that ticks late fail. At 25 ms, 39 frames make 975 ms and cost nothing, and the 40th costs
// 60 units.
TEST_P(LevelClock, LosesOneSecondPer1000MsWhateverTheFrameRate) {
    makeLevel();
    level->showButtons();
    const double frame = GetParam().frameMs;
    const double start = level->levelTimer;
    const int framesPerSecond = static_cast<int>(std::lround(1000 / frame));
    step(framesPerSecond - 1, frame);
    EXPECT_DOUBLE_EQ(level->levelTimer, start);
    step(1, frame);
    EXPECT_DOUBLE_EQ(level->levelTimer, start - 60);
    // Nine more seconds cost 540 units on top of the first 60. Time left over from one second
    // would show up here as a tick too early or too late.
    step(framesPerSecond * 9, frame);
    EXPECT_DOUBLE_EQ(level->levelTimer, start - 600);
    // A long gap costs one second, not ten.
    step(1, 10000);
    EXPECT_DOUBLE_EQ(level->levelTimer, start - 660);
}

// Each length divides 1000 evenly, into 40, 20, 10 and 8 frames, so a second ends exactly on a
// frame. A length that does not divide evenly would break the exact comparisons; the 60 frames per
// second test covers that with a range.
INSTANTIATE_TEST_SUITE_P(Rates, LevelClock, ::testing::Values(ClockCase{25}, ClockCase{50}, ClockCase{100}, ClockCase{125}));

TEST_F(LevelTest, ClockAt60FramesPerSecondDriftsByNoMoreThanAFramePerSecond) {
    makeLevel();
    level->showButtons();
    const double start = level->levelTimer;
    // 1000/60 is not exact in floating point, so 60 frames can add up to just under 1000 ms and
    // the second then takes a 61st frame. 3600 frames hold 59 such longer seconds, which is the
    // lower limit below.
    step(60 * 60, 1000.0 / 60);  // one minute of frames
    double lost = (start - level->levelTimer) / 60;
    EXPECT_GE(lost, 59);
    EXPECT_LE(lost, 60);
}

TEST_F(LevelTest, ClockRunningOutEndsTheRunOnceAndStandsStill) {
    state.progress.timeArray[20] = 120;
    state.frame.fpsFactor = 1;
    level = std::make_shared<Level>(host, 20, "start", false);
    level->showButtons();
    // A target above 0 with no points scored makes the run a lost one, which is what sets
    // levelStop as well as levelGameOver.
    level->scoreTarget = 100;
    // 120 units are two seconds. The four extra frames cover seconds that need 61 frames instead
    // of 60.
    step(60 * 2 + 4, 1000.0 / 60);
    EXPECT_TRUE(level->levelGameOver);
    EXPECT_TRUE(level->levelStop);  // lost: no score
    EXPECT_DOUBLE_EQ(level->levelTimer, 0);
    step(120);
    EXPECT_DOUBLE_EQ(level->levelTimer, 0);
    level->playAgain();
    EXPECT_FALSE(level->levelGameOver);
    step(1, 1000);
    // playAgain put 1800 units, or 30 seconds, back on the clock, and the single 1000 ms step took
    // 60 of them.
    EXPECT_DOUBLE_EQ(level->levelTimer, 1740);
}

// ---------------------------------------------------------------- car pairs

TEST_F(LevelTest, CrashOfTwoOnScreenCarsAndNoneOffScreen) {
    makeLevel(8);
    Log::startCapture();
    for (double x : {600.0, 0.0}) {  // off screen (|x| > 432), then on screen
        Spawn& a = addSpawn();
        Spawn& b = addSpawn();
        Car& ca = addCar(a, "small", x, 0, 0);
        Car& cb = addCar(b, "small", x + 20, 20, 90);  // body points 34 px apart or less
        // Both cars are halted so that they still overlap on the step that tests the pairs.
        for (Car* c : {&ca, &cb}) {
            c->go = false;
            c->speed = 0;
        }
        level->bonusTimer = 12;  // a pending reward of any cars
        level->comboCounter = 5;
        // Pairs are not tested on every step; other tests set checkCounter to 3 to make the very
        // next step a testing one. Four steps from a fresh level end on such a step: the shake
        // lasts 10 steps and only one has been counted off by then.
        step(4);
        const bool onScreen = x == 0;
        EXPECT_EQ(ca.carCrash, onScreen);
        EXPECT_EQ(cb.carCrash, onScreen);
        if (onScreen) {
            EXPECT_DOUBLE_EQ(level->bonusTimer, 0);
            EXPECT_EQ(level->comboCounter, 0);
            EXPECT_DOUBLE_EQ(level->quakeTimer, 9);  // shaken once in the same step
            EXPECT_EQ(bubbles("removeCar"), 2u);
            EXPECT_EQ(sounds("BangSound"), 1u);
            EXPECT_TRUE(Log::capturedContains("BANG"));
        }
        // The off-screen cars and any bubbles must go before the second pass, or they would take
        // part in its pair test and its bubble count.
        level->spawnArray.clear();
        level->tutorialBubblesArray.clear();
    }
    Log::stopCapture();
}

// The level's sound manager was made before the test scripts the random source:
// the crash sound still draws its variant from the scripted values.
TEST_F(LevelTest, CrashSoundDrawsFromTheRandomSourceSetAfterTheLevelWasMade) {
    makeLevel(8);
    // Both passes use the same level, and so the same sound manager. Different variants from it
    // show that the draw is made at the time of the crash, from the source then in use.
    for (auto [draw, asset] : {std::pair{0.95, "BangSound_03"}, {0.1, "BangSound_01"}}) {
        setRandom({draw});
        Spawn& a = addSpawn();
        Spawn& b = addSpawn();
        for (Car* c : {&addCar(a, "small", 0, 0, 0), &addCar(b, "small", 20, 20, 90)}) {
            c->go = false;
            c->speed = 0;
        }
        step(4);
        ASSERT_FALSE(sound().calls.empty());
        EXPECT_EQ(sound().calls.back().asset, asset);
        level->spawnArray.clear();
    }
}

TEST_F(LevelTest, LiveCarMeetingAWreckOfAnotherEntryPointIsTheOnlyOneWrecked) {
    makeLevel(8);
    Spawn& a = addSpawn();
    Spawn& b = addSpawn();
    Car& wreck = addCar(a, "small", 0, 0, 0);
    wreck.crash();
    wreck.speed = 0;
    Car& live = addCar(b, "small", 10, 10, 90);
    live.go = false;
    live.speed = 0;
    step(4);
    EXPECT_TRUE(live.carCrash);
    // One bubble in all, against two when both cars of a pair are wrecked together.
    EXPECT_EQ(bubbles("removeCar"), 1u);
}

struct NearMissCase {
    double fps;
    // The reward is paid on the step that brings bonusTimer down to 1. At factor 1 it starts at 30
    // and stands at 29 after the finding step, so 28 more steps are needed.
    int paidAfter;  // steps after the step that found it
};

class NearMiss : public LevelFixture, public ::testing::WithParamInterface<NearMissCase> {};

TEST_P(NearMiss, PaysThreeHundredWithWowLater) {
    const auto [f, paidAfter] = GetParam();
    makeLevel(20, f);
    Spawn& a = addSpawn();
    Spawn& b = addSpawn();
    // Crossing at a right angle, moving apart, body points 35.4 px apart.
    addCar(a, "small", 0, 0, 0).carOnScreen = true;
    addCar(b, "small", 0, 40, 90).carOnScreen = true;
    // Makes the next step one that tests the pairs, so the near miss is found before the cars have
    // moved apart.
    level->checkCounter = 3;
    step(1);  // the test of this step finds it, and the step counts it down once
    EXPECT_DOUBLE_EQ(level->bonusTimer, std::floor(30 / f) - 1);
    step(paidAfter - 1);
    EXPECT_DOUBLE_EQ(level->time, 0);
    step(1);
    EXPECT_DOUBLE_EQ(level->time, 300);
    EXPECT_DOUBLE_EQ(level->bonusX, 0);  // the midpoint of the centres
    EXPECT_DOUBLE_EQ(level->bonusY, 20);
    EXPECT_FALSE(level->spawnArray[0]->carArray[0]->carCrash);
    // Either of the two cheers may be drawn, so only their sum is fixed.
    EXPECT_EQ(sounds("YeahSound") + sounds("YahooSound"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Factors, NearMiss, ::testing::Values(NearMissCase{1, 28}, NearMissCase{2, 13}, NearMissCase{3, 8}));

TEST_F(LevelTest, NoNearMissAtShallowAnglesOrLowSpeedOrSameEntryPoint) {
    makeLevel();
    struct Case {
        double heading;
        double speed;
        bool sameSpawn;
    };
    // Each row spoils one condition of the paying pair in the NearMiss test: headings close to
    // parallel, the same way (20) or opposite (170), a speed of 1.1, or a shared entry point.
    for (Case c : {Case{20, 1.6, false}, Case{170, 1.6, false}, Case{90, 1.1, false}, Case{90, 1.6, true}}) {
        Spawn& a = addSpawn();
        Spawn& b = c.sameSpawn ? a : addSpawn();
        addCar(a, "small", 0, 0, 0).carOnScreen = true;
        Car& other = addCar(b, "small", 0, 40, c.heading);
        other.carOnScreen = true;
        other.speed = c.speed;
        other.maxSpeed = c.speed;
        level->checkCounter = 3;
        level->update();
        // A near miss found in this update would have left the timer above 0, so there is no need
        // to wait for the payment.
        EXPECT_DOUBLE_EQ(level->bonusTimer, 0) << c.heading << " " << c.speed;
        level->spawnArray.clear();
    }
}

// ---------------------------------------------------------------- removal

// A car beyond the bounds is removed even if it never was on screen.
TEST_F(LevelTest, CarsBeyondTheBoundsAreRemovedShownOrNot) {
    makeLevel();
    Spawn& spawn = addSpawn();
    Car& never = addCar(spawn, "small", 805, 0, 0);
    // At x 700 this car is outside the visible part, which ends at 432, yet within the bounds.
    // Being off screen alone does not remove a car.
    Car& inside = addCar(spawn, "small", 700, 300, 0);
    Car& shown = addCar(spawn, "small", 0, -598, -90);
    shown.carShow = true;
    EXPECT_FALSE(never.carShow);
    step(2);
    ASSERT_EQ(spawn.carArray.size(), 1u);
    EXPECT_EQ(spawn.carArray[0].get(), &inside);
    // The shadows of the two removed cars have gone with them.
    EXPECT_EQ(level->shadowScreen->numChildren(), 1u);
}

// ---------------------------------------------------------------- entry points

TEST(SpawnMix, EachSpawnTypeSendsItsShares) {
    const std::map<int, std::map<std::string, int>> expected = {
        {0, {{"small", 500}, {"medium", 500}}},
        {1, {{"small", 500}, {"medium", 250}, {"big", 250}}},
        {2, {{"small", 500}, {"medium", 200}, {"police", 150}, {"ambulance", 150}}},
        {3, {{"small", 250}, {"medium", 150}, {"big", 200}, {"police", 150}, {"ambulance", 150}, {"fire", 100}}},
        {4, {{"small", 500}, {"police", 150}, {"ambulance", 200}, {"fire", 150}}},
    };
    for (const auto& [type, shares] : expected) {
        std::map<std::string, int> got;
        // The draws are the middles of 1000 equal slices: 0.0005, 0.0015 and so on. None falls on
        // a boundary between two shares, so the counts come out exact whichever side a boundary
        // belongs to.
        for (int i = 0; i < 1000; ++i) got[Spawn::carTypeFor(type, (i + 0.5) / 1000)] += 1;
        EXPECT_EQ(got, shares) << "spawn type " << type;
    }
}

TEST_F(LevelTest, SpawnFlagsAndLevelTenActsAsTypeFour) {
    struct Case {
        int levelNumber, type, actsAs;
        bool police, repair;
    };
    // policeFlag is set for the types whose mix holds police cars (2, 3 and 4). Levels 14 and 15
    // differ only in number, and show that type 1 sets repairFlag from 15 on but not on 14.
    for (Case c : {Case{10, 0, 4, true, false}, Case{14, 1, 1, false, false}, Case{15, 1, 1, false, true},
                   Case{20, 2, 2, true, false}, Case{20, 3, 3, true, true}, Case{20, 0, 0, false, false}}) {
        // The flags belong to the level and are set as an entry point is made, so each row needs a
        // fresh level; otherwise a flag from an earlier row would remain.
        makeLevel(c.levelNumber);
        Spawn spawn(host, *level, 0, 0, 0, c.type);
        EXPECT_EQ(spawn.spawnType, c.actsAs) << c.levelNumber;
        EXPECT_EQ(level->policeFlag, c.police) << c.levelNumber << " " << c.type;
        EXPECT_EQ(level->repairFlag, c.repair) << c.levelNumber << " " << c.type;
    }
}

TEST_F(LevelTest, DelaysFromCarDelayAndFirstCarTiming) {
    makeLevel(2);
    level->carDelay = 120;
    setRandom({0.7, 0.5});  // type, then sign (-1) and offset 20: (120 - 20) x 2 on level 2
    Spawn spawn(host, *level, 0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(spawn.delay, 0);  // levels 1 to 3: the first car comes in the first step
    spawn.update();
    ASSERT_EQ(spawn.carArray.size(), 1u);
    EXPECT_EQ(spawn.carArray[0]->graphicsType, "medium");
    EXPECT_DOUBLE_EQ(spawn.timer, 0);
    // Draws: type 0.7, body 0.5, at-risk 0.7, sign 0.5 (+1), offset 0.7 (28): (28 + 120) x 2.
    EXPECT_DOUBLE_EQ(spawn.delay, 296);

    makeLevel(11);
    level->carDelay = 120;
    setRandom({0.3, 0.2, 0.25});
    Spawn later(host, *level, 0, 0, 0, 0);
    // Level 11 is past the levels whose first car comes at once, so it waits for a drawn time,
    // here well short of the full carDelay.
    EXPECT_DOUBLE_EQ(later.delay, 30);
}

TEST_F(LevelTest, FiveCarSlotLimitStillDrawsDelays) {
    makeLevel(20);
    level->carDelay = 60;
    Spawn& spawn = addSpawn(0, 0, 0, 0);
    spawn.delay = 0;
    // Every draw 0.3: each delay is 60 + floor(0.3 * 40) = 72 steps, so the timer restarts
    // at steps 1, 73, 145, ...
    setRandom({0.3});
    for (int i = 0; i < 4000; ++i) {
        step(1);
        // Park every car away from the entry cell, so nothing blocks it.
        for (size_t k = 0; k < spawn.carArray.size(); ++k) {
            Car& car = *spawn.carArray[k];
            // The parking places are 150 px apart, outside the visible part and more than 200 px
            // from the entry cell. The cars therefore neither crash nor block the entry, and only
            // the slot limit can hold back a sixth car.
            car.graphics->x = 500;
            car.graphics->y = -400 + 150.0 * static_cast<double>(k);
            car.go = false;
            car.speed = 0;
        }
        EXPECT_LE(spawn.carArray.size(), 5u);
    }
    EXPECT_EQ(spawn.carArray.size(), 5u);
    int redraws = 0;
    for (int i = 0; i < 600; ++i) {
        step(1);
        // A timer at 0 after a step marks a restart. Restarts go on although all five slots are
        // taken.
        redraws += spawn.timer == 0;
    }
    EXPECT_EQ(spawn.carArray.size(), 5u);
    // Steps 4001 to 4600 hold the restarts at 4033, 4105, ..., 4537, each with a delay drawn anew.
    EXPECT_EQ(redraws, 8);
    EXPECT_DOUBLE_EQ(spawn.delay, 72);
}

TEST_F(LevelTest, OwnCarNearTheCellBlocksButOthersDoNot) {
    makeLevel(20);
    Spawn& spawn = addSpawn(0, 0, 0, 0);
    Spawn& other = addSpawn(0, 0, 0, 0);
    spawn.delay = 0;
    addCar(other, "small", 50, 0, 0).go = false;
    step(1);
    EXPECT_EQ(spawn.carArray.size(), 1u);
    spawn.delay = 0;
    spawn.carArray[0]->go = false;
    step(1);
    EXPECT_EQ(spawn.carArray.size(), 1u);  // its own car is within 200 px
    // A blocked attempt restarts the timer too, so the entry point does not simply try again on
    // the next step.
    EXPECT_DOUBLE_EQ(spawn.timer, 0);
}

TEST_F(LevelTest, NoCarsOnceTheClockHasRunOut) {
    makeLevel(20);
    Spawn& spawn = addSpawn(0, 0, 0, 0);
    // The car is already due, so only the game-over flag can keep it from coming.
    spawn.delay = 0;
    level->levelGameOver = true;
    step(5);
    EXPECT_TRUE(spawn.carArray.empty());
}

// ---------------------------------------------------------------- helicopter and badges

TEST_F(LevelTest, HelicopterComesAfter1500StepsOnlyOnItsLevels) {
    struct Case {
        int levelNumber;
        bool comes;
    };
    for (Case c : {Case{11, true}, Case{10, false}, Case{30, false}, Case{39, false}, Case{48, true}}) {
        makeLevel(c.levelNumber);
        // A start coordinate is 800 + 1000 x r, negative when the sign draw is above 0.5: 0.5 with
        // 0.9 gives -1300, and 0.25 with 0.1 gives 1050.
        setRandom({0.5, 0.9, 0.25, 0.1});  // r1, s1 (-1), r2, s2 (+1)
        step(1499);
        EXPECT_TRUE(level->heliArray.empty());
        step(1);
        ASSERT_EQ(level->heliArray.size(), c.comes ? 1u : 0u) << c.levelNumber;
        if (!c.comes) continue;
        auto& heli = *level->heliArray[0];
        // Placed on the step it is made and flown from the next step on.
        EXPECT_NEAR(heli.graphics->x, -1300, 1e-9);
        EXPECT_NEAR(heli.graphics->y, 1050, 1e-9);
        EXPECT_NEAR(heli.graphics->rotation, std::atan2(-1050, 1300) * 180 / M_PI, 1e-9);
        EXPECT_EQ(level->heliShadowArray[0]->y, 1070);
        auto heliNode = heli.graphics;  // the helicopter itself is gone once it has left
        // The step limit ends the loop even if the helicopter never leaves, so the check below
        // fails instead of the test hanging.
        for (int i = 0; i < 2000 && !level->heliArray.empty(); ++i) step(1);
        EXPECT_TRUE(level->heliArray.empty());
        EXPECT_EQ(level->graphics->childIndex(heliNode.get()), -1);
    }
}

TEST_F(LevelTest, BadgePickupComesInStep301AndExpiresAfter300) {
    makeLevel(20);
    level->colorPlaceArray = {{100, 100}, {-100, 50}};
    // The first draw picks the place: 0.6 of two places is index 1, at (-100, 50). The second adds
    // 3 seconds to the 20 before the next pickup, and one step of that wait has already been
    // counted off.
    setRandom({0.6, 0.3});
    step(300);
    EXPECT_TRUE(level->colorStarsArray.empty());
    step(1);
    ASSERT_EQ(level->colorStarsArray.size(), 1u);
    EXPECT_DOUBLE_EQ(level->colorStarsArray[0].star->x, -100);
    EXPECT_DOUBLE_EQ(level->colorBonusTimer, 60 * (20 + 3) - 1);
    step(299);
    EXPECT_EQ(level->colorStarsArray.size(), 1u);
    step(1);
    EXPECT_TRUE(level->colorStarsArray.empty());
    EXPECT_EQ(level->manScreen->numChildren(), 0u);
}

TEST_F(LevelTest, NoBadgeWithoutPlacesAndTheTimerStopsAtMinusOne) {
    makeLevel(20);
    // Runs well past step 301, when a badge would come. With no place to put it, no new wait is
    // drawn and the timer does not run on below -1.
    step(400);
    EXPECT_TRUE(level->colorStarsArray.empty());
    EXPECT_DOUBLE_EQ(level->colorBonusTimer, -1);
}

// ---------------------------------------------------------------- effects and shake

TEST_F(LevelTest, EffectsFadeAndGoAndTheMapShakesTenSteps) {
    makeLevel(20);
    Spawn& spawn = addSpawn();
    Car& car = addCar(spawn, "small", 0, 0, 0);
    car.smokeShadow();
    EXPECT_EQ(level->carSmokeArray.size(), 8u);
    step(49);
    EXPECT_EQ(level->carSmokeArray.size(), 8u);
    step(2);
    EXPECT_TRUE(level->carSmokeArray.empty());

    level->quakeTimer = 10;
    bool moved = false;
    for (int i = 0; i < 10; ++i) {
        step(1);
        // One displaced step out of ten is enough, since a single random offset may be close to
        // nothing.
        moved |= level->graphics->x != state.screen.levelX || level->graphics->y != state.screen.levelY;
        EXPECT_LE(std::abs(level->graphics->x - state.screen.levelX), 8);
    }
    EXPECT_TRUE(moved);
    // The step after the shake has run out must put the map back exactly, or an offset would
    // remain for good.
    step(1);
    EXPECT_DOUBLE_EQ(level->graphics->x, state.screen.levelX);
    EXPECT_DOUBLE_EQ(level->graphics->y, state.screen.levelY);
}

// ---------------------------------------------------------------- scoring

TEST_F(LevelTest, ShowBonusGates) {
    makeLevel(20);
    struct Case {
        double points;
        double scoreFactor, fineFactor;
        bool victory, stop;
        double expected;
    };
    // Awards are multiplied by scoreFactor, rounded and capped at 990: 300 x 5 pays 990, and 11 x
    // 1.05 = 11.55 pays 12. An award of 10 is paid as it is, even at factor 5. Fines go by
    // fineFactor and are dropped after a victory; the award made after levelStop is dropped too.
    // The score does not fall below 0.
    for (Case c : {Case{100, 1, 1, false, false, 1100}, Case{300, 5, 1, false, false, 1990},
                   Case{11, 1.05, 1, false, false, 1012}, Case{10, 5, 1, false, false, 1010},
                   Case{-50, 1, 1, false, false, 950}, Case{-50, 1, 0, false, false, 1000},
                   Case{-50, 1, 1, true, false, 1000}, Case{100, 1, 1, false, true, 1000},
                   Case{-5000, 1, 1, false, false, 0}}) {
        level->time = 1000;
        level->scoreFactor = c.scoreFactor;
        level->fineFactor = c.fineFactor;
        level->victory = c.victory;
        level->levelStop = c.stop;
        level->showBonus(0, 0, c.points);
        EXPECT_DOUBLE_EQ(level->time, c.expected) << c.points;
    }
}

}  // namespace
}  // namespace kolvaro::testing
