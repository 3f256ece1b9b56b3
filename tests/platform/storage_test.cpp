/*
 * Checks file storage and settings against real files under the system's temporary directory, with
 * no fakes for the disk. The storage tests each build a folder name from a tag and the process id,
 * open a FileStorage on it, and delete the folder at the end. The settings tests feed in JSON
 * text, files or environment variables, then compare the values read with the defaults and the
 * errors with expected fragments. The last test depends on process-wide state, namely two
 * environment variables and the log capture, so each of its cases sets these up and clears them
 * again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Storage.h"

using namespace kolvaro;

namespace {
// Gives a path only: leftovers of an earlier run are deleted and the folder is not created. Tests
// that hand the path straight to FileStorage therefore also rely on it to make the folder.
std::string tempDir(const char* tag) {
    auto dir = std::filesystem::temp_directory_path() / ("kolvaro-" + std::string(tag) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}
}  // namespace

TEST(FileStorage, WriteInterruptedBeforeRenameLeavesOldFileWhole) {
    std::string dir = tempDir("storage");
    FileStorage storage(dir);
    ASSERT_TRUE(storage.write("save.dat", "old progress"));
    // Returning false from the hook makes write() fail at the point where the new file would take
    // the old one's name.
    storage.beforeRename = [](const std::string&) { return false; };  // the app dies here
    std::string error;
    EXPECT_FALSE(storage.write("save.dat", "new progress, half written", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(storage.read("save.dat").value(), "old progress");
    // With the hook cleared, the same object must be able to write again, whatever the failed
    // attempt left behind.
    storage.beforeRename = nullptr;
    ASSERT_TRUE(storage.write("save.dat", "new progress"));
    EXPECT_EQ(storage.read("save.dat").value(), "new progress");
    std::filesystem::remove_all(dir);
}

TEST(FileStorage, NamesStayInsideTheFolderAndDamagedFilesAreKept) {
    std::string dir = tempDir("names");
    FileStorage storage(dir);
    EXPECT_FALSE(storage.write("../escape", "x"));
    EXPECT_FALSE(storage.read("../escape"));
    EXPECT_FALSE(storage.read("missing"));
    ASSERT_TRUE(storage.write("save.dat", "garbage"));
    // The returned name is relative to the folder, so it can be passed back to read(); the
    // original name no longer exists afterwards.
    std::string aside = storage.keepAside("save.dat");
    EXPECT_FALSE(aside.empty());
    EXPECT_FALSE(storage.read("save.dat"));
    EXPECT_EQ(storage.read(aside).value(), "garbage");
    std::filesystem::remove_all(dir);
}

// A missing file is told apart from one that exists but cannot be read.
TEST(FileStorage, AReadSaysWhyItFailedUnlessTheFileIsMissing) {
    std::string dir = tempDir("reads");
    FileStorage storage(dir);
    // Starts non-empty so that the check below proves read() clears the text, rather than merely
    // leaving it alone.
    std::string error = "stale";
    EXPECT_FALSE(storage.read("missing", &error));
    EXPECT_EQ(error, "") << "no such file is no error";
    ASSERT_TRUE(storage.write("save.dat", "progress"));
    EXPECT_EQ(storage.read("save.dat", &error).value(), "progress");
    EXPECT_EQ(error, "");

    // A folder under the requested name exists but has no bytes to read, so it must give an error,
    // unlike the missing name above.
    std::filesystem::create_directory(dir + "/folder");
    EXPECT_FALSE(storage.read("folder", &error));
    EXPECT_NE(error.find("folder: Is a directory"), std::string::npos) << error;
    if (::geteuid() != 0) {  // the superuser reads any file
        ::chmod((dir + "/save.dat").c_str(), 0);
        EXPECT_FALSE(storage.read("save.dat", &error));
        EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

TEST(FileStorage, OpeningTheFolderRemovesTemporariesAWriteLeftBehind) {
    std::string dir = tempDir("stale");
    std::filesystem::create_directories(dir);
    // Both files must be there before the FileStorage is constructed, since the cleanup is
    // expected from the constructor alone.
    std::ofstream(dir + "/save.dat.tmp") << "half a save";
    std::ofstream(dir + "/save.dat") << "whole";
    FileStorage storage(dir);
    EXPECT_FALSE(std::filesystem::exists(dir + "/save.dat.tmp"));
    EXPECT_EQ(storage.read("save.dat").value(), "whole");
    std::filesystem::remove_all(dir);
}

TEST(FileStorage, AKeptAsideCopyIsAsPrivateAsTheSave) {
    std::string dir = tempDir("private");
    FileStorage storage(dir);
    // Written around the storage, then opened up to 0644, so the private mode checked below can't
    // come from write() or from the umask.
    std::ofstream(dir + "/save.dat") << "damaged";
    ::chmod((dir + "/save.dat").c_str(), 0644);
    std::string aside = storage.keepAside("save.dat");
    ASSERT_FALSE(aside.empty());
    struct stat info {};
    ASSERT_EQ(::stat((dir + "/" + aside).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The damaged file has been moved away, so this write creates save.dat anew and its mode is
    // not inherited from the old file.
    ASSERT_TRUE(storage.write("save.dat", "fresh"));
    ASSERT_EQ(::stat((dir + "/save.dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::filesystem::remove_all(dir);
}

TEST(Settings, WrongTypesAndMissingFilesAreClearErrors) {
    auto s = Settings::fromJson({{"serverIP", 12}, {"serverPort", 1234}, {"appID", "42"}}, "test.json");
    EXPECT_EQ(s.serverHost(), "127.0.0.1") << "a wrong type falls back to the default";
    // Only serverIP has been reported so far; the text in appID raises nothing until it is asked
    // for as a number. Then "42" is not converted, and the caller's fallback 7 comes back.
    ASSERT_EQ(s.errors().size(), 1u);
    EXPECT_NE(s.errors()[0].find("test.json: \"serverIP\" must be a text"), std::string::npos);
    EXPECT_EQ(s.serverPort(), 1234);
    EXPECT_EQ(s.integer("appID", 7), 7);

    auto missing = Settings::load("/nonexistent/settings.json");
    ASSERT_FALSE(missing.errors().empty());
    EXPECT_NE(missing.errors()[0].find("/nonexistent/settings.json"), std::string::npos);
    EXPECT_EQ(missing.serverPort(), 65065);
}

TEST(Settings, ServerOverride) {
    struct Case {
        const char* value;
        bool ok;
        const char* host;
        int port;
    };
    const Case cases[] = {{"10.1.2.3:4000", true, "10.1.2.3", 4000}, {"game.example:65065", true, "game.example", 65065},
                          {"nohost", false, "127.0.0.1", 65065},    {"h:0", false, "127.0.0.1", 65065},
                          {"h:99999", false, "127.0.0.1", 65065},  {"h:12ab", false, "127.0.0.1", 65065},
                          {":80", false, "127.0.0.1", 65065}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto s = Settings::fromJson(nlohmann::json::object());
        EXPECT_EQ(s.overrideServer(c.value), c.ok);
        EXPECT_EQ(s.serverHost(), c.host);
        EXPECT_EQ(s.serverPort(), c.port);
    }
}

namespace {

// A settings file (or folder) in a folder of its own, and the environment of one load.
struct SettingsFiles {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kolvaro-settings-" + std::to_string(::getpid()));
    SettingsFiles() { std::filesystem::create_directories(dir); }
    // Runs at the end of every case, also when an assertion leaves early, so neither variable
    // reaches the next case or a later test. The folder name is the same each time, which works
    // because only one instance lives at once.
    ~SettingsFiles() {
        std::filesystem::remove_all(dir);
        unsetenv("KOLVARO_SETTINGS");
        unsetenv("KOLVARO_SERVER");
    }
    std::string write(const std::string& text) const {
        std::string path = (dir / "settings.json").string();
        std::ofstream(path) << text;
        return path;
    }
};

}  // namespace

// Every problem is one logged line, the default is used, and no secret is quoted.
TEST(Settings, DamagedSettingsFallBackToDefaults) {
    const std::string key = "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEAsecretstorekey";
    struct Case {
        const char* what;
        std::string text;  // empty: KOLVARO_SETTINGS names the folder
        const char* server;
        const char* mentions;
    };
    const Case cases[] = {
        {"a number too large for a double", R"({"serverPort": 1e400})", nullptr, "not valid JSON (a number out of range); using defaults"},
        {"a folder", "", nullptr, "not a file; using defaults"},
        {"a port past 65535", R"({"serverPort": 4294967297})", nullptr, "\"serverPort\" must be 1 to 65535, not 4294967297"},
        {"a negative port", R"({"serverPort": -5})", nullptr, "\"serverPort\" must be 1 to 65535, not -5"},
        {"a port past every integer", R"({"serverPort": 18446744073709551615})", nullptr, "\"serverPort\" is too large"},
        {"damaged after the store key", "{\n\"storeKey\": \"" + key + "\"\n\"serverPort\": 1}", nullptr,
         "not valid JSON at line 3"},
        {"a bad server override", R"({"serverPort": 2000})", "nohost", "KOLVARO_SERVER: \"nohost\" is not host:port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsFiles files;
        std::string path = c.text.empty() ? files.dir.string() : files.write(c.text);
        setenv("KOLVARO_SETTINGS", path.c_str(), 1);
        if (c.server) setenv("KOLVARO_SERVER", c.server, 1);
        Log::startCapture();
        Settings s = Settings::loadDefault("/nonexistent");
        // Read before the log is examined, so a complaint made only when the value is fetched is
        // captured as well.
        int port = s.serverPort();
        // A bad override must leave the file's own port, 2000, in force instead of dropping to the
        // default.
        EXPECT_EQ(port, c.server ? 2000 : Settings::kDefaultServerPort);
        EXPECT_EQ(s.serverHost(), "127.0.0.1");
        EXPECT_TRUE(Log::capturedContains(c.mentions)) << (s.errors().empty() ? "no error" : s.errors().back());
        EXPECT_FALSE(Log::capturedContains("secretstorekey"));
        if (c.server) {
            EXPECT_FALSE(Log::capturedContains(path + ": KOLVARO_SERVER")) << "named as its own source";
        }
        Log::stopCapture();
    }
}
