// A whole frame of play, the root's step and the software renderer's drawing, as
// the desktop program runs it: the level with its top bar, hint bubbles, score
// popups and touch layer.
#include <benchmark/benchmark.h>

#include <memory>

#include "level/Level.h"
#include "level/ManSpawn.h"
#include "level/Spawn.h"
#include "levels/LevelData.h"
#include "platform/Log.h"
#include "platform/MediaSession.h"
#include "shell/Main.h"
#include "support/TestDoubles.h"

using namespace kolvaro;

namespace {

struct Game {
    std::unique_ptr<Platform> platform = Platform::forTests(960, 640);
    std::shared_ptr<Main> root = make<Main>(*platform);

    Game() {
        platform->stage->addChild(root);
        platform->stage->fitToCanvas(*root);
        root->start();
        step();  // the text file arrives
    }
    void open(int n) {
        root->addLevel(n, "start");
        root->level->showButtons();
    }
    void step() {
        const double ms = 1000.0 / 60;
        static_cast<ManualClock&>(*platform->clock).advance(ms);
        platform->events.runPending();
        platform->app.frame();
        platform->tweens.update(ms);
    }
    void frame() {
        step();
        platform->renderer->renderFrame(*platform->stage);
    }
};

// The level with the most car and pedestrian entry points together.
int busiestLevel() {
    Game game;
    int pick = 1;
    size_t most = 0;
    for (int n = 1; n <= kLevelCount; ++n) {
        game.open(n);
        const size_t actors = game.root->level->spawnArray.size() + game.root->level->manSpawnArray.size();
        if (actors > most) {
            most = actors;
            pick = n;
        }
        game.root->removeLevel();
    }
    return pick;
}

// Step and render of one frame in full traffic (after 20 s of play); a tap on the
// map every second adds its popups and hints as a player would.
void BM_FrameBusiest(benchmark::State& state) {
    static const int n = busiestLevel();
    Game game;
    game.open(n);
    for (int i = 0; i < 1200; ++i) game.step();
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 60 == 0) game.root->level->levelTouch(480, 392, 480, 392);
        game.frame();
        if (game.root->level->levelGameOver) {
            state.PauseTiming();
            game.root->level->playAgain();
            state.ResumeTiming();
        }
    }
    state.counters["level"] = n;
}
// Wall time: the renderer draws its bands in parallel. The target is 4 ms a frame.
BENCHMARK(BM_FrameBusiest)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    auto media = MediaSession::start(MediaSession::Drivers::Dummy);
    Log::setEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
