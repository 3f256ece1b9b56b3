#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "ShellFixture.h"
#include "state/DeviceData.h"

using namespace kolvaro;
using kolvaro::test::Root;
using nlohmann::json;

// A process killed while it saves leaves the last complete save or the new
// one, never a cut or mixed file: the saver runs in a child process that is
// killed at many different moments.
TEST(SaveFileKill, AKillDuringTheWriteLeavesAWholeFile) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("kolvaro-save-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Root r;
    r.platform->storage = std::make_unique<FileStorage>(dir.string());
    Main& m = r.start();
    m.wallet.moneyCounter = 0;  // the save before any of the child's
    m.services.deviceData->save();

    std::mt19937 delays(7);
    for (int round = 0; round < 40; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves of different lengths, back to back, until killed.
            for (int k = 1;; ++k) {
                m.wallet.moneyCounter = k;
                m.identity.socialName = std::string(static_cast<size_t>(k * 997 % 20000), 'a' + k % 26);
                m.services.deviceData->save();
            }
        }
        ::usleep(std::uniform_int_distribution<unsigned>(0, 4000)(delays));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        SCOPED_TRACE("round " + std::to_string(round));
        auto bytes = FileStorage(dir.string()).read(DeviceData::kFileName);
        ASSERT_TRUE(bytes);
        std::string problem;
        auto text = DeviceData::decodeFile(*bytes, problem);
        ASSERT_TRUE(text) << problem;
        json file = json::parse(*text, nullptr, false);
        ASSERT_TRUE(file.is_object());
        const json& rec = file["usersArray"][0];
        int k = rec["money"].get<int>();
        // Save k writes money k and a name of its own length: in a whole file the two agree.
        if (k >= 1) {
            EXPECT_TRUE(rec["socialName"].get<std::string>() ==
                        std::string(static_cast<size_t>(k * 997 % 20000), static_cast<char>('a' + k % 26)))
                << "save " << k << " is mixed with another";
        }
    }

    // The game starts from what the kills left, without a damaged-file error.
    Root next;
    next.platform->storage = std::make_unique<FileStorage>(dir.string());
    next.start();
    EXPECT_EQ(Root::logIndex("ERROR: "), -1);
    fs::remove_all(dir);
}

// Under a file-size limit the save fails and says so; the game goes on.
TEST(SaveFileKill, AFileSizeLimitFailsTheSaveInsteadOfKillingTheGame) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("kolvaro-save-limit-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);  // as a fresh process has it
        struct rlimit limit {1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Root r;
        r.platform->storage = std::make_unique<FileStorage>(dir.string());
        Main& m = r.start();
        m.identity.socialName = std::string(5000, 'n');
        m.services.deviceData->save();
        ::_exit(Log::capturedContains("SAVE FAILED: cannot write") && Log::capturedContains("File too large") ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failed save was not logged";
    fs::remove_all(dir);
}
