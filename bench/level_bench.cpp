#include <benchmark/benchmark.h>

#include "platform/Log.h"

#include <memory>

#include "level/Car.h"
#include "level/Helicopter.h"
#include "level/Level.h"
#include "level/LightSignal.h"
#include "level/Man.h"
#include "level/ManSpawn.h"
#include "level/Sewer.h"
#include "level/Spawn.h"
#include "levels/LevelData.h"
#include "support/TestDoubles.h"
#include "shell/Main.h"

using namespace kolvaro;

namespace {

struct Run {
    std::unique_ptr<Platform> platform = Platform::forTests();
    std::shared_ptr<Main> root = make<Main>(*platform);
    std::shared_ptr<Level> level;

    explicit Run(int n, bool buildMap = true) {
        const LevelDefinition& def = levelDefinition(n);
        root->progress.timeArray[static_cast<size_t>(n)] = buildMap ? def.time : 1e9;
        root->progress.levelArray[static_cast<size_t>(n - 1)] = def.level;
        root->progress.layerArray[static_cast<size_t>(n - 1)] = def.layer;
        level = std::make_shared<Level>(root->levelHost(), n, "start", buildMap);
        level->finishPictures();  // the root's frames are not run here
        level->showButtons();
    }
    void step() {
        static_cast<ManualClock&>(*platform->clock).advance(1000.0 / 60);
        level->update();
        platform->tweens.update(1000.0 / 60);
    }
    size_t cars() const {
        size_t n = 0;
        for (auto& s : level->spawnArray) n += s->carArray.size();
        return n;
    }
};

// The level with the most car entry points among those that pass the test, or 0.
template <class Test>
int busiestLevelWhere(Test test) {
    int pick = 0;
    size_t most = 0;
    for (int n = 1; n <= kLevelCount; ++n) {
        Run run(n);
        if (test(*run.level) && run.level->spawnArray.size() > most) {
            most = run.level->spawnArray.size();
            pick = n;
        }
    }
    return pick;
}

// The level with the most entry points.
int busiestLevel() {
    static int best = busiestLevelWhere([](const Level&) { return true; });
    return best;
}

// One level step on the busiest level, in full traffic (after 20 s of play).
void BM_LevelStepBusiest(benchmark::State& state) {
    const int n = busiestLevel();
    Run run(n);
    for (int i = 0; i < 1200; ++i) run.step();
    for (auto _ : state) {
        run.step();
        if (run.level->levelGameOver) {
            state.PauseTiming();
            run.level->playAgain();
            state.ResumeTiming();
        }
    }
    state.counters["level"] = n;
    state.counters["cars"] = static_cast<double>(run.cars());
}
BENCHMARK(BM_LevelStepBusiest)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The busiest level whose map has every kind of actor: traffic lights, manholes,
// pedestrian entry points and the helicopter.
int busiestLevelWithEveryActor() {
    static int best = busiestLevelWhere([](const Level& l) {
        return !l.lightArray.empty() && !l.sewerArray.empty() && !l.manSpawnArray.empty() && l.heliReady;
    });
    return best;
}

// One level step on that level in full traffic, with every actor at work: after 20 s of
// play one manhole is opened, and a helicopter is always in the air.
void BM_LevelStepEveryActor(benchmark::State& state) {
    const int n = busiestLevelWithEveryActor();
    if (n == 0) {
        state.SkipWithError("no level has every kind of actor");
        return;
    }
    Run run(n);
    Level& level = *run.level;
    for (int i = 0; i < 1200; ++i) run.step();
    Sewer& manhole = *level.sewerArray.front();
    manhole.sewerTimer = manhole.sewerTime - 1;
    manhole.occupied = false;
    size_t men = 0, steps = 0;
    for (auto _ : state) {
        if (level.heliArray.empty()) level.heliCounter = 1499;
        run.step();
        for (auto& entry : level.manSpawnArray) men += entry->manArray.size();
        ++steps;
        if (level.levelGameOver) {
            state.PauseTiming();
            level.playAgain();
            state.ResumeTiming();
        }
    }
    state.counters["level"] = n;
    state.counters["cars"] = static_cast<double>(run.cars());
    state.counters["lights"] = static_cast<double>(level.lightArray.size());
    state.counters["manholes"] = static_cast<double>(level.sewerArray.size());
    state.counters["pedestrians"] = steps ? static_cast<double>(men) / static_cast<double>(steps) : 0;
    state.counters["helicopters"] = static_cast<double>(level.heliArray.size());
}
BENCHMARK(BM_LevelStepEveryActor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A whole 90 s run (5400 steps) of the busiest level, headless and without rendering.
void BM_WholeRunBusiest(benchmark::State& state) {
    const int n = busiestLevel();
    for (auto _ : state) {
        state.PauseTiming();
        Run run(n);
        state.ResumeTiming();
        for (int i = 0; i < 5400; ++i) run.step();
        benchmark::DoNotOptimize(run.level->time);
    }
    state.SetItemsProcessed(state.iterations() * 5400);  // steps per second
    state.counters["level"] = n;
}
BENCHMARK(BM_WholeRunBusiest)->Unit(benchmark::kMillisecond);

// A synthetic crowd: 40 entry points with five cars each, all on screen, in
// lanes 57 px apart driving both ways, 45 px apart along a lane; put back in
// place every 100 steps.
void BM_LevelStepCrowd200(benchmark::State& state) {
    Run run(20, false);
    Level& level = *run.level;
    level.maxSpeed = 1.6;
    for (int row = 0; row < 10; ++row) {
        for (int group = 0; group < 4; ++group) {
            auto spawn = std::make_shared<Spawn>(run.root->levelHost(), level, -2000, -2000, 0, 0);
            spawn->delay = 1e12;
            level.spawnArray.push_back(spawn);
        }
    }
    auto place = [&] {
        for (size_t s = 0; s < level.spawnArray.size(); ++s) {
            const int row = static_cast<int>(s / 4), group = static_cast<int>(s % 4);
            auto& spawn = *level.spawnArray[s];
            for (int k = 0; k < 5; ++k) {
                if (spawn.carArray.size() <= static_cast<size_t>(k)) {
                    auto car = std::make_shared<Car>(run.root->levelHost(), level, spawn, "small");
                    level.carScreen->addChild(car->graphics);
                    spawn.carArray.push_back(car);
                }
                Car& car = *spawn.carArray[static_cast<size_t>(k)];
                const int column = group * 5 + (row % 2 ? 4 - k : k);
                car.graphics->x = -427.5 + 45.0 * column;
                car.graphics->y = -256 + 57.0 * row;
                car.setHeading(row % 2 ? 180 : 0);
                car.speed = 1.6;
                car.go = true;
                car.carCrash = false;
            }
        }
    };
    place();
    int sincePlaced = 0;
    for (auto _ : state) {
        run.step();
        if (++sincePlaced == 100) {
            state.PauseTiming();
            place();
            sincePlaced = 0;
            state.ResumeTiming();
        }
    }
    state.counters["cars"] = static_cast<double>(run.cars());
}
BENCHMARK(BM_LevelStepCrowd200)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
