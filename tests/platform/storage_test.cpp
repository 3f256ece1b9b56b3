#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Settings.h"
#include "platform/Storage.h"

using namespace kolvaro;

namespace {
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
    storage.beforeRename = [] { return false; };  // the app dies here
    std::string error;
    EXPECT_FALSE(storage.write("save.dat", "new progress, half written", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(storage.read("save.dat").value(), "old progress");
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
    std::string aside = storage.keepAside("save.dat");
    EXPECT_FALSE(aside.empty());
    EXPECT_FALSE(storage.read("save.dat"));
    EXPECT_EQ(storage.read(aside).value(), "garbage");
    std::filesystem::remove_all(dir);
}

TEST(Settings, WrongTypesAndMissingFilesAreClearErrors) {
    auto s = Settings::fromJson({{"serverIP", 12}, {"serverPort", 1234}, {"appID", "42"}}, "test.json");
    EXPECT_EQ(s.serverHost(), "127.0.0.1") << "a wrong type falls back to the default";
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
