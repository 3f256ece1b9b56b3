#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "net/ServerConnect.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "shell/Main.h"
#include "state/DeviceData.h"
#include "state/SaveRecord.h"

using namespace kolvaro;

namespace {

// The largest save the game can hold: the device record and three Facebook
// ids with every table full and long lists, and an offline queue that brings
// the text close to the 65,535-byte limit.
struct FullSave {
    std::unique_ptr<Platform> platform = Platform::forTests();
    std::shared_ptr<Main> root = make<Main>(*platform);

    explicit FullSave(std::unique_ptr<Storage> storage = nullptr) {
        if (storage) platform->storage = std::move(storage);
        platform->stage->addChild(root);
        root->start();
        Main& m = *root;
        for (size_t i = 0; i < 96; ++i) {
            m.progress.starsArray[i] = 5;
            m.progress.survivalArray[i] = 987654.25 + static_cast<double>(i);
        }
        for (int f = 0; f < 20; ++f) m.social.invitedFriendsArray.push_back("Friend Number " + std::to_string(f));
        for (const char* id : {"100000000000001", "100000000000002", "100000000000003"}) {
            m.identity.socialID = id;
            m.services.deviceData->save();  // takes the device record over, a fresh one follows
        }
        fillQueue();
        m.services.deviceData->save();
        if (m.identity.usersArray.size() != 4) throw std::runtime_error("expected four records");
    }

    // Result frames filling what the records leave of the limit (Base64 takes 4 bytes for 3).
    void fillQueue() {
        const std::vector<uint8_t> frame = {0, 0, 0, 12, 0x08, 14, 0x12, 0x08, 0x08, 5, 0x10, 0xe8, 0x07, 0x18, 3, 0x20};
        size_t room = (DeviceData::kMaxText - 300 - textSize()) / 4 * 3;
        auto& queue = root->services.serverConnect->collectBytes;
        for (size_t n = room / frame.size(); n > 0; --n) queue.insert(queue.end(), frame.begin(), frame.end());
    }
    size_t textSize() {
        root->services.deviceData->save();
        auto bytes = platform->storage->read(DeviceData::kFileName);
        return bytes ? bytes->size() - 2 : DeviceData::kMaxText + 1;
    }
};

void BM_SaveLargest(benchmark::State& state) {
    FullSave s;
    for (auto _ : state) s.root->services.deviceData->save();
    state.counters["bytes"] = static_cast<double>(s.textSize());
}
BENCHMARK(BM_SaveLargest)->Unit(benchmark::kMillisecond);

void BM_LoadLargest(benchmark::State& state) {
    FullSave s;
    for (auto _ : state) s.root->services.deviceData->load(true);
    state.counters["bytes"] = static_cast<double>(s.textSize());
}
BENCHMARK(BM_LoadLargest)->Unit(benchmark::kMillisecond);

// The same save written to a real file: temporary file, flush and rename.
void BM_SaveLargestToDisk(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("kolvaro-save-bench-" + std::to_string(::getpid()));
    {
        FullSave s(std::make_unique<FileStorage>(dir.string()));
        for (auto _ : state) s.root->services.deviceData->save();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveLargestToDisk)->Unit(benchmark::kMillisecond);

}  // namespace
