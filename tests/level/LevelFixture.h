#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/Car.h"
#include "level/Level.h"
#include "level/Spawn.h"
#include "levels/LevelData.h"
#include "TestLevelHost.h"
#include "support/TestDoubles.h"

namespace kolvaro::testing {

// The platform's random source for level tests. The host, the level and every
// car hold a reference to it, so a test changes what it draws (setRandom) but
// never replaces the object.
class SwitchableRandom : public Random {
public:
    explicit SwitchableRandom(std::unique_ptr<Random> first) : source_(std::move(first)) {}
    double next() override { return source_->next(); }
    void use(std::unique_ptr<Random> source) { source_ = std::move(source); }

private:
    std::unique_ptr<Random> source_;
};

inline std::unique_ptr<Platform> platformWithSwitchableRandom() {
    auto p = Platform::forTests();
    p->random = std::make_unique<SwitchableRandom>(std::move(p->random));
    return p;
}

// A test host and a level on a map laid out by hand (no map builder), with a manual
// clock and a random source the test may script.
class LevelFixture : public ::testing::Test {
protected:
    std::unique_ptr<Platform> platform = platformWithSwitchableRandom();
    LevelTestState state;
    TestLevelHost host{*platform, state};
    std::shared_ptr<Level> level;

    ManualClock& clock() { return static_cast<ManualClock&>(*platform->clock); }
    RecordingSound& sound() { return static_cast<RecordingSound&>(*platform->sound); }
    void setRandom(std::vector<double> values) {
        static_cast<SwitchableRandom&>(*platform->random).use(std::make_unique<ScriptedRandom>(std::move(values)));
    }

    // A level on an empty map; the clock has a long time limit.
    void makeLevel(int number = 20, double fps = 1, bool buildMap = false) {
        state.progress.timeArray[static_cast<size_t>(number)] = 60 * 600;
        state.frame.fpsFactor = fps;
        level = std::make_shared<Level>(host, number, "start", buildMap);
        level->fpsFactor = fps;
        level->maxSpeed = 1.6 * fps;
        level->levelReady = true;
    }

    // An entry point that never sends a car by itself.
    Spawn& addSpawn(double x = -2000, double y = -2000, double heading = 0, int type = 0) {
        auto spawn = std::make_shared<Spawn>(host, *level, x, y, heading, type);
        spawn->delay = 1e12;
        level->spawnArray.push_back(spawn);
        return *spawn;
    }

    // A car of the entry point at (x, y) with the heading, at full speed.
    Car& addCar(Spawn& spawn, const std::string& type, double x, double y, double heading) {
        auto car = std::make_shared<Car>(host, *level, spawn, type);
        car->graphics->x = x;
        car->graphics->y = y;
        car->setHeading(heading);
        level->carScreen->addChild(car->graphics);
        spawn.carArray.push_back(car);
        return *car;
    }

    // One level step after one frame of the given length.
    void step(int n = 1, double frameMs = 1000.0 / 60) {
        for (int i = 0; i < n; ++i) {
            clock().advance(frameMs);
            level->update();
        }
    }

    size_t bubbles(const std::string& label) const {
        size_t n = 0;
        for (auto& b : level->tutorialBubblesArray) n += b->name == label;
        return n;
    }

    size_t sounds(const std::string& stem) { return sound().played(stem); }
};

}  // namespace kolvaro::testing
