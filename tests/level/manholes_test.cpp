#include "LevelFixture.h"
#include "level/Sewer.h"
#include "platform/Log.h"

namespace kolvaro::testing {
namespace {

class Manholes : public LevelFixture {
protected:
    // A manhole at (0, 0) whose first opening time comes from the draw u.
    Sewer& manhole(int levelNumber, double u) {
        makeLevel(levelNumber);
        setRandom({u});
        auto s = std::make_shared<Sewer>(*level, host);
        s->graphics->x = s->graphics->y = 0;
        level->carScreen->addChild(s->graphics);
        level->sewerArray.push_back(s);
        return *s;
    }
    void stepManhole(Sewer& s, int n) {
        for (int i = 0; i < n; ++i) s.update();
    }
    // Steps until it has opened and shows its last picture; returns the steps taken.
    int stepUntilOpen(Sewer& s) {
        int n = 0;
        while (!s.sewerOpen && n < 5000) {
            s.update();
            ++n;
        }
        return n;
    }
};

TEST_F(Manholes, OpeningTimesByLevel) {
    struct Case {
        int levelNumber;
        double u;
        int time;
    } cases[] = {{1, 0, 120}, {10, 0.9999, 359}, {10, 0.5, 240}, {11, 0, 1000}, {48, 0.9999, 1999}};
    for (const Case& c : cases) {
        Sewer& s = manhole(c.levelNumber, c.u);
        EXPECT_EQ(s.sewerTime, c.time) << "level " << c.levelNumber;
        EXPECT_TRUE(level->repairFlag);
        stepManhole(s, c.time - 1);
        EXPECT_EQ(s.graphics->currentFrame(), 1) << "level " << c.levelNumber;
        s.update();
        EXPECT_EQ(s.graphics->currentFrame(), 2) << "level " << c.levelNumber;
    }
}

// The opening plays one picture per step; from the second-to-last picture it is open,
// with the repair ring (frame 8 with the one-tap booster), the sound and smoke.
TEST_F(Manholes, OpensPictureByPictureThenSmokes) {
    for (bool booster : {false, true}) {
        Sewer& s = manhole(12, 0);
        level->repairFactor = booster;
        sound().calls.clear();
        stepManhole(s, 1000);
        EXPECT_EQ(sounds("SewerSound"), 1u);
        const int last = s.graphics->totalFrames();
        ASSERT_GE(last, 3);
        for (int frame = 3; frame <= last - 1; ++frame) {
            s.update();
            EXPECT_EQ(s.graphics->currentFrame(), frame);
            EXPECT_FALSE(s.sewerOpen);
        }
        s.update();
        EXPECT_EQ(s.graphics->currentFrame(), last);
        EXPECT_TRUE(s.sewerOpen);
        EXPECT_EQ(s.sectorRing->parent(), level->graphics.get());
        EXPECT_EQ(s.sectorRing->currentFrame(), booster ? 8 : 1);
        // A puff every fifth step while open.
        const size_t puffs = level->carSmokeArray.size();
        stepManhole(s, 20);
        EXPECT_EQ(level->carSmokeArray.size() - puffs, 4u);
        EXPECT_EQ(level->carSmokeArray.back()->scaleX, 1.5);
        // A new opening time was drawn for the next time (levels from 11).
        EXPECT_EQ(s.sewerTime, 1000);
    }
}

// Any moving car close to the closed manhole keeps it shut, not only the car that
// stepped last; the due opening waits and comes in the first step it is clear.
TEST_F(Manholes, WaitsUnderAnyCloseCarThenOpens) {
    Sewer& s = manhole(5, 0);  // opens at step 120
    Spawn& spawn = addSpawn();
    Car& near = addCar(spawn, "small", -99, 0, 0);
    near.go = false;
    near.speed = 0;
    Car& far = addCar(spawn, "small", -300, 250, 180);  // steps after the near one
    far.go = false;
    far.speed = 0;
    auto meetBoth = [&] {
        s.meetCar(near, near.x(), near.y(), 1, 0);
        s.meetCar(far, far.x(), far.y(), -1, 0);
    };
    near.go = true;  // driving, held in place by the test
    near.speed = 1.6;
    Log::startCapture();
    for (int i = 0; i < 620; ++i) {
        meetBoth();
        s.update();
    }
    EXPECT_EQ(s.sewerTimer, 620);
    EXPECT_EQ(s.graphics->currentFrame(), 1) << "a moving car is still close";
    EXPECT_FALSE(s.occupied) << "cleared after the manhole's step";
    EXPECT_FALSE(Log::capturedContains("SEWER OPEN"));
    near.graphics->x = -100;
    meetBoth();
    s.update();
    EXPECT_EQ(s.graphics->currentFrame(), 2);
    EXPECT_TRUE(Log::capturedContains("SEWER OPEN"));
    Log::stopCapture();

    s.restart();
    EXPECT_EQ(s.sewerTime, 240);
    EXPECT_EQ(stepUntilOpen(s), 240 + s.graphics->totalFrames() - 2);
}

// Only a moving car holds the manhole shut: a wreck, a stopped car or one standing
// in a queue beside it (a jam behind a wreck) does not, nor a car 100 px away.
TEST_F(Manholes, WhichCarsHoldItShut) {
    struct Case {
        const char* what;
        bool go, crash;
        double speed, x, y;
        bool holds;
    } cases[] = {
        {"moving, close", true, false, 1.6, -99, 99, true},
        {"moving slowly", true, false, 0.05, -60, 0, true},
        {"moving, 100 px along x", true, false, 1.6, -100, 0, false},
        {"moving, 100 px along y", true, false, 1.6, 0, 100, false},
        {"standing in a queue", true, false, 0, -60, 0, false},
        {"stopped", false, false, 0, -60, 0, false},
        {"wreck, spinning", false, true, -0.5, -60, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sewer& s = manhole(12, 0);  // due at step 1000
        Car& car = addCar(addSpawn(), "small", c.x, c.y, 0);
        car.go = c.go;
        car.carCrash = c.crash;
        car.speed = c.speed;
        for (int i = 0; i < 1000; ++i) {
            s.meetCar(car, c.x, c.y, 1, 0);
            s.update();
        }
        EXPECT_EQ(s.graphics->currentFrame(), c.holds ? 1 : 2);
    }
}

// Five taps cost 10 each and leave it open with the ring on frame 6; the sixth closes it.
// With the booster one tap closes it for nothing. Only an open manhole takes taps.
TEST_F(Manholes, RepairTaps) {
    for (bool booster : {false, true}) {
        SCOPED_TRACE(booster ? "booster" : "no booster");
        Sewer& s = manhole(12, 0);
        level->time = 500;
        level->repairFactor = booster;
        stepManhole(s, 1000);
        EXPECT_FALSE(s.hitBy(0, 0)) << "still opening";
        stepUntilOpen(s);
        EXPECT_TRUE(s.hitBy(39.9, -39.9));
        EXPECT_FALSE(s.hitBy(40, 0));
        EXPECT_FALSE(s.hitBy(0, -40));
        const int taps = booster ? 1 : 6;
        for (int tap = 1; tap < taps; ++tap) {
            s.repairTap();
            EXPECT_TRUE(s.sewerOpen);
            EXPECT_EQ(s.sectorRing->currentFrame(), tap + 1);
            EXPECT_EQ(s.sectorRing->scaleX, 0.5);
        }
        s.repairTap();
        EXPECT_FALSE(s.sewerOpen);
        EXPECT_EQ(s.graphics->currentFrame(), 1);
        EXPECT_EQ(s.sewerTimer, 0);
        EXPECT_EQ(s.sectorRing->parent(), nullptr);
        EXPECT_DOUBLE_EQ(level->time, booster ? 500 : 440);
        EXPECT_EQ(sounds("ClickSound"), static_cast<size_t>(taps));
        sound().calls.clear();
        // Repaired early, it opens again at its new time, counted from the repair.
        EXPECT_EQ(stepUntilOpen(s), 1000 + s.graphics->totalFrames() - 2);
    }
}

// On levels 1 to 10 a repaired manhole does not open again in that attempt.
TEST_F(Manholes, EarlyLevelsOpenOncePerAttempt) {
    Sewer& s = manhole(3, 0);
    stepUntilOpen(s);
    for (int tap = 0; tap < 6; ++tap) s.repairTap();
    ASSERT_FALSE(s.sewerOpen);
    stepManhole(s, 5000);
    EXPECT_EQ(s.graphics->currentFrame(), 1);
}

}  // namespace
}  // namespace kolvaro::testing
