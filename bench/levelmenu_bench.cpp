// The level map: its opening (the 48 buttons baked into pictures, the dots, the
// sun and the arrow), and a frame of the map while the strip is dragged, drawn
// by the software renderer. Targets: opening under 50 ms, a dragged frame under 4 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/PlatformSetup.h"
#include "platform/Log.h"
#include "shell/Main.h"
#include "support/TestDoubles.h"
#include "ui/LevelMenu.h"
#include "ui/LevelStrip.h"

using namespace kolvaro;

namespace {

// The game past its title screen, its art loaded, with 30 levels completed so that
// the strip drags and most buttons show stars.
struct Game {
    std::unique_ptr<Platform> platform;
    std::shared_ptr<Main> root;

    Game(int width, int height) : platform(Platform::forTests(width, height, artScaleFor(width, height))) {
        root = std::make_shared<Main>(*platform);
        platform->stage->addChild(root);
        platform->stage->fitToCanvas(*root);
        root->start();
        frame();  // the text file arrives; the title screen opens
        root->removeMainMenu();
        for (int i = 1; i <= 30; ++i) root->progress.starsArray[static_cast<size_t>(i)] = 3 + i % 3;
        root->addLevelMenu(1, 20);  // the art is parsed once, as the game's first opening does
        root->removeLevelMenu();
        frame();
    }
    ~Game() { platform->stage->removeChildren(); }
    void frame() {
        static_cast<ManualClock&>(*platform->clock).advance(1000.0 / 60);
        platform->events.runPending();
        platform->app.frame();
        platform->tweens.update(1000.0 / 60);
    }
    void pointer(PointerType type, double x, double y) {
        platform->stage->pointer(type, root->localToGlobal({x, y}));
    }
};

double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The level map's opening, then the frames in which its strip bakes the level buttons:
// the time is the opening's, worst_ms the longest of the opening and those frames.
void BM_OpenLevelMap(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    constexpr int kBakeFrames = (LevelStrip::kLevels + LevelStrip::kBakesPerFrame - 1) / LevelStrip::kBakesPerFrame;
    double worst = 0;
    for (auto _ : state) {
        const double opened = wallMs();
        game.root->addLevelMenu(1, 20);
        worst = std::max(worst, wallMs() - opened);
        state.PauseTiming();
        for (int i = 0; i < kBakeFrames; ++i) {
            const double begun = wallMs();
            game.frame();
            worst = std::max(worst, wallMs() - begun);
        }
        game.root->removeLevelMenu();
        game.frame();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_OpenLevelMap)->Args({960, 640})->Args({2400, 1080})->Unit(benchmark::kMillisecond)->MinTime(1.0);

// One frame while the finger drags the strip: a move, the frame step, the screen drawn
// (arguments: the screen's width and height, the band threads).
void BM_DraggedMapFrame(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    game.platform->renderer->setBandThreads(static_cast<int>(state.range(2)));
    game.root->addLevelMenu(1, 20);
    for (int i = 0; i < 30; ++i) game.frame();  // past the screen fade
    double x = 700, step = -4;
    game.pointer(PointerType::Press, x, 320);
    for (int i = 0; i < 2; ++i) game.platform->renderer->renderFrame(*game.platform->stage);
    for (auto _ : state) {
        x += step;
        if (x < 200 || x > 760) step = -step;
        game.pointer(PointerType::Move, x, 320);
        game.frame();
        game.platform->renderer->renderFrame(*game.platform->stage);
    }
    if (!game.root->open.levelMenu || !game.root->open.levelMenu->strip().held()) state.SkipWithError("the strip was not held");
}
BENCHMARK(BM_DraggedMapFrame)
    ->Args({960, 640, 1})
    ->Args({1136, 640, 1})
    ->Args({2400, 1080, 1})
    ->Args({2400, 1080, 4})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
