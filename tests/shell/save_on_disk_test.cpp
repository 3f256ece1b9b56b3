#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "ShellFixture.h"
#include "state/DeviceData.h"

using namespace kolvaro;
using kolvaro::test::Root;

namespace {

// The game on the real storage, whose writer thread writes to a slow disk.
struct SaveOnDisk : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kolvaro-save-on-disk-" + std::to_string(::getpid()));
    std::unique_ptr<Root> root;
    FileStorage* storage = nullptr;

    // A fresh game started on a fresh folder.
    Main& start() {
        root.reset();
        std::filesystem::remove_all(dir);
        root = std::make_unique<Root>();
        auto files = std::make_unique<FileStorage>(dir.string(), root->platform->app);
        storage = files.get();
        storage->beforeRename = [](const std::string&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return true;
        };
        root->platform->storage = std::move(files);
        return root->start();
    }
    void TearDown() override {
        root.reset();
        std::filesystem::remove_all(dir);
    }

    // The money of the save file as the disk has it, or -1.
    int savedMoney() const {
        auto bytes = FileStorage(dir.string()).read(DeviceData::kFileName);
        std::string problem;
        auto text = bytes ? DeviceData::decodeFile(*bytes, problem) : std::nullopt;
        if (!text) return -1;
        auto file = nlohmann::json::parse(*text, nullptr, false);
        return file.is_object() ? file["usersArray"][0].value("money", -1) : -1;
    }
};

}  // namespace

// However the app leaves, its save is on disk when the leaving returns.
TEST_F(SaveOnDisk, TheSaveOfLeavingIsOnDiskWhenTheAppHasLeft) {
    struct Case {
        const char* how;
        std::function<void(Main&)> leave;
    };
    const Case cases[] = {
        {"to the background", [this](Main&) { root->platform->app.dispatch(AppEvent::Background); }},
        {"the platform's exit", [this](Main&) { root->platform->app.dispatch(AppEvent::Exit); }},
        {"the exit window's OK", [](Main& m) { m.exitGame(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Main& m = start();
        m.wallet.moneyCounter = 4321;
        c.leave(m);
        EXPECT_EQ(savedMoney(), 4321);
        EXPECT_GE(Root::logIndex("SAVED: {"), 0);
    }
}

TEST_F(SaveOnDisk, AFailedSaveIsLoggedBeforeTheBackgroundReturns) {
    start();
    storage->beforeRename = [this](const std::string& name) {
        std::filesystem::remove(dir / name);
        std::filesystem::create_directories(dir / name);  // the save file turns into a folder
        return true;
    };
    root->platform->app.dispatch(AppEvent::Background);
    EXPECT_GE(Root::logIndex("SAVE FAILED: cannot replace"), 0);
    EXPECT_EQ(Root::logIndex("SAVED: {"), -1);
}
