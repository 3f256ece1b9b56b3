// A frame of the pre-level window's draw stage while all three reels spin: the
// frame step (the reels and their strips) and the drawing of the screen, on the
// software renderer, over the level the window sits on: level 11, the first with
// the draw, and level 24, the map that draws the most. Most of the time is the
// level and the backdrop beneath the window; the window with its reels adds little.
#include <benchmark/benchmark.h>

#include <memory>

#include "net/ServerConnect.h"
#include "platform/Log.h"
#include "shell/Main.h"
#include "support/TestDoubles.h"
#include "ui/ChooseBoosterWindow.h"

using namespace kolvaro;

namespace {

// The game with level 24's pre-level window on its draw stage, logged in so that
// every reel can be paid for; the server's answers are handed in directly.
struct DrawStage {
    std::unique_ptr<Platform> platform = Platform::forTests(960, 640);
    std::shared_ptr<Main> root = std::make_shared<Main>(*platform);

    explicit DrawStage(int level) {
        platform->stage->addChild(root);
        platform->stage->fitToCanvas(*root);
        root->start();
        frame();  // the text file arrives
        root->removeMainMenu();
        root->addLevel(level, "start");
        for (int i = 0; i < 60; ++i) frame();  // the window slides in
        tap("startButton");                     // Next: the draw stage
        for (int i = 0; i < 20; ++i) frame();
        ServerSession::login = true;
    }
    ~DrawStage() {
        ServerSession::login = false;
        ServerSession::checkConnect.clear();
        root->deleteFbWindow();
        root->removeLevel();
        platform->stage->removeChildren();
    }
    ChooseBoosterWindow& window() { return *root->open.chooseBoosterWindow; }
    void tap(const std::string& child) {
        Point p = window().graphics->clip(child)->localToGlobal({0, 0});
        platform->stage->pointer(PointerType::Press, p);
        platform->stage->pointer(PointerType::Release, p);
    }
    // Every reel that stands is paid for and starts again.
    void keepSpinning() {
        for (int tier = 0; tier < 3; ++tier) {
            if (window().reel(static_cast<BoosterTier>(tier)).spinning()) continue;
            tap("button_0" + std::to_string(tier + 1));
            root->services.serverConnect->emit({ServerEvent::PURCHASE_RESULT, {{"success", true}, {"currentMoney", 1000}}});
        }
        ServerSession::checkConnect.clear();  // no answer is late: the frames here take no wall time
    }
    void frame() {
        static_cast<ManualClock&>(*platform->clock).advance(1000.0 / 60);
        platform->events.runPending();
        platform->app.frame();
        platform->tweens.update(1000.0 / 60);
    }
};

// Time per frame in milliseconds; arguments: the level, the band threads.
void BM_PreLevelDrawFrame(benchmark::State& state) {
    DrawStage game(static_cast<int>(state.range(0)));
    game.platform->renderer->setBandThreads(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        game.keepSpinning();
        state.ResumeTiming();
        game.frame();
        game.platform->renderer->renderFrame(*game.platform->stage);
    }
}
BENCHMARK(BM_PreLevelDrawFrame)->Args({11, 1})->Args({11, 4})->Args({24, 1})->Args({24, 4})->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
