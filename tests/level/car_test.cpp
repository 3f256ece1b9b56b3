/*
 * Builds cars by hand, steps them and compares position, speed, flags and the level's time with
 * figures worked out beforehand. Heading 0 points right, 90 down and -90 up; at frame factor 1 a
 * car's top speed is 1.6 px per step. The level's time doubles as an account: fines are taken from
 * it and bonuses paid into it, so tests set it first and read the difference. Cars belong to the
 * entry point that addSpawn returns, which matters for who follows whom. Tests with several cases
 * clear the entry points or make a new level in between, so that the cases don't mix.
 */
#include <cmath>

#include "LevelFixture.h"
#include "level/Sewer.h"

namespace kolvaro::testing {
namespace {

class CarTest : public LevelFixture {};

// ---------------------------------------------------------------- motion

struct MotionCase {
    // The frame factor, as the test reads it: top speed is multiplied by it and the length of a
    // ramp divided by it. At 3 the car does 4.8 px per step.
    double fps;
    int steps;
};

// LevelFixture brings the gtest Test base already, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class CarMotion : public LevelFixture, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(CarMotion, FullSpeedAccelerationAndStopScaleWithTheFrameFactor) {
    const auto [f, steps] = GetParam();
    makeLevel(20, f);
    Spawn& spawn = addSpawn();
    Car& car = addCar(spawn, "small", -300, 0, 0);
    const double top = 1.6 * f;
    EXPECT_DOUBLE_EQ(car.speed, top);

    // Straight on at top speed: 1.6 f px per step.
    step(steps);
    EXPECT_NEAR(car.x(), -300 + steps * top, 1e-9);
    EXPECT_DOUBLE_EQ(car.y(), 0);
    EXPECT_DOUBLE_EQ(car.speed, top);

    // A stopped car comes to rest from top speed in 15 / f steps.
    car.go = false;
    // Rounded up because 15 / f needn't be whole: factor 2 gives 7.5, so the car still moves after
    // 7 steps and rests after the eighth. That last step has less speed left to take off than a
    // full one, and the speed must end at 0, not below it.
    step(static_cast<int>(std::ceil(15 / f)) - 1);
    EXPECT_GT(car.speed, 0);
    step(1);
    EXPECT_NEAR(car.speed, 0, 1e-9);

    // Going again, it reaches top speed from standstill in 30 / f steps.
    car.go = true;
    car.speed = 0;
    step(static_cast<int>(30 / f) - 1);
    EXPECT_LT(car.speed, top - 1e-9);
    step(1);
    EXPECT_NEAR(car.speed, top, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Factors, CarMotion, ::testing::Values(MotionCase{1, 100}, MotionCase{2, 50}, MotionCase{3, 40}));

// ---------------------------------------------------------------- following and yielding

TEST_F(CarTest, SmallCarFollowsASmallCarOfItsEntryPointBetween10And135Px) {
    makeLevel();
    struct Case {
        double gap;
        bool brakes;
    };
    // The rows sit just inside and outside both limits, 10 and 135 px. Below 10 px the car in
    // front isn't followed. The leader, with the follower behind it, must stay unaffected.
    for (Case c : {Case{8, false}, Case{12, true}, Case{60, true}, Case{134, true}, Case{136, false}}) {
        Spawn& spawn = addSpawn();
        Car& leader = addCar(spawn, "small", c.gap, 0, 0);
        Car& follower = addCar(spawn, "small", 0, 0, 0);
        follower.update();
        EXPECT_EQ(follower.selfStopped, c.brakes) << "gap " << c.gap;
        EXPECT_EQ(follower.speed < 1.6, c.brakes) << "gap " << c.gap;
        EXPECT_FALSE(leader.selfStopped);
        // Drops the cars with their entry point, so the next row's pair doesn't see them; leader
        // and follower must not be used after this.
        level->spawnArray.clear();
    }
}

TEST_F(CarTest, FollowerOfAHeldCarIsHeldToo) {
    makeLevel();
    Spawn& spawn = addSpawn();
    Car& leader = addCar(spawn, "small", 60, 0, 0);
    Car& follower = addCar(spawn, "small", 0, 0, 0);
    leader.lightStop = true;
    follower.speed = 0.3;  // slow enough to stay held
    follower.update();
    EXPECT_TRUE(follower.lightStop);
    // The follower takes over its leader's state in its own update, so it is freed by its next
    // update and not by this line.
    leader.lightStop = false;
    follower.update();
    EXPECT_FALSE(follower.lightStop);
}

TEST_F(CarTest, YieldingBrakesOnlyForNearlyParallelCarsOrEmergencyPairsOrWrecks) {
    makeLevel();
    struct Case {
        const char* self;
        const char* other;
        double otherHeading;
        bool shown, wreck;
        bool brakes;
    };
    // The angle limit lies between 49 and 51 degrees and counts the same to the left, hence the
    // row at -49.
    const Case cases[] = {
        {"small", "small", 90, true, false, false},   // crossing at a right angle
        {"small", "small", 49, true, false, true},    // nearly the same direction
        {"small", "small", 51, true, false, false},
        {"small", "small", -49, true, false, true},
        {"police", "fire", 90, true, false, true},    // two emergency vehicles at any angle
        {"police", "small", 90, true, false, false},
        {"small", "small", 90, false, false, false},  // never on screen: ignored
    };
    for (const Case& c : cases) {
        // Separate entry points keep the rule for following out of the test: what brakes the car
        // here is yielding alone.
        Spawn& a = addSpawn();
        Spawn& b = addSpawn();
        Car& car = addCar(a, c.self, 0, 200, 0);
        // A body point of the other car right at the look-ahead point.
        Point look{car.x() + car.deltaLocator, car.y()};
        Car& other = addCar(b, c.other, look.x, look.y, c.otherHeading);
        other.carShow = c.shown;
        car.update();
        EXPECT_EQ(car.speed < 1.6 - 1e-9, c.brakes) << c.self << "/" << c.other << " at " << c.otherHeading;
        // selfStopped and braking are different things. The flag is set in all rows where the
        // other car has been shown, even for one crossing at a right angle, for which this car
        // doesn't slow down.
        EXPECT_EQ(car.selfStopped, c.shown) << c.self << "/" << c.other << " at " << c.otherHeading;
        level->spawnArray.clear();
    }
}

TEST_F(CarTest, WreckAheadStopsAnOnScreenCarAndOnlyBrakesAnOffScreenOne) {
    makeLevel();
    level->time = 1000;
    for (bool onScreen : {true, false}) {
        Spawn& spawn = addSpawn();
        double x = onScreen ? 0 : 500;
        Car& wreck = addCar(spawn, "small", x + 60, 0, 0);
        wreck.crash();
        // crash() sends a car rolling backwards; zero speed keeps the wreck 60 px ahead.
        wreck.speed = 0;
        Car& car = addCar(spawn, "small", x, 0, 0);
        car.update();  // sees itself on or off screen
        car.update();
        EXPECT_EQ(car.go, !onScreen);
        EXPECT_EQ(car.stopSignOnScreen, onScreen);
        EXPECT_LT(car.speed, 1.6);
        level->spawnArray.clear();
    }
    EXPECT_DOUBLE_EQ(level->time, 990);  // one stop fine, for the car on screen
}

// An opening or open manhole brakes a car whose centre is in a square 72 px before it
// along x and 48 px before it along y; a closed one is occupied by every car close to it.
TEST_F(CarTest, ManholeBrakesInItsSquareAndEveryCloseCarMarksItOccupied) {
    makeLevel();
    auto sewer = std::make_shared<Sewer>(*level, host);
    sewer->graphics->x = 0;
    sewer->graphics->y = 0;
    level->sewerArray.push_back(sewer);
    struct Case {
        double x, y, heading;
        bool brakes;
    };
    // With the manhole at the origin, a car driving right brakes for x from -96 to -48, a 48 px
    // square centred 72 px before it; one driving down brakes for y from -72 to -24, centred 48 px
    // before it. The rows test both sides of these limits. The last row has a fitting x but is 30
    // px to the side, more than half the square.
    for (Case c : {Case{-97, 0, 0, false}, Case{-95, 0, 0, true}, Case{-49, 0, 0, true}, Case{-47, 0, 0, false},
                   Case{0, -73, 90, false}, Case{0, -71, 90, true}, Case{0, -25, 90, true}, Case{0, -23, 90, false},
                   Case{60, 0, 180, true}, Case{0, 30, -90, true}, Case{-70, 30, 0, false}}) {
        for (int frame : {1, 2}) {
            sewer->graphics->gotoAndStop(frame);
            // A car's update sets this flag but doesn't clear it, so it has to be reset before the
            // next car.
            sewer->occupied = false;
            Spawn& spawn = addSpawn();
            Car& car = addCar(spawn, "small", c.x, c.y, c.heading);
            car.update();
            const bool braked = car.speed < 1.6 - 1e-9;
            EXPECT_EQ(braked, c.brakes && frame > 1) << c.x << "," << c.y << " heading " << c.heading << " frame " << frame;
            // On frame 1 all rows mark the manhole, also those outside the braking square: being
            // close reaches further than the square. On frame 2 none does.
            EXPECT_EQ(sewer->occupied, frame == 1) << c.x << "," << c.y;
            level->spawnArray.clear();
        }
    }
    // Two cars step: the later one, far away, leaves what the near one marked.
    sewer->graphics->gotoAndStop(1);
    sewer->occupied = false;
    Spawn& spawn = addSpawn();
    Car& near = addCar(spawn, "small", -50, 0, 0);
    Car& far = addCar(spawn, "small", -300, 200, 0);
    far.update();
    EXPECT_FALSE(sewer->occupied);
    near.update();
    EXPECT_TRUE(sewer->occupied);
    far.update();
    EXPECT_TRUE(sewer->occupied);
}

// ---------------------------------------------------------------- turns

struct TurnCase {
    const char* name;
    double startHeading;
    int turn;  // 0 right, 1 left, 2 short left
    double endHeading;
    // Steps after which the car is still turning; the next step snaps it onto the end heading. A
    // short left takes as many as a right turn, the wide left more.
    int turningSteps;
    // Which axis is eased onto the lane afterwards, the one across the new direction: x after a
    // turn to up or down, y after a turn to left or right.
    bool correctX;
};

class CarTurn : public LevelFixture, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(CarTurn, EndsExactlyOnTheHeadingGridAndEasesBackOntoTheLane) {
    const TurnCase& c = GetParam();
    makeLevel();
    Spawn& spawn = addSpawn();
    Car& car = addCar(spawn, "small", 0, 0, c.startHeading);
    if (c.turn == 0) car.turnRight90();
    if (c.turn == 1) car.turnLeft90();
    if (c.turn == 2) car.turnLeftShort90();
    EXPECT_FALSE(car.forward);
    auto turning = [&] { return car.right90 || car.left90 || car.leftShort90; };
    for (int i = 0; i < c.turningSteps; ++i) car.update();
    EXPECT_TRUE(turning());
    car.update();  // the snap
    EXPECT_FALSE(turning());
    EXPECT_TRUE(car.forward);
    // Compared exactly, since the snap must put the car right on the grid heading, and by size,
    // because a half turn can read 180 or -180.
    EXPECT_EQ(std::abs(car.heading()), std::abs(c.endHeading));
    EXPECT_EQ(car.correctX, c.correctX);
    EXPECT_EQ(car.correctY, !c.correctX);
    // The quarter circle ends about one radius along and across.
    for (int i = 0; i < 400 && (car.correctX || car.correctY); ++i) car.update();
    EXPECT_FALSE(car.correctX || car.correctY);
    double across = c.correctX ? car.x() : car.y();
    // Distance to the nearest multiple of 24: for 73.5 the nearest is 72, which leaves 1.5. Up to
    // 2 px may remain, as the easing ends there.
    EXPECT_LE(std::abs(across - std::round(across / 24) * 24), 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, CarTurn,
    ::testing::Values(TurnCase{"RightFrom0", 0, 0, 90, 71, true}, TurnCase{"LeftFrom0", 0, 1, -90, 118, true},
                      TurnCase{"ShortLeftFrom0", 0, 2, -90, 71, true}, TurnCase{"RightFrom90", 90, 0, 180, 71, false},
                      TurnCase{"LeftFromUp", -90, 1, 180, 118, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarTest, GridEasingMovesAnEighthPixelPerStepAndClearsAt2PxOff) {
    makeLevel();
    Spawn& spawn = addSpawn();
    Car& car = addCar(spawn, "small", 0, 5, -90);  // heading up, 5 px right of... its lane x = 0
    car.graphics->x = 5;
    car.graphics->y = 200;
    car.correctX = true;
    // 24 steps of 0.125 px take off 3 of the 5 px. At 2 px the flag is still set, and the next
    // step clears it. The car drives up meanwhile, which leaves x to the easing alone.
    for (int i = 0; i < 24; ++i) car.update();
    EXPECT_NEAR(car.x(), 2, 1e-9);
    EXPECT_TRUE(car.correctX);
    car.update();
    EXPECT_FALSE(car.correctX);
}

// A turn cell never acts on a swerving car, and roadworks never start a swerve in a turn.
TEST_F(CarTest, SwerveAndTurnNeverOverlap) {
    makeLevel();
    auto works = platform->art->create("RepairBlockMC");
    works->x = 192;
    works->y = 0;
    works->rotation = 0;
    level->repairBlockArray.push_back(works);
    Spawn& spawn = addSpawn();
    Car& car = addCar(spawn, "small", 96, 0, 0);
    car.update();
    ASSERT_TRUE(car.repairTour);
    car.turnRight90();
    EXPECT_FALSE(car.right90);
    EXPECT_TRUE(car.forward);

    // A car that is turning when it reaches the square keeps turning and does not swerve.
    Car& turning = addCar(spawn, "small", 96, 0, 0);
    // The turn starts before the car's first update, so it is already under way when the roadworks
    // are noticed. The reference car stays valid after the second addCar, as carArray holds
    // pointers.
    turning.turnLeft90();
    turning.update();
    EXPECT_FALSE(turning.repairTour);
    EXPECT_TRUE(turning.left90);

    // The swerve ends on the old heading, about its lane.
    for (int i = 0; i < 400 && car.repairTour; ++i) car.update();
    // The cap of 400 steps turns a swerve that doesn't end into a failure here, not an endless
    // loop.
    EXPECT_FALSE(car.repairTour);
    EXPECT_NEAR(car.heading(), 0, 1e-9);
    EXPECT_TRUE(car.correctY);
}

// ---------------------------------------------------------------- stops, wrecks, breakdowns

TEST_F(CarTest, TapStopsWithSignSoundAndFineAndASecondTapStartsAndTakesTheSignOffAtOnce) {
    makeLevel();
    level->time = 1000;
    Spawn& spawn = addSpawn();
    Car& car = addCar(spawn, "small", 0, 0, 0);
    car.moveStop();
    EXPECT_FALSE(car.go);
    EXPECT_TRUE(car.stopSignOnScreen);
    ASSERT_TRUE(car.stopSign);
    EXPECT_EQ(car.stopSign->parent(), level->carScreen.get());
    EXPECT_DOUBLE_EQ(level->time, 990);
    car.moveStop();  // start, before any step
    EXPECT_TRUE(car.go);
    EXPECT_FALSE(car.stopSignOnScreen);
    car.moveStop();  // and stop again at once: sign, sound and fine again
    EXPECT_TRUE(car.stopSignOnScreen);
    EXPECT_DOUBLE_EQ(level->time, 980);
    EXPECT_EQ(sounds("BrakesSound"), 2u);
    EXPECT_EQ(sounds("GasSound"), 1u);
    EXPECT_EQ(level->carScreen->numChildren(), 2u);  // the car and one sign
}

TEST_F(CarTest, StopFinesByType) {
    makeLevel();
    struct Case {
        const char* type;
        double stopCounter;
        double fine;
    };
    // An ordinary car pays 10 times its stopCounter, so 4 makes 40. Police and fire pay a flat 150
    // whatever the counter: 7 would otherwise make 70.
    for (Case c : {Case{"small", 1, 10}, Case{"big", 4, 40}, Case{"police", 7, 150}, Case{"fire", 1, 150}}) {
        level->time = 1000;
        Spawn& spawn = addSpawn();
        Car& car = addCar(spawn, c.type, 0, 0, 0);
        car.stopCounter = c.stopCounter;
        car.moveStop();
        EXPECT_DOUBLE_EQ(level->time, 1000 - c.fine) << c.type;
        level->spawnArray.clear();
    }
}

TEST_F(CarTest, UnderATunnelRoofATapOrAWreckAheadOnlyBrakesAndPlacesNoHint) {
    makeLevel(5);
    level->time = 1000;
    auto roof = platform->art->create("TunnelCenterTopMC");
    roof->x = 0;
    roof->y = 0;
    level->tunnelArray.push_back(roof);
    Spawn& spawn = addSpawn();
    Car& wreck = addCar(spawn, "small", 50, 0, 0);
    wreck.crash();
    wreck.speed = 0;
    Car& car = addCar(spawn, "small", -5, 0, 0);
    for (int i = 0; i < 10; ++i) {
        car.graphics->x = -5;  // hold it under the roof
        car.update();
    }
    EXPECT_TRUE(car.go);
    EXPECT_FALSE(car.stopSignOnScreen);
    EXPECT_EQ(bubbles("startCar"), 0u);
    // A tap under the roof isn't free: it costs the combo, though the time and the car's go stay
    // as they were.
    level->comboCounter = 4;
    car.moveStop();
    EXPECT_TRUE(car.go);
    EXPECT_EQ(level->comboCounter, 0);
    EXPECT_DOUBLE_EQ(level->time, 1000);
    // Out of the tunnel a tap stops it and places the hint once.
    car.graphics->x = -200;
    car.moveStop();
    EXPECT_FALSE(car.go);
    EXPECT_EQ(bubbles("startCar"), 1u);
}

// The start-car hint after 900 steps not going: once, on levels 1 to 5, for a stopped
// car, a wreck and a broken-down car alike.
TEST_F(CarTest, StartCarHintAfter900StandingStepsOnTheFirstLevelsWreckedOrNot) {
    struct Case {
        const char* name;
        int levelNumber;
        bool wreck, broken;
        size_t hints;
    };
    for (Case c : {Case{"stopped", 5, false, false, 1}, Case{"stopped on level 6", 6, false, false, 0},
                   Case{"wrecked", 5, true, false, 1}, Case{"broken down", 5, true, true, 1}}) {
        makeLevel(c.levelNumber);
        Spawn& spawn = addSpawn();
        Car& car = addCar(spawn, "small", 0, 0, 0);
        // The states are set field by field and not through crash(), which would send the car
        // rolling and place a hint of its own.
        car.go = false;
        car.speed = 0;
        car.carCrash = c.wreck;
        car.carBreak = c.broken;
        for (int i = 0; i < 899; ++i) car.update();
        EXPECT_EQ(bubbles("startCar"), 0u) << c.name;
        car.update();
        EXPECT_EQ(bubbles("startCar"), c.hints) << c.name;
        car.go = true;  // started, and stopped again: never a second hint
        car.update();
        car.go = false;
        // Longer than the 900 steps of the first wait, so a second hint would have time to appear.
        for (int i = 0; i < 1000; ++i) car.update();
        EXPECT_EQ(bubbles("startCar"), c.hints) << c.name;
    }
}

struct RollCase {
    const char* type;
    bool byPedestrian;
    double spin;  // random draw for the spin side
    int steps;
    double back, turned;
};

class WreckRoll : public LevelFixture, public ::testing::WithParamInterface<RollCase> {};

// Speed is negative while the wreck rolls back. It must still be so one step before the given
// count and 0 at the count, which fixes the length of the roll to the step.
TEST_P(WreckRoll, RollsBackAndTurnsUntilItRests) {
    const RollCase& c = GetParam();
    makeLevel();
    Spawn& spawn = addSpawn();
    Car& car = addCar(spawn, c.type, 0, 0, 0);
    // Draws of 0.9 and 0.1 give opposite spins, -9.6 and 9.6 degrees. The big car, and the small
    // one in a pedestrian crash, keep their heading even with 0.9.
    setRandom({c.spin});
    c.byPedestrian ? car.manCrash() : car.crash();
    EXPECT_TRUE(car.carCrash);
    ASSERT_TRUE(car.redSign);
    EXPECT_EQ(car.redSign->parent(), level->graphics.get());
    for (int i = 0; i < c.steps - 1; ++i) car.update();
    EXPECT_LT(car.speed, 0);
    car.update();
    EXPECT_NEAR(car.speed, 0, 1e-9);
    EXPECT_LT(car.x(), 0);
    EXPECT_NEAR(std::hypot(car.x(), car.y()), c.back, 0.15);  // along a slight arc when it spins
    EXPECT_NEAR(car.heading(), c.turned, 1e-6);
    EXPECT_NEAR(car.redSign->x, car.x(), 1.0);
    const double restX = car.x();
    car.update();
    EXPECT_DOUBLE_EQ(car.x(), restX);
}

// The figures fit a roll that starts at -1.6 and loses 0.064 a step: 25 steps to rest and 0.064 x
// (1 + 2 + ... + 24) = 19.2 px. The pedestrian crash fits a start at -1: 15 moving steps cover 15
// - 0.064 x 120 = 7.32 px, and the 16th brings the speed to 0.
INSTANTIATE_TEST_SUITE_P(Wrecks, WreckRoll,
                         ::testing::Values(RollCase{"small", false, 0.9, 25, 19.2, -9.6},
                                           RollCase{"medium", false, 0.1, 25, 19.2, 9.6},
                                           RollCase{"big", false, 0.9, 25, 19.2, 0},
                                           RollCase{"small", true, 0.9, 16, 7.32, 0}));

TEST_F(CarTest, AtRiskBigCarBreaksDownOnScreenAfter300StepsAndIsRepaired) {
    makeLevel(20);
    Spawn& spawn = addSpawn();
    setRandom({0.5, 0.9});  // body picture, then the at-risk draw
    Car& car = addCar(spawn, "big", -420, 0, 0);
    // carBreak is true from the start and marks the risk; carCrash and go change when the car does
    // break down, at step 300.
    ASSERT_TRUE(car.carBreak);
    ASSERT_TRUE(car.slowCar);
    EXPECT_TRUE(car.leftTrafficatorsVisible && car.rightTrafficatorsVisible);
    for (int i = 0; i < 299; ++i) {
        car.graphics->x = -420;
        car.update();
    }
    EXPECT_FALSE(car.carCrash);
    car.update();
    EXPECT_TRUE(car.carCrash);
    EXPECT_FALSE(car.go);
    ASSERT_TRUE(car.sectorRing);
    EXPECT_EQ(car.sectorRing->currentFrame(), 1);
    EXPECT_EQ(bubbles("broken"), 0u);  // level 20: no hint
    car.carRepair();
    EXPECT_TRUE(car.go);
    EXPECT_FALSE(car.carBreak || car.slowCar || car.carCrash);
}

TEST_F(CarTest, AtRiskOnlyForBigCarsFromLevel15AndNotUnderSuperRepair) {
    struct Case {
        int levelNumber;
        const char* type;
        bool superRepair;
        bool atRisk;
    };
    // The first row is at risk. The others differ from it in one thing, the level, the type or
    // super repair, so that one thing alone must rule the risk out with the same draw.
    for (Case c : {Case{15, "big", false, true}, Case{14, "big", false, false}, Case{15, "fire", false, false},
                   Case{15, "big", true, false}}) {
        makeLevel(c.levelNumber);
        // Set before addCar, because the risk is drawn when the car is made.
        level->superRepairFactor = c.superRepair;
        Spawn& spawn = addSpawn();
        setRandom({0.95});
        Car& car = addCar(spawn, c.type, 0, 0, 0);
        EXPECT_EQ(car.carBreak, c.atRisk) << c.levelNumber << " " << c.type;
    }
}

// ---------------------------------------------------------------- bonus blocks, boosts and fines

TEST_F(CarTest, BonusBlocksPayOncePerBlockAndBuildTheCombo) {
    makeLevel();
    for (double bx : {0.0, 48.0, 240.0}) {
        auto block = make<DisplayObject>();
        block->x = bx;
        level->bonusBlockArray.push_back(block);
    }
    Spawn& spawn = addSpawn();
    Car& car = addCar(spawn, "small", -30, 0, 0);
    for (int i = 0; i < 200; ++i) car.update();
    // The combo part rises with the count: 100, then 100 + 10 x 1, then 100 + 10 x 2.
    EXPECT_EQ(level->comboCounter, 3);
    EXPECT_DOUBLE_EQ(level->time, 100 + 110 + 120);

    // While some car is stopped the count stands, and the combo part stays.
    level->comboCarStop = true;
    level->time = 0;
    // A second car is paid for the same blocks again, so a block pays once per car and not once
    // for good. For two blocks it gets 300 here plus a combo part of 10 x (3 - 1) = 20.
    Car& police = addCar(spawn, "police", -30, 0, 0);
    level->policeFactor = 2;
    for (int i = 0; i < 40; ++i) police.update();
    EXPECT_EQ(level->comboCounter, 3);
    EXPECT_DOUBLE_EQ(level->time, 300 + 20 + 300 + 20);
}

// The cell beyond one block of a row is the next block: each block of the row
// pays once, whichever way the car drives over it and in whatever order the
// blocks are listed.
TEST_F(CarTest, RowOfAdjacentBlocksPaysEachBlockOnceBothWays) {
    struct Case {
        double startX, heading;
    };
    // The second start mirrors the first: 30 px beyond the block at 96, driving left, so the list
    // runs against the drive. At 1.6 px a step, 120 steps cover 192 px, more than the whole row.
    for (const Case c : {Case{-30, 0}, Case{126, 180}}) {
        makeLevel();
        for (double bx : {0.0, 48.0, 96.0}) {
            auto block = make<DisplayObject>();
            block->x = bx;
            level->bonusBlockArray.push_back(block);
        }
        Spawn& spawn = addSpawn();
        Car& car = addCar(spawn, "small", c.startX, 0, c.heading);
        for (int i = 0; i < 120; ++i) car.update();
        EXPECT_EQ(level->comboCounter, 3) << c.heading;
        EXPECT_DOUBLE_EQ(level->time, 100 + 110 + 120) << c.heading;
    }
}

TEST_F(CarTest, FirstBoostOfEachCarPaysTheRisingBoostPoints) {
    makeLevel();
    Spawn& spawn = addSpawn();
    Car& a = addCar(spawn, "small", 0, -100, 0);
    Car& b = addCar(spawn, "small", 0, 100, 0);
    a.speedAccelerate(2.5);
    EXPECT_DOUBLE_EQ(a.speedPlus, 2.5);
    EXPECT_TRUE(a.carAccFx->visible);
    a.speedAccelerate(2.5);  // boosted already
    // Ends the boost by hand, so that the next call isn't turned away for a boost still running.
    a.speedPlus = 0;
    a.speedAccelerate(2.5);  // its second boost pays nothing
    b.selfStopped = true;
    b.speedAccelerate(2.5);  // blocked
    EXPECT_DOUBLE_EQ(b.speedPlus, 0);
    b.selfStopped = false;
    b.speedAccelerate(2.5);
    EXPECT_DOUBLE_EQ(level->time, 50 + 55);
    // accPoints holds what the next first boost would pay: it rises by 5 with each paid one, so 50
    // and 55 leave it at 60.
    EXPECT_EQ(level->accPoints, 60);
    b.fastSpeedReducing();
    EXPECT_DOUBLE_EQ(b.speedPlus, 0);
    EXPECT_FALSE(b.carAccFx->visible);
}

TEST_F(CarTest, CrawlFineEvery180StepsRisingTo200AndNeverForAHeldCar) {
    makeLevel();
    level->time = 100000;
    Spawn& spawn = addSpawn();
    Car& car = addCar(spawn, "small", 0, 0, 0);
    car.go = false;
    car.speed = 0;
    for (int i = 0; i < 179; ++i) car.update();
    EXPECT_DOUBLE_EQ(level->time, 100000);
    car.update();
    // The fine is 10 times a stopCounter that has already gone up: 10 x 2 here, 10 x 3 after the
    // next 180 steps.
    EXPECT_DOUBLE_EQ(level->time, 100000 - 20);
    for (int i = 0; i < 180; ++i) car.update();
    EXPECT_DOUBLE_EQ(level->time, 100000 - 20 - 30);
    // The counter stands at 3 after two fines, and 17 more bring it to 20. The 30 periods run
    // beyond that and show that it stays there.
    for (int i = 0; i < 180 * 30; ++i) car.update();
    EXPECT_DOUBLE_EQ(car.stopCounter, 20);

    Car& held = addCar(spawn, "small", 0, 300, 0);
    double before = level->time;
    for (int i = 0; i < 400; ++i) {
        // Speed and hold are set again before each update, since an update can change both: this
        // car has no held leader from which to take the hold.
        held.speed = 0;
        held.lightStop = true;
        held.update();
    }
    EXPECT_DOUBLE_EQ(level->time, before);
}

TEST_F(CarTest, RemovedCarIsLeftAloneByEveryOperation) {
    makeLevel();
    Spawn& spawn = addSpawn();
    Car& car = addCar(spawn, "small", 0, 0, 0);
    car.moveStop();
    auto sign = car.stopSign;
    // The copied pointer keeps the car alive after removeCar takes it out of the array; the calls
    // below need that, and the reference car can't be relied on for it.
    auto keep = spawn.carArray[0];
    Level::removeCar(spawn, 0);
    EXPECT_TRUE(spawn.carArray.empty());
    EXPECT_EQ(sign->parent(), nullptr);
    EXPECT_EQ(keep->graphics->parent(), nullptr);
    double x = keep->x(), speed = keep->speed;
    keep->update();
    keep->moveStop();
    keep->crash();
    keep->manCrash();
    keep->stopCrash();
    keep->speedAccelerate(2.5);
    keep->fastSpeedReducing();
    keep->speedReducing();
    keep->trafficatorOn(1);
    keep->smokeShadow();
    keep->starExp();
    keep->turnRight90();
    keep->turnLeft90();
    keep->turnLeftShort90();
    // Runs the tweens well ahead, so that one started by the calls above, or left over from the
    // stop sign, would show its effect in the checks.
    platform->tweens.update(1000);
    EXPECT_DOUBLE_EQ(keep->x(), x);
    EXPECT_DOUBLE_EQ(keep->speed, speed);
    EXPECT_FALSE(keep->carCrash);
    EXPECT_FALSE(keep->right90 || keep->left90 || keep->leftShort90 || keep->rightTrafficatorsVisible);
    EXPECT_TRUE(level->carSmokeArray.empty());
    EXPECT_EQ(bubbles("removeCar"), 0u);
    EXPECT_TRUE(host.sparkles.empty());
    EXPECT_EQ(level->carScreen->numChildren(), 0u);
}

}  // namespace
}  // namespace kolvaro::testing
