#include "LevelFixture.h"
#include "level/LightSignal.h"

namespace kolvaro::testing {
namespace {

class Lights : public LevelFixture {
protected:
    LightSignal& light(int number, double fps = 1, int angle = 0) {
        if (!level) makeLevel(20, fps);
        auto l = std::make_shared<LightSignal>(*level, angle, number);
        level->lightArray.push_back(l);
        return *l;
    }
    static int lamp(const LightSignal& l) { return l.graphics->clip("body")->currentFrame(); }
    // Whether the light holds a car standing with its front at the zone's centre.
    bool holds(LightSignal& l) {
        Spawn& spawn = addSpawn();
        double cx = l.graphics->x + 48 * std::cos(l.angle * M_PI / 180), cy = l.graphics->y + 48 * std::sin(l.angle * M_PI / 180);
        Car& car = addCar(spawn, "small", cx - 5, cy, 0);
        l.update();
        const bool held = car.speed < 1.6 * level->fpsFactor - 1e-9;
        level->spawnArray.pop_back();
        return held;
    }
};

// At a frame-time factor of 1 the timer moves one tick per step: lamp and stop zone by tick.
TEST_F(Lights, CycleTickByTickAtFactorOne) {
    LightSignal& l = light(1);
    EXPECT_EQ(lamp(l), 1);
    struct Row {
        int tick, lamp;
        bool zone;
    } rows[] = {
        {1, 1, false},    {399, 1, false},  {400, 4, false},  {411, 4, false},  {412, 1, false}, {425, 1, false},
        {426, 4, false},  {437, 4, false},  {438, 1, false},  {450, 4, false},  {462, 1, false}, {476, 4, false},
        {487, 4, false},  {488, 1, false},  {499, 1, false},  {500, 2, false},  {501, 2, true},  {599, 2, true},
        {600, 3, true},   {1099, 3, true},  {1100, 1, false}, {1101, 1, false},
    };
    int tick = 0;
    for (const Row& r : rows) {
        while (tick < r.tick - 1) {
            l.update();
            ++tick;
        }
        EXPECT_EQ(holds(l), r.zone) << "tick " << r.tick;
        ++tick;
        EXPECT_EQ(lamp(l), r.lamp) << "tick " << r.tick;
        EXPECT_EQ(l.timer, r.tick % 1100) << "tick " << r.tick;
    }
}

// At factor 3 the timer moves three ticks per step. Wherever it lands, the lamp is that
// of its range: never go while the zone holds cars, never stop or caution while it is off.
TEST_F(Lights, AtFactorThreeTheLampNeverShowsGoWhileTheZoneHolds) {
    for (int start : {0, 1, 2}) {
        SCOPED_TRACE("start " + std::to_string(start));
        level.reset();
        LightSignal& l = light(1, 3);
        l.timer = start;
        for (int step = 0; step < 800; ++step) {
            const bool zone = holds(l);
            EXPECT_EQ(zone, l.timer > 500);
            const int shown = lamp(l);
            if (zone) {
                EXPECT_TRUE(shown == 2 || shown == 3) << "tick " << l.timer;
            } else if (l.timer < 500) {
                EXPECT_TRUE(shown == 1 || shown == 4) << "tick " << l.timer;
            }
        }
    }
    // 499 + 3 skips tick 500: the lamp shows caution at once.
    level.reset();
    LightSignal& l = light(1, 3);
    l.timer = 499;
    EXPECT_TRUE(holds(l));
    EXPECT_EQ(l.timer, 502);
    EXPECT_EQ(lamp(l), 2);
    l.timer = 1098;
    l.update();
    EXPECT_EQ(l.timer, 0);
    EXPECT_EQ(lamp(l), 1);
}

TEST_F(Lights, TimerAdvancesByTheWholePartOfTheFactor) {
    struct Case {
        double fps;
        int32_t after10;
    } cases[] = {{1, 10}, {1.99, 10}, {2, 20}, {2.5, 20}, {3, 30}};
    for (const Case& c : cases) {
        level.reset();
        LightSignal& l = light(1, c.fps);
        for (int i = 0; i < 10; ++i) l.update();
        EXPECT_EQ(l.timer, c.after10) << c.fps;
    }
}

// Lights 1 and 2 built together: both hold only while light 1 is past tick 1000, neither at 500.
TEST_F(Lights, LightsOneAndTwoHoldInOppositePhases) {
    LightSignal& one = light(1);
    LightSignal& two = light(2);
    EXPECT_EQ(lamp(two), 3);
    EXPECT_EQ(two.timer, 600);
    for (int step = 0; step < 2200; ++step) {
        one.update();
        two.update();
        const bool a = one.timer > 500, b = two.timer > 500;
        EXPECT_EQ(a && b, one.timer > 1000) << "tick " << one.timer;
        if (one.timer == 500) { EXPECT_FALSE(a || b); }
    }
}

// The zone is the 52 px square one cell from the light along its angle, tested on the
// car's front point whatever its heading; a car the player stopped is braked but not
// marked as held by the light.
TEST_F(Lights, StopZoneTestsTheFrontPoint) {
    LightSignal& l = light(1, 1, 90);  // zone centred at (0, 48)
    l.timer = 700;
    struct Case {
        const char* type;
        double x, y, heading;
        bool go, held;
    } cases[] = {
        {"small", 0, 22 - 5, 90, true, true},    // front at the zone's top edge
        {"small", 0, 21.9 - 5, 90, true, false},
        {"big", 0, 22 - 40, 90, true, true},     // a big car's front is 40 px ahead
        {"big", 0, 22 - 39.9, 90, true, true},
        {"medium", 26 - 20, 48, 0, true, true},  // across the zone: still the front point
        {"medium", 26.1 - 20, 48, 0, true, false},
        {"small", 0, 40, 90, false, true},       // stopped by the player
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        level->spawnArray.clear();
        Car& car = addCar(addSpawn(), c.type, c.x, c.y, c.heading);
        car.go = c.go;
        l.timer = 700;
        l.update();
        EXPECT_EQ(car.speed < 1.6 - 1e-9, c.held);
        EXPECT_EQ(car.lightStop, c.held && c.go);
    }
}

// A held car at full speed stands still within four steps and drives off by itself once
// the zone is off.
TEST_F(Lights, HeldCarStopsAndStartsAgainByItself) {
    LightSignal& l = light(1);
    l.timer = 1000;
    Car& car = addCar(addSpawn(), "small", 10, 0, 0);  // front at 15, short of the zone
    for (int i = 0; i < 15; ++i) step();
    EXPECT_TRUE(car.lightStop);
    EXPECT_NEAR(car.speed, 0, 1e-9);
    const double stoppedAt = car.x();
    EXPECT_LT(stoppedAt + 5, 22 + 8) << "stands a few pixels into the square";
    for (int i = 0; i < 150; ++i) step();
    EXPECT_GT(car.x(), stoppedAt + 48);
    EXPECT_FALSE(car.lightStop);
}

}  // namespace
}  // namespace kolvaro::testing
