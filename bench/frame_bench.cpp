// Frames of a real level: the level step and the drawing of the screen, on
// 1, 2, 4 and 8 band threads; a frame while the map shakes; a whole run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "level/Level.h"
#include "platform/Log.h"
#include "platform/MediaSession.h"
#include "shell/Main.h"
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
    std::unique_ptr<Platform> platform = Platform::forTests(960, 640);
    std::shared_ptr<Main> root = std::make_shared<Main>(*platform);

    explicit Game(int level, int warmFrames = 1200) {
        platform->stage->addChild(root);
        platform->stage->fitToCanvas(*root);
        root->start();
        frame();  // the text file arrives
        root->addLevel(level, "start");
        root->level->showButtons();
        for (int i = 0; i < warmFrames; ++i) frame();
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

// Counters in milliseconds per frame: wall time, and CPU of every thread.
void perFrame(benchmark::State& state, double cpuSpent) {
    state.counters["cpu_ms_all_threads"] = cpuSpent / double(state.iterations());
    state.counters["wall_ms"] = benchmark::Counter(double(state.iterations()) / 1000.0,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The busiest normal frame: one step of the level and the screen drawn.
void BM_BusiestFrame(benchmark::State& state) {
    Game game(kBusiestLevel);
    game.platform->renderer->setBandThreads(static_cast<int>(state.range(0)));
    double cpu0 = cpuMs();
    for (auto _ : state) {
        game.frame();
        game.render();
        if (game.root->level->levelGameOver) state.SkipWithError("the level ended");
    }
    perFrame(state, cpuMs() - cpu0);
    state.counters["draws"] = double(game.platform->renderer->drawCalls());
}
BENCHMARK(BM_BusiestFrame)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3)->ReportAggregatesOnly(true);

// A frame while the map shakes after a crash.
void BM_ShakeFrame(benchmark::State& state) {
    Game game(kBusiestLevel);
    game.platform->renderer->setBandThreads(static_cast<int>(state.range(0)));
    double cpu0 = cpuMs();
    for (auto _ : state) {
        game.root->level->quakeTimer = 10;
        game.frame();
        game.render();
    }
    perFrame(state, cpuMs() - cpu0);
}
BENCHMARK(BM_ShakeFrame)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3)->ReportAggregatesOnly(true);

// A whole run of the level from its start, step by step (drawn every frame as
// in play): the longest level step and the share of steps over 1 ms.
void BM_WholeRunSteps(benchmark::State& state) {
    double worst = 0, over = 0, steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<Game>(kBusiestLevel, 0);
        Level& level = *game->root->level;
        state.ResumeTiming();
        for (int i = 0; i < 60 * 100 && !level.levelGameOver; ++i) {
            static_cast<ManualClock&>(*game->platform->clock).advance(1000.0 / 60);
            game->platform->events.runPending();
            timespec a{}, b{};
            clock_gettime(CLOCK_MONOTONIC, &a);
            game->platform->app.frame();
            clock_gettime(CLOCK_MONOTONIC, &b);
            game->platform->tweens.update(1000.0 / 60);
            double ms = (b.tv_sec - a.tv_sec) * 1000.0 + (b.tv_nsec - a.tv_nsec) / 1e6;
            worst = std::max(worst, ms);
            over += ms > 1.0;
            ++steps;
        }
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["max_step_ms"] = worst;
    state.counters["share_over_1ms"] = over / std::max(1.0, steps);
    state.counters["steps"] = steps / double(state.iterations());
}
BENCHMARK(BM_WholeRunSteps)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    Log::setEcho(false);
    auto media = MediaSession::start(MediaSession::Drivers::Dummy);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
