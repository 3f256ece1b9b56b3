// Frames of a real level: the level step and the drawing of the screen, on
// 1, 2, 4 and 8 band threads, at 960 x 640 and at a phone's 2400 x 1080; a frame
// while the map shakes; the result window's star fall; a whole run, and the
// memory of a run on a phone's screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "app/PlatformSetup.h"
#include "PeakMemory.h"
#include "level/Level.h"
#include "platform/Log.h"
#include "shell/Main.h"
#include "shell/ScreenArt.h"
#include "support/TestDoubles.h"

using namespace kolvaro;

namespace {

// The level that draws the most: 15 cars and about 100 pictures a frame, with
// every full-screen layer a level has.
constexpr int kBusiestLevel = 24;

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The game on the title screen, then the level in play for `warmFrames` frames.
struct Game {
    std::unique_ptr<Platform> platform;
    std::shared_ptr<Main> root;
    int level;

    // `throughMap`: the level map shows for a second before the level opens, as when a player taps it.
    explicit Game(int level, int warmFrames = 1200, int width = 960, int height = 640, bool throughMap = false)
        : platform(Platform::forTests(width, height, artScaleFor(width, height))),
          root(std::make_shared<Main>(*platform)),
          level(level) {
        // What the splash's worker makes in the program: the art of the title, the map and the windows.
        platform->art->load(ScreenArt::startUpArt(*platform->art));
        platform->stage->addChild(root);
        platform->stage->fitToCanvas(*root);
        root->start();
        frame();  // the text file arrives
        if (throughMap) showMap();
        play(warmFrames);
    }
    void showMap() {
        root->removeMainMenu();
        root->addLevelMenu(0, 1);
        for (int i = 0; i < 60; ++i) {
            frame();
            render();
        }
        root->removeLevelMenu();
    }
    // As the program opens a level: the title goes first.
    void play(int warmFrames) {
        root->removeMainMenu();
        root->addLevel(level, "start");
        root->startPlayAtOnce();
        for (int i = 0; i < warmFrames; ++i) frame();
    }
    // The level in play again from its start, once its clock has run out.
    void keepPlaying(benchmark::State& state) {
        if (!root->open.level->levelGameOver) return;
        state.PauseTiming();
        root->removeLevel();
        play(1200);
        state.ResumeTiming();
    }
    ~Game() {
        root->removeLevel();
        platform->stage->removeChildren();
    }
    void frame() {
        static_cast<ManualClock&>(*platform->clock).advance(1000.0 / 60);
        platform->events.runPending();
        platform->app.frame();
        platform->tweens.update(1000.0 / 60);
    }
    void render() { platform->renderer->renderFrame(*platform->stage); }
};

double wallMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Per-frame counters, in milliseconds (plain numbers: the names carry the unit):
// wall time, and the CPU of every thread (the band threads' too).
struct PerFrame {
    double cpu0 = cpuMs(), wall0 = wallMs();
    uint64_t draws0;
    explicit PerFrame(const Game& game) : draws0(game.platform->renderer->drawCalls()) {}
    void report(benchmark::State& state, const Game& game) const {
        double n = double(state.iterations());
        state.counters["wall_ms_per_frame"] = (wallMs() - wall0) / n;
        state.counters["cpu_ms_per_frame_all_threads"] = (cpuMs() - cpu0) / n;
        state.counters["draws_per_frame"] = double(game.platform->renderer->drawCalls() - draws0) / n;
        // What the tiles of the large pictures hold, resampled into screen pixels.
        state.counters["prepared_MB"] = double(game.platform->renderer->preparedPixels()) * 4 / (1024 * 1024);
    }
};

// The busiest normal frame: one step of the level and the screen drawn
// (arguments: the screen's width and height, the band threads).
void BM_BusiestFrame(benchmark::State& state) {
    Game game(kBusiestLevel, 1200, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    game.platform->renderer->setBandThreads(static_cast<int>(state.range(2)));
    for (int i = 0; i < 2; ++i) game.render();  // the large pictures prepared
    PerFrame counters(game);
    for (auto _ : state) {
        game.keepPlaying(state);
        game.frame();
        game.render();
    }
    counters.report(state, game);
}
BENCHMARK(BM_BusiestFrame)
    ->Args({960, 640, 1})->Args({960, 640, 2})->Args({960, 640, 4})->Args({960, 640, 8})
    ->Args({2400, 1080, 1})->Args({2400, 1080, 4})
    ->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3)->ReportAggregatesOnly(true);

// A level opening on a phone's 2400 x 1080 screen, as from the level map: the level before
// it taken down, the new one built behind its pre-level window, frames stepped and drawn
// until its pictures are made, then Start and the first frame of play. worst_ms is the
// longest of those frames, frames their number.
void BM_LevelOpening(benchmark::State& state) {
    Game game(kBusiestLevel, 60, 2400, 1080, true);
    game.render();
    double worst = 0, frames = 0;
    auto timed = [&](auto&& work) {
        const double t0 = wallMs();
        work();
        game.frame();
        game.render();
        worst = std::max(worst, wallMs() - t0);
        ++frames;
    };
    for (auto _ : state) {
        timed([&] {
            game.root->removeLevel();
            game.root->addLevel(kBusiestLevel, "start");
        });
        while (game.root->open.level->mapPictures) timed([] {});
        timed([&] { game.root->startPlayAtOnce(); });
    }
    state.counters["worst_ms"] = worst;
    state.counters["frames"] = frames / double(state.iterations());
}
BENCHMARK(BM_LevelOpening)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

// The result window of a won level, reached as in play: the clock runs out
// over the target, the cars are cleared, the window slides in and its stars
// fall, frame by frame, each frame stepped and drawn; p95_ms is the 95th
// percentile of those frames' wall time, max_ms the longest.
void BM_StarFallFrame(benchmark::State& state) {
    constexpr int kFrames = 300;
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        Game game(kBusiestLevel, 600);
        game.platform->renderer->setBandThreads(static_cast<int>(state.range(0)));
        game.root->open.level->setScore(1e6);
        game.root->open.level->levelTimer = 1;
        for (int i = 0; i < 60 * 60 && !game.root->open.levelWindow; ++i) game.frame();
        if (!game.root->open.levelWindow) state.SkipWithError("no result window");
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) {
            double t0 = wallMs();
            game.frame();
            game.render();
            times.push_back(wallMs() - t0);
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["p95_ms"] = times.empty() ? 0 : times[times.size() * 95 / 100];
    state.counters["max_ms"] = times.empty() ? 0 : times.back();
}
BENCHMARK(BM_StarFallFrame)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

// A frame while the map shakes after a crash.
void BM_ShakeFrame(benchmark::State& state) {
    Game game(kBusiestLevel);
    game.platform->renderer->setBandThreads(static_cast<int>(state.range(0)));
    PerFrame counters(game);
    for (auto _ : state) {
        game.keepPlaying(state);
        game.root->open.level->quakeTimer = 10;
        game.frame();
        game.render();
    }
    counters.report(state, game);
}
BENCHMARK(BM_ShakeFrame)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3)->ReportAggregatesOnly(true);

// A whole run of the level from its start, frame by frame (not drawn): the
// longest frame step (the level step and the open screens) and the share of
// steps over 1 ms.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

void BM_WholeRunSteps(benchmark::State& state) {
    // Wall time includes the moments the machine gives the thread to others; the
    // thread's CPU time is the step's own work.
    double worstWall = 0, worstCpu = 0, overWall = 0, overCpu = 0, steps = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::resetPeakMemory();
        auto game = std::make_unique<Game>(kBusiestLevel, 0);
        Level& level = *game->root->open.level;
        state.ResumeTiming();
        for (int i = 0; i < 60 * 100 && !level.levelGameOver; ++i) {
            static_cast<ManualClock&>(*game->platform->clock).advance(1000.0 / 60);
            game->platform->events.runPending();
            double wall0 = wallMs(), cpu0 = threadCpuMs();
            game->platform->app.frame();
            double wall = wallMs() - wall0, cpu = threadCpuMs() - cpu0;
            game->platform->tweens.update(1000.0 / 60);
            worstWall = std::max(worstWall, wall);
            worstCpu = std::max(worstCpu, cpu);
            overWall += wall > 1.0;
            overCpu += cpu > 1.0;
            ++steps;
            if (std::getenv("KOLVARO_BENCH_TRACE") && wall > 1.0)
                std::fprintf(stderr, "step %d: %.2f ms wall, %.2f ms CPU\n", i, wall, cpu);
        }
        state.PauseTiming();
        peak = std::max(peak, bench::peakMemoryMb());
        game.reset();
        state.ResumeTiming();
    }
    state.counters["max_step_wall_ms"] = worstWall;
    state.counters["max_step_cpu_ms"] = worstCpu;
    state.counters["share_over_1ms_wall"] = overWall / std::max(1.0, steps);
    state.counters["share_over_1ms_cpu"] = overCpu / std::max(1.0, steps);
    state.counters["steps"] = steps / double(state.iterations());
    // The process's resident peak from the game's start through the whole run.
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_WholeRunSteps)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Level 24 on a phone's 2400 x 1080 screen from a fresh start: the title, the level
// map, then 600 frames of play stepped and drawn; peak_MB is the process's resident peak.
void BM_PhoneLevelRun(benchmark::State& state) {
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (double scale : {1.0, artScaleFor(2400, 1080)}) ArtLibrary(defaultAssetDir() + "/art", scale).clearCache();
        bench::resetPeakMemory();
        state.ResumeTiming();
        {
            Game game(kBusiestLevel, 0, 2400, 1080, true);
            for (int i = 0; i < 600; ++i) {
                game.frame();
                game.render();
            }
            peak = std::max(peak, bench::peakMemoryMb());
        }
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_PhoneLevelRun)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
