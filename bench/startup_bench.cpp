// Start-up: from the splash's first frame to the title screen, frame by frame,
// and the memory it takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>

#include <unistd.h>

#include "PeakMemory.h"
#include "app/Runtime.h"
#include "platform/DeviceId.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/Sound.h"
#include "platform/Storage.h"
#include "support/TestDoubles.h"

using namespace kolvaro;

namespace {

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One first start-up of the game on a fresh art cache and an empty data folder,
// the splash's frames run as the frame loop runs them, until the title screen is up. work_ms is the frames'
// own wall time (the frame loop's, the splash's start in the first), cpu_ms the CPU of every thread (the art
// worker's too), worst_frame_ms the longest frame.
void BM_StartUpToTitle(benchmark::State& state) {
    double worstFrame = 0, totalWork = 0, totalCpu = 0, peak = 0;
    int frames = 0;
    const auto dataDir = std::filesystem::temp_directory_path() / ("kolvaro-startup-bench-" + std::to_string(::getpid()));
    for (auto _ : state) {
        state.PauseTiming();
        auto platform = Platform::forTests(960, 640);
        // Sounds decode as in the program: the title's music plays in its first frame.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        platform->sound = std::make_unique<MixerSound>(platform->assetDir + "/sounds");
        // The files the first start writes go to a disk, as in the program.
        std::filesystem::remove_all(dataDir);
        platform->storage = std::make_unique<FileStorage>(dataDir.string(), platform->app);
        platform->deviceId = std::make_unique<StoredDeviceId>(*platform->storage, platform->events);
        platform->notifications = std::make_unique<FileNotifications>(*platform->storage);
        platform->art->clearCache();
        bench::resetPeakMemory();
        Log::startCapture();
        state.ResumeTiming();
        double cpu0 = cpuMs(), work = 0, worst = 0;
        Runtime runtime(*platform);
        double t0 = wallMs();
        runtime.start();
        // The first frame cannot show before the splash's start: its work counts in that frame.
        double carried = wallMs() - t0;
        int n = 0;
        for (; n < 400 && !Log::capturedContains("MAIN MENU"); ++n) {
            static_cast<ManualClock&>(*platform->clock).advance(1000.0 / 60);
            double f0 = wallMs();
            runtime.step(1000.0 / 60);
            double f = wallMs() - f0 + std::exchange(carried, 0.0);
            work += f;
            worst = std::max(worst, f);
            // Frames come at 60 a second, as in a window: the worker has the rest of each.
            if (f < 1000.0 / 60) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(1000.0 / 60 - f));
        }
        totalCpu += cpuMs() - cpu0;
        state.PauseTiming();
        peak = std::max(peak, bench::peakMemoryMb());
        Log::stopCapture();
        state.ResumeTiming();
        worstFrame = std::max(worstFrame, worst);
        totalWork += work;
        frames = n;
    }
    std::filesystem::remove_all(dataDir);
    state.counters["work_ms"] = totalWork / double(state.iterations());
    state.counters["cpu_ms"] = totalCpu / double(state.iterations());
    state.counters["worst_frame_ms"] = worstFrame;
    state.counters["frames"] = frames;
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_StartUpToTitle)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
