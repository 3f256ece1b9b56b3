/*
 * Runs the built game as a child process on small scripts and judges it by its exit status and its
 * printed text, then checks the script and command line parsers directly in the test process. The
 * process tests, save the one that passes a folder, go through runScript, which writes the script
 * to a temporary folder, runs the program through the shell and collects what it prints. Status 0
 * means the script ran through, 1 that a step failed while running, and 2 that the script could
 * not be read or parsed. Error texts name the script file and the line, so the expected line
 * numbers depend on where a command stands in its script.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/HeadlessRunner.h"
#include "app/Options.h"

using namespace kolvaro;

namespace {

// The status is the program's exit code, or -1 when the process did not end by an ordinary exit,
// so such an end never matches the 0, 1 or 2 a test expects.
struct RunResult {
    int status;
    std::string output;
};

// Runs the real program headless with a script, capturing its output.
RunResult runScript(const std::string& name, const std::string& script, const std::string& shots,
                    const std::string& environment = "") {
    // The process id keeps test processes running side by side apart. Runs within one process
    // share this folder and its data directory, and a script of the same name overwrites the
    // earlier one.
    auto dir = std::filesystem::temp_directory_path() / ("kolvaro-runner-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / name).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program is started to read it.
    std::ofstream(path) << script;
    // The environment text comes first so that the shell takes "NAME=value" as a setting for this
    // one command; left empty, it adds just a leading space. The fixed seed keeps the runs
    // repeatable.
    std::string cmd = environment + " " + std::string(KOLVARO_BINARY) + " --headless --seed 3 --script " + path + " --shots " + shots +
                      " --data-dir " + (dir / "data").string() + " 2>&1";
    // A pipe opened for reading carries standard output alone, so the 2>&1 above is what brings
    // error messages into the captured text.
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // Called after the output has been read to its end, since a child that fills the pipe would
    // otherwise wait for a reader. The result is a wait status, not an exit code, and has to be
    // unpacked with the macros below.
    int rc = pclose(p);
    return RunResult{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, out};
}

}  // namespace

TEST(HeadlessRunner, RunsAScriptAndWritesAScreenshot) {
    auto shots = std::filesystem::temp_directory_path() / ("kolvaro-shots-" + std::to_string(::getpid()));
    // A screenshot left in the folder by an earlier run would satisfy the exists check below even
    // if this run wrote none.
    std::filesystem::remove_all(shots);
    // The splash shows once the art worker has made its art, a few frames after the start.
    RunResult r = runScript("ok.script", "# comment\nwait 60\nshot first\nexpect-log \"PRELOADER\"\nexpect-drawn first\n",
                            shots.string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(shots / "first.png")) << r.output;
}

// Without its art the game draws nothing: the screen stays flat and the check fails on it.
TEST(HeadlessRunner, ExpectDrawnFailsOnAScreenThatDrawsNothing) {
    auto shots = std::filesystem::temp_directory_path() / ("kolvaro-shots-" + std::to_string(::getpid()));
    auto noArt = std::filesystem::temp_directory_path() / ("kolvaro-no-art-" + std::to_string(::getpid()));
    // The folder exists but stays empty, so the program is given a valid place to look and finds
    // no art in it.
    std::filesystem::create_directories(noArt);
    RunResult r = runScript("flat.script", "wait 2\nshot first\nexpect-drawn first\n", shots.string(),
                            "KOLVARO_ASSETS=" + noArt.string());
    std::filesystem::remove_all(noArt);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("flat.script:3: shot \"first\" shows a flat screen"), std::string::npos) << r.output;
}

TEST(HeadlessRunner, ScriptErrorsNameTheLineAndExitWithTwo) {
    RunResult r = runScript("bad.script", "wait 1\n\nwiat 3\n", "/tmp");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("bad.script:3: unknown command \"wiat\""), std::string::npos) << r.output;
}

// The command is put together by hand because runScript would write a regular file, and this case
// needs a path that exists but is a folder.
TEST(HeadlessRunner, AFolderAsTheScriptIsAScriptError) {
    auto dir = std::filesystem::temp_directory_path() / ("kolvaro-runner-dir-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string cmd = std::string(KOLVARO_BINARY) + " --headless --script " + dir.string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int rc = pclose(p);
    // Removed before the checks, so a failed expectation leaves nothing behind; the path object is
    // still good for comparing the message.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 2);
    EXPECT_NE(out.find(dir.string() + ": not a script file"), std::string::npos) << out;
}

// A level opens only once the title screen is up; then taps reach it.
TEST(HeadlessRunner, LevelOpensLevelNOnceTheTitleScreenIsUp) {
    // With no wait before it, the command runs before the title screen is up. The script itself is
    // well formed, so this is a failed step with status 1.
    RunResult early = runScript("early.script", "level 3\n", "/tmp");
    EXPECT_EQ(early.status, 1);
    EXPECT_NE(early.output.find("early.script:1: level: the title screen is not up yet"), std::string::npos)
        << early.output;
    // The 300 is the most frames to wait for the log line. The second level command is given while
    // level 7 is running, which shows that one level may follow another without going back to the
    // title screen.
    RunResult r = runScript("level.script",
                            "wait-log \"MAIN MENU\" 300\nlevel 7\nexpect-log \"LEVEL OPENED: 7\"\n"
                            "expect-log \"SCORE: 0/\"\nlevel 2\nexpect-log \"LEVEL OPENED: 2\"\n",
                            "/tmp");
    EXPECT_EQ(r.status, 0) << r.output;
    // open-level stops at the level's pre-level window, whose buttons work; it may follow a level.
    RunResult opened = runScript("open.script",
                                 "wait-log \"MAIN MENU\" 300\nlevel 9\nopen-level 12\nexpect-log \"LEVEL OPENED: 12\"\n"
                                 "wait 60\ntap 550 510\nwait 20\ntap 220 412\nexpect-log \"BOOSTER DRAWN: bronze\"\n",
                                 "/tmp");
    EXPECT_EQ(opened.status, 0) << opened.output;
}

// Follows the same pattern as the level command: too early it fails with status 1 on its own line,
// and after the title screen's log line it opens the shop.
TEST(HeadlessRunner, ShopOpensOnceTheTitleScreenIsUp) {
    RunResult early = runScript("early.script", "shop\n", "/tmp");
    EXPECT_EQ(early.status, 1);
    EXPECT_NE(early.output.find("early.script:1: shop: the title screen is not up yet"), std::string::npos)
        << early.output;
    RunResult r = runScript("shop.script", "wait-log \"MAIN MENU\" 300\nshop\nexpect-log \"SHOP MENU: TABLE 0\"\n", "/tmp");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(HeadlessRunner, OpenKnowsItsWindowsByName) {
    RunResult r = runScript("open.script",
                            "wait-log \"MAIN MENU\" 300\nopen buy-life\nexpect-log \"HEARTS WINDOW SMALL\"\n"
                            "open shop\n",
                            "/tmp");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("open.script:4: open: there is no window \"shop\""), std::string::npos) << r.output;
}

TEST(HeadlessRunner, FailedExpectationExitsWithOne) {
    RunResult r = runScript("expect.script", "wait 1\nexpect-log \"NO SUCH LINE\"\n", "/tmp");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("expect.script:2"), std::string::npos) << r.output;
    // A line that must not have come yet.
    RunResult absent = runScript("absent.script", "wait 1\nexpect-no-log \"NO SUCH LINE\"\n", "/tmp");
    EXPECT_EQ(absent.status, 0) << absent.output;
    // The text is one the program does log, so this run shows that expect-no-log really searches.
    // The absent case alone would pass even if the command did nothing.
    RunResult present = runScript("present.script", "wait 1\nexpect-no-log \"PRELOADER\"\n", "/tmp");
    EXPECT_EQ(present.status, 1);
    EXPECT_NE(present.output.find("present.script:2: a log line holds \"PRELOADER\""), std::string::npos)
        << present.output;
}

TEST(ScriptParser, RejectsMalformedLines) {
    struct Case {
        const char* line;
        const char* mentions;
    };
    const Case cases[] = {
        {"tap 10", "tap needs 2 numbers"},
        {"tap 10 x", "is not a list of numbers"},
        {"drag 0 0 10 10 0", "positive count"},
        {"key home", "unknown key"},
        {"shot ../escape", "cannot hold a path"},
        {"expect-log unquoted", "double quotes"},
        {"wait-log \"X\"", "number of frames"},
        {"wait -1", "positive count"},
        {"wait 2.5", "must be a whole number"},
        {"wait 3000000000", "must be at most 5184000"},
        {"drag 0 0 10 10 1.5", "must be a whole number"},
        {"wait-log \"X\" 1e12", "must be at most"},
        {"tap 1e300 0", "a number out of range"},
        {"level 0", "level number from 1 to 48"},
        {"level 49", "level number from 1 to 48"},
        {"level 2.5", "level number from 1 to 48"},
        {"level", "level needs 1 numbers"},
        {"open-level 49", "open-level needs a level number from 1 to 48"},
        {"expect-drawn later\nshot later", "no shot \"later\" comes before it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            parseScript(std::string("wait 1\n") + c.line + "\n", "s");
            // Reached only when parseScript returns without throwing. It marks the test failed but
            // does not stop it, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("s:2:"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
        }
    }
    auto ok = parseScript("drag 1 2 3 4 5\nexpect-log \"A B\"\nwait-log \"C\" 30\nkey back\n", "s");
    // This one stops the test on failure, because the lines below index into the list and would
    // read past its end if commands were missing.
    ASSERT_EQ(ok.size(), 4u);
    // The four coordinates and the step count of a drag end up in one list, in the order written.
    // A quoted text is kept without its quotes, and wait-log keeps its frame limit in numbers.
    EXPECT_EQ(ok[0].numbers, (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ok[1].text, "A B");
    EXPECT_EQ(ok[2].numbers, (std::vector<double>{30}));
}

TEST(CommandLine, Options) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        const char* mentions;
    };
    const Case cases[] = {
        {{"kolvaro", "--headless", "--script", "f", "--size", "1280x720", "--seed", "9", "--level", "48"}, true, ""},
        {{"kolvaro", "--headless"}, false, "needs --script"},
        {{"kolvaro", "--size", "12x"}, false, "--size needs WxH"},
        {{"kolvaro", "--seed", "abc"}, false, "whole number"},
        {{"kolvaro", "--bogus"}, false, "unknown option"},
        {{"kolvaro", "--script"}, false, "needs a value"},
        {{"kolvaro", "--level", "0"}, false, "--level needs a level number from 1 to 48"},
        {{"kolvaro", "--level", "49"}, false, "--level needs a level number from 1 to 48"},
        {{"kolvaro", "--level", "7x"}, false, "--level needs a level number from 1 to 48"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The case is const while the parser takes an argv of plain char pointers, so a copy of
        // the list is passed and the const cast away. The strings are still literals, so
        // parseOptions must only read them.
        auto args = c.args;
        auto o = parseOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()), &error);
        EXPECT_EQ(o.has_value(), c.ok) << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        }
        // The result may be read only when it holds a value. The expected numbers belong to the
        // single accepted row, so another accepted row would need its own.
        if (c.ok) {
            EXPECT_EQ(o->width, 1280);
            EXPECT_EQ(o->seed, 9u);
            EXPECT_EQ(o->level, 48);
        }
    }
}
