#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/AppEvents.h"
#include "platform/DeviceId.h"
#include "platform/EventQueue.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/Storage.h"

using namespace kolvaro;

namespace {

// A storage with a writer thread in a folder of its own. The writer can be held
// at the rename of each file (the gate) and keeps the order of the renames.
class QueuedWrites : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(dir);
        storage = std::make_unique<FileStorage>(dir.string(), app);
        storage->beforeRename = [this](const std::string& name) {
            std::unique_lock lock(mutex_);
            ++arrived_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
            renamed.push_back(name);
            return true;
        };
    }
    void TearDown() override {
        openGate();
        storage.reset();
        std::filesystem::remove_all(dir);
    }
    void closeGate() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void openGate() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Waits until the writer holds a write at the gate.
    void waitAtGate() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return arrived_ > 0; });
    }
    // The file as the disk has it ("" when missing).
    std::string onDisk(const std::string& name) const {
        std::ifstream in(dir / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A `done` that notes the label and how it went.
    Storage::Written note(const std::string& label) {
        return [this, label](bool ok, const std::string& error) { told.push_back(label + (ok ? "" : " failed: " + error)); };
    }

    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kolvaro-writer-" + std::to_string(::getpid()));
    AppEvents app;
    std::unique_ptr<FileStorage> storage;
    std::vector<std::string> renamed;  // on the writer thread, read after a flush
    std::vector<std::string> told;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int arrived_ = 0;
};

}  // namespace

// Files reach the disk in the order asked; a text not yet started gives way to the
// file's newer one, and its asker hears how that went. A plain write waits its turn.
TEST_F(QueuedWrites, WritesLandInOrderAndTheNewestTextOfAFileWins) {
    closeGate();
    storage->writeLater("a", "a1", note("a1"));
    waitAtGate();  // a1 is being written; the rest queue behind it without waiting
    storage->writeLater("b", "b1", note("b1"));
    storage->writeLater("a", "a2", note("a2"));
    storage->writeLater("c", "c1", note("c1"));
    storage->writeLater("a", "a3", note("a3"));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(onDisk("a"), "");
    openGate();
    storage->flush();
    EXPECT_EQ(renamed, (std::vector<std::string>{"a", "b", "c", "a"}));
    EXPECT_EQ(told, (std::vector<std::string>{"a1", "b1", "c1", "a2", "a3"}));
    EXPECT_EQ(onDisk("a"), "a3");
    EXPECT_EQ(onDisk("b"), "b1");
    EXPECT_EQ(onDisk("c"), "c1");

    storage->writeLater("d", "d1");
    ASSERT_TRUE(storage->write("e", "e1"));
    EXPECT_EQ(renamed, (std::vector<std::string>{"a", "b", "c", "a", "d", "e"}));
    EXPECT_EQ(onDisk("d"), "d1");
}

TEST_F(QueuedWrites, AReadGetsTheLastTextAskedForWhileItIsOnItsWay) {
    ASSERT_TRUE(storage->write("save.dat", "old"));
    closeGate();
    storage->writeLater("save.dat", "being written");
    waitAtGate();
    EXPECT_EQ(storage->read("save.dat").value(), "being written");
    storage->writeLater("save.dat", "newest");
    storage->writeLater("device-id", "id");
    std::string error = "stale";
    EXPECT_EQ(storage->read("save.dat", &error).value(), "newest");
    EXPECT_EQ(error, "");
    EXPECT_EQ(storage->read("device-id").value(), "id");
    EXPECT_FALSE(storage->read("missing"));
    EXPECT_EQ(onDisk("save.dat"), "old");
    openGate();
    storage->flush();
    EXPECT_EQ(onDisk("save.dat"), "newest");
    EXPECT_EQ(storage->read("save.dat").value(), "newest");
}

// A damaged file is moved aside with the text last asked for, not before it lands.
TEST_F(QueuedWrites, AFileIsKeptAsideWithTheTextOnItsWay) {
    storage->beforeRename = [](const std::string&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return true;
    };
    storage->writeLater("save.dat", "damaged");
    std::string aside = storage->keepAside("save.dat");
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(onDisk(aside), "damaged");
    EXPECT_FALSE(storage->read("save.dat"));
}

// Going to the background, the exit and the storage's end return with every
// write on disk, those the game asks for in its own handlers of the event too.
TEST_F(QueuedWrites, EverythingAskedForIsOnDiskWhenTheAppLeaves) {
    enum class Leaving { Background, Exit, End };
    for (Leaving leaving : {Leaving::Background, Leaving::Exit, Leaving::End}) {
        SCOPED_TRACE(static_cast<int>(leaving));
        TearDown();
        SetUp();
        told.clear();
        storage->beforeRename = [](const std::string&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a slow disk
            return true;
        };
        // The game's handlers are added after the storage, as the game's root adds its own.
        std::vector<int> game;
        for (AppEvent event : {AppEvent::Background, AppEvent::Exit})
            game.push_back(app.on(event, [this] { storage->writeLater("save.dat", "at leaving", note("save")); }));
        storage->writeLater("device-id", "id", note("id"));
        storage->writeLater("notifications.json", "[]", note("notifications"));

        if (leaving == Leaving::Background) app.dispatch(AppEvent::Background);
        if (leaving == Leaving::Exit) app.dispatch(AppEvent::Exit);
        if (leaving == Leaving::End) {
            storage->writeLater("save.dat", "at leaving", note("save"));
            storage.reset();
        }
        EXPECT_EQ(onDisk("device-id"), "id");
        EXPECT_EQ(onDisk("notifications.json"), "[]");
        EXPECT_EQ(onDisk("save.dat"), "at leaving");
        EXPECT_EQ(told, (std::vector<std::string>{"id", "notifications", "save"}));
        for (int id : game) app.remove(id);
    }
}

// A write that fails is told, with its reason, on the game's thread at the next frame.
TEST_F(QueuedWrites, AFailedWriteIsToldOnTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder in the way", [this] { std::filesystem::create_directories(dir / "save.dat"); }, "cannot replace"},
        {"cut before the rename", [this] { storage->beforeRename = [](const std::string&) { return false; }; },
         "interrupted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.breakIt();
        struct Told {
            std::optional<std::string> error;
            std::thread::id on;
        };
        auto told = std::make_shared<Told>();  // outlives a failed expectation
        storage->writeLater("save.dat", "progress", [told](bool ok, const std::string& why) {
            EXPECT_FALSE(ok);
            told->error = why;
            told->on = std::this_thread::get_id();
        });
        EXPECT_FALSE(told->error) << "told inside the call that asked";
        for (int frame = 0; frame < 500 && !told->error; ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            app.frame();
        }
        ASSERT_TRUE(told->error) << "never told";
        EXPECT_NE(told->error->find(c.reason), std::string::npos) << *told->error;
        EXPECT_EQ(told->on, std::this_thread::get_id());
        EXPECT_NE(storage->read("save.dat").value_or(""), "progress") << "a failed text is not read back";
    }
}

// The services that keep files log a write that failed as they always have.
TEST_F(QueuedWrites, TheServicesLogTheirFailedWrites) {
    EventQueue events;
    StoredDeviceId deviceId(*storage, events);
    FileNotifications notifications(*storage);
    struct Case {
        const char* file;
        std::function<void()> write;
        const char* line;
    };
    const Case cases[] = {
        {StoredDeviceId::kFileName, [&] { deviceId.requestId([](std::string) {}); }, "DEVICE ID NOT KEPT: cannot replace"},
        {FileNotifications::kFileName, [&] { notifications.cancelAll(); }, "NOTIFICATIONS NOT KEPT: cannot replace"},
    };
    Log::setEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Log::startCapture();
        storage->beforeRename = [&](const std::string& name) {
            std::filesystem::create_directories(dir / name);  // the file turns into a folder before the rename
            return true;
        };
        c.write();
        storage->flush();
        EXPECT_TRUE(Log::capturedContains(c.line));
        Log::stopCapture();
    }
    Log::setEcho(true);
}
