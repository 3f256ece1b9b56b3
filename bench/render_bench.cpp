// Rendering and art-loading costs with the software renderer.
#include <benchmark/benchmark.h>


#include <chrono>

#include "PeakMemory.h"
#include "platform/ArtLibrary.h"
#include "platform/Bitmap.h"
#include "support/TestDoubles.h"
#include "platform/TextField.h"

using namespace kolvaro;

// A 960 x 640 frame of 300 rotated, scaled, alpha-blended bitmaps and 20 text fields.
static void BM_RenderBusyStage(benchmark::State& state) {
    auto platform = Platform::forTests(960, 640);
    auto car = platform->art->create("CarMC");
    auto bmp = platform->renderer->snapshot(*car);
    for (int i = 0; i < 300; ++i) {
        auto b = std::make_shared<Bitmap>(bmp);
        b->x = (i * 37) % 960;
        b->y = (i * 53) % 640;
        b->rotation = (i * 17) % 360;
        b->scaleX = b->scaleY = 0.8 + (i % 5) * 0.1;
        b->alpha = 0.5 + (i % 2) * 0.5;
        platform->stage->addChild(b);
    }
    for (int i = 0; i < 20; ++i) {
        auto t = std::make_shared<TextField>(200, 30);
        t->fontSize = 18;
        t->setText("Score " + std::to_string(i * 1234));
        t->x = (i % 4) * 240;
        t->y = (i / 4) * 120;
        platform->stage->addChild(t);
    }
    platform->renderer->renderFrame(*platform->stage);  // text rasterised once
    for (auto _ : state) {
        platform->renderer->renderFrame(*platform->stage);
    }
    state.counters["frames"] = static_cast<double>(state.iterations());
}
BENCHMARK(BM_RenderBusyStage)->Unit(benchmark::kMillisecond)->ComputeStatistics("median", [](const std::vector<double>& v) {
    auto c = v;
    std::sort(c.begin(), c.end());
    return c[c.size() / 2];
})->Repetitions(5);

// Loading and rasterising every symbol of assets/art at a device scale.
static void BM_LoadAllArt(benchmark::State& state) {
    double scale = static_cast<double>(state.range(0));
    auto platform = Platform::forTests(64, 64, scale);
    auto names = platform->art->symbolNames();
    auto start = std::chrono::steady_clock::now();
    double peak = 0;
    for (auto _ : state) {
        ArtLibrary library(platform->art->artDir(), scale);
        library.clearCache();
        bench::resetPeakMemory();
        for (const auto& n : names) benchmark::DoNotOptimize(library.symbol(n));
        peak = std::max(peak, bench::peakMemoryMb());
    }
    ArtLibrary(platform->art->artDir(), scale).clearCache();  // the next scale's figure is its own
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["symbols"] = static_cast<double>(names.size());
    state.counters["wall_ms_per_symbol"] = ms / double(state.iterations() * names.size());
    // The process's resident peak while one load of all the art is held.
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_LoadAllArt)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);
