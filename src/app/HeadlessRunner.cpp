/*
 * Plays a text script against the game without a window and reports the result as an exit status.
 * The whole script is parsed and checked before the game is built, so a typing error in the last
 * line is reported before the first frame runs. The commands are then carried out in order, each
 * ending in go on, stop or failed. The game's clock moves only when a command runs frames; taps,
 * openings and other work between frames take no virtual time, but their wall time is charged to
 * the next frame. The captured log is what scripts mostly test, and it begins before the game
 * does.
 */
#include "app/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "app/PlatformSetup.h"
#include "app/Runtime.h"
#include "app/ShotCheck.h"
#include "levels/LevelData.h"
#include "platform/Log.h"

namespace kolvaro {

namespace {

// Operation -> number of numeric arguments (-1: one quoted text, -2: a word).
const std::map<std::string, int>& grammar() {
    // A count of -3, used by wait-log, means a quoted text followed by a number of frames. A name
    // added here also needs its branch in ScriptRun::run: without one the script parses and the
    // command passes without doing anything.
    static const std::map<std::string, int> g = {
        {"wait", 1},    {"tap", 2},        {"press", 2},       {"move", 2},  {"release", 2},
        {"drag", 5},    {"key", -2},       {"background", 0},  {"foreground", 0},
        {"exit", 0},    {"restart", 0},    {"shot", -2},      {"expect-log", -1}, {"wait-log", -3},
        {"expect-no-log", -1},
        {"frame-ms", 1}, {"level", 1},   {"open-level", 1}, {"real-time", 0},   {"shop", 0},
        {"open", -2},    {"level-clock", 1}, {"level-score", 1}, {"expect-drawn", -2},
    };
    return g;
}

// The wall time of one frame's work at 60 frames a second.
constexpr double kFrameBudgetMs = 16.7;
// Frames the art of a level asked of the level map may take (ten seconds).
constexpr int kLevelOpeningFrames = 600;

// Counts of frames are whole and at most a day of play at 60 frames a second.
constexpr double kMaxFrames = 24.0 * 3600 * 60;
// Coordinates and milliseconds beyond this are typing errors.
constexpr double kMaxCoordinate = 1e6;

// Infinity fails the upper limit and a NaN fails the first test, as it differs from itself. What
// passes is at most 5184000 and fits an int, so the later casts lose nothing. Negative counts pass
// here; the callers refuse them first.
void checkFrameCount(double frames, const std::string& where) {
    if (frames != std::floor(frames))
        throw std::runtime_error(where + ": a count of frames must be a whole number");
    if (frames > kMaxFrames)
        throw std::runtime_error(where + ": a count of frames must be at most " + std::to_string(int64_t(kMaxFrames)));
}

// Takes what lies between the first and the last quote, so a text may hold quotes itself: "say
// "hi" now" gives say "hi" now. A lone quote is found by both searches at the same place and is
// refused. What follows the last quote is left to the caller.
std::string unquote(const std::string& rest, const std::string& where) {
    size_t a = rest.find('"'), b = rest.rfind('"');
    if (a == std::string::npos || b == a) throw std::runtime_error(where + ": expected a text in double quotes");
    for (size_t i = 0; i < a; ++i)
        if (!std::isspace(static_cast<unsigned char>(rest[i]))) throw std::runtime_error(where + ": expected a text in double quotes");
    return rest.substr(a + 1, b - a - 1);
}

}  // namespace

// Reads one command a line and throws at the first bad one, with file and line in the message.
// Blank lines and lines starting with # are skipped but still counted, so the numbers match the
// file.
std::vector<ScriptCommand> parseScript(const std::string& source, const std::string& fileName) {
    std::vector<ScriptCommand> out;
    std::istringstream in(source);
    std::string line;
    // Names of the shots seen so far, so that expect-drawn can only name one from an earlier line.
    std::set<std::string> shots;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string where = fileName + ":" + std::to_string(number);
        std::istringstream words(line);
        std::string op;
        if (!(words >> op) || op[0] == '#') continue;
        auto g = grammar().find(op);
        if (g == grammar().end()) throw std::runtime_error(where + ": unknown command \"" + op + "\"");
        ScriptCommand cmd;
        cmd.line = number;
        cmd.op = op;
        std::string rest;
        std::getline(words, rest);
        if (g->second == -1 || g->second == -3) {
            cmd.text = unquote(rest, where);
            if (g->second == -3) {
                // unquote has already made sure of the quotes, so rfind finds one. For wait-log
                // "READY" 120 the tail is " 120"; a second word after the number is an error.
                std::istringstream tail(rest.substr(rest.rfind('"') + 1));
                double frames;
                std::string extra;
                if (!(tail >> frames) || (tail >> extra) || frames < 1)
                    throw std::runtime_error(where + ": wait-log needs \"TEXT\" and a number of frames");
                checkFrameCount(frames, where);
                cmd.numbers.push_back(frames);
            }
        } else if (g->second == -2) {
            std::istringstream r(rest);
            std::string extra;
            if (!(r >> cmd.text) || (r >> extra)) throw std::runtime_error(where + ": " + op + " needs one word");
            if (op == "key" && cmd.text != "back") throw std::runtime_error(where + ": unknown key \"" + cmd.text + "\"");
            // The name becomes a file name in the shots folder; a separator in it would lead to
            // another folder.
            if (op == "shot" && cmd.text.find_first_of("/\\") != std::string::npos)
                throw std::runtime_error(where + ": a shot name cannot hold a path");
            if (op == "shot") shots.insert(cmd.text);
            if (op == "expect-drawn" && !shots.count(cmd.text))
                throw std::runtime_error(where + ": no shot \"" + cmd.text + "\" comes before it");
        } else {
            std::istringstream r(rest);
            double v;
            while (r >> v) cmd.numbers.push_back(v);
            // Reading stops at the end of the line or at the first thing that is no number. For
            // "10 x" it stops at the x, short of the end, and the line is refused instead of
            // losing its tail.
            if (!r.eof()) throw std::runtime_error(where + ": \"" + rest + "\" is not a list of numbers");
            if (static_cast<int>(cmd.numbers.size()) != g->second)
                throw std::runtime_error(where + ": " + op + " needs " + std::to_string(g->second) + " numbers");
            if ((op == "level-clock" || op == "level-score") &&
                (cmd.numbers[0] < 0 || cmd.numbers[0] != std::floor(cmd.numbers[0])))
                throw std::runtime_error(where + ": " + op + " needs a whole number, 0 or more");
            // A wait of 0 is allowed and runs no frame. A drag needs at least one step because
            // drag() divides by the number of steps.
            if ((op == "wait" && cmd.numbers[0] < 0) || (op == "frame-ms" && cmd.numbers[0] <= 0) ||
                (op == "drag" && cmd.numbers[4] < 1))
                throw std::runtime_error(where + ": " + op + " needs a positive count");
            if (op == "wait" || op == "drag") checkFrameCount(cmd.numbers.back(), where);
            if ((op == "level" || op == "open-level") && (cmd.numbers[0] != std::floor(cmd.numbers[0]) || cmd.numbers[0] < 1 ||
                                  cmd.numbers[0] > kLevelCount))
                throw std::runtime_error(where + ": " + op + " needs a level number from 1 to " +
                                         std::to_string(kLevelCount));
            // The last number of wait and drag is a count of frames with its own, higher limit, so
            // it is left out here: wait 2000000 is valid although it is above the limit for
            // coordinates.
            size_t plain = op == "wait" || op == "drag" ? cmd.numbers.size() - 1 : cmd.numbers.size();
            for (size_t k = 0; k < plain; ++k)
                if (std::abs(cmd.numbers[k]) > kMaxCoordinate)
                    throw std::runtime_error(where + ": " + op + ": a number out of range");
        }
        out.push_back(std::move(cmd));
    }
    return out;
}

namespace {

// The script's text, parsed; nullopt (reported) when it cannot be read or parsed.
std::optional<std::vector<ScriptCommand>> readScript(const std::string& path) {
    // The error_code forms keep a bad path from throwing. A folder exists but is no regular file,
    // so it gets the message "not a script file".
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        std::cerr << path << ": " << (std::filesystem::exists(path, ec) ? "not a script file" : "cannot open the script")
                  << "\n";
        return std::nullopt;
    }
    std::ifstream in(path);
    if (!in) {
        std::cerr << path << ": cannot open the script\n";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Parse errors end here: the message already names file and line, so it is printed as it is.
    try {
        return parseScript(text.str(), path);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return std::nullopt;
    }
}

// The game on a virtual clock, played by script commands one at a time.
class ScriptRun {
public:
    // Next goes on with the script, Stop ends it early as a success, Failed ends it with status 1.
    enum class Outcome { Next, Stop, Failed };

    // The options are kept by reference and must outlive the run. A shots folder that cannot be
    // made does not stop the run here, since the error code is not looked at.
    explicit ScriptRun(const Options& options) : options_(options) {
        launch();
        std::error_code ec;
        std::filesystem::create_directories(options.shotsDir, ec);
    }
    // The script's end is the player closing the app.
    void finish() { platform_->app.dispatch(AppEvent::Exit); }

    Outcome run(const ScriptCommand& cmd) {
        // Once the app has quit, its log can still be checked and it can be started again;
        // other commands are passed over.
        if (cmd.op == "restart") return restart();
        if (cmd.op == "expect-log") return expectLog(cmd);
        if (cmd.op == "expect-no-log") return expectNoLog(cmd);
        // After a quit, wait-log, shot and expect-drawn are passed over too, so they cannot fail
        // until a restart.
        if (quit()) return Outcome::Next;
        // The parser has checked how many numbers each command has, so they are indexed below
        // without a test.
        const auto& n = cmd.numbers;
        if (cmd.op == "wait") frames(static_cast<int64_t>(n[0]));
        else if (cmd.op == "frame-ms") frameMs_ = n[0];
        else if (cmd.op == "real-time") realTime_ = true;
        else if (cmd.op == "level") return openLevel(cmd, true);
        else if (cmd.op == "open-level") return openLevel(cmd, false);
        else if (cmd.op == "level-clock") return levelSetting(cmd, &Runtime::setLevelClock);
        else if (cmd.op == "level-score") return levelSetting(cmd, &Runtime::setLevelScore);
        else if (cmd.op == "shop") return openShop(cmd);
        else if (cmd.op == "open") return openWindow(cmd);
        else if (cmd.op == "tap") tap(n[0], n[1]);
        else if (cmd.op == "press") pointer(PointerType::Press, n[0], n[1]);
        else if (cmd.op == "move") pointer(PointerType::Move, n[0], n[1]);
        else if (cmd.op == "release") pointer(PointerType::Release, n[0], n[1]);
        else if (cmd.op == "drag") drag(n[0], n[1], n[2], n[3], static_cast<int>(n[4]));
        else if (cmd.op == "key") platform_->app.dispatch(AppEvent::BackKey);
        else if (cmd.op == "background") platform_->app.dispatch(AppEvent::Background);
        else if (cmd.op == "foreground") platform_->app.dispatch(AppEvent::Foreground);
        else if (cmd.op == "exit") return Outcome::Stop;
        else if (cmd.op == "shot") return shot(cmd);
        else if (cmd.op == "expect-drawn") return expectDrawn(cmd);
        else if (cmd.op == "expect-log") return expectLog(cmd);
        else if (cmd.op == "wait-log") return waitLog(cmd);
        return Outcome::Next;
    }

private:
    // The app is closed (unless it quit itself) and started again; the log starts afresh.
    Outcome restart() {
        finish();
        // The runtime works on a reference to the platform, so it has to go first. Frame length,
        // real-time pacing and the measured shots belong to this class and outlast the restart.
        runtime_.reset();
        platform_.reset();
        // Capture begins again before launch(), so the lines of the new start-up are in the new
        // log and those of the old run cannot satisfy an expect-log.
        Log::startCapture();
        launch();
        Log::write("RESTARTED");
        return Outcome::Next;
    }
    bool quit() const { return platform_->device.quitRequested(); }
    void frame() {
        // While the art worker loads, frames come at their rate, as in a window,
        // and the worker has the rest of each.
        if (realTime_ || platform_->art->loading()) paceToRealTime();
        // The cast is unchecked: the platform made without a window must carry a ManualClock. The
        // clock moves by the same length as the step and before it, so the step sees the new time.
        static_cast<ManualClock&>(*platform_->clock).advance(frameMs_);
        // Measured after the pacing, so the time slept does not count as work.
        auto begun = std::chrono::steady_clock::now();
        runtime_->step(frameMs_);
        reportSlowFrame(std::chrono::steady_clock::now() - begun + carried_);
        // Cleared so that work done between frames is charged to one frame only.
        carried_ = {};
    }
    // Work a command does between frames (a tap, a level opened) counts in the next frame.
    template <typename Work>
    auto between(Work work) {
        // The result is kept in a variable while the time is taken, so the work must return a
        // value; callers with nothing to tell return true.
        auto begun = std::chrono::steady_clock::now();
        auto done = work();
        carried_ += std::chrono::steady_clock::now() - begun;
        return done;
    }
    // A fresh app on the same data folder, as a player starting the game. The first
    // frame cannot show before the splash's start: its work counts in that frame.
    void launch() {
        platform_ = makePlatform(options_, nullptr);
        runtime_ = std::make_unique<Runtime>(*platform_);
        between([&] {
            runtime_->start();
            return true;
        });
    }
    // A frame whose work overran a 60 Hz frame shows where the real program stalls.
    static void reportSlowFrame(std::chrono::steady_clock::duration work) {
        // The limit is tested before rounding: 20.4 ms is logged as 20 ms, 16.6 ms not at all. As
        // a log line, a stall can be tested by a script with expect-no-log.
        const double ms = std::chrono::duration<double, std::milli>(work).count();
        if (ms > kFrameBudgetMs) Log::write("SLOW FRAME: " + std::to_string(std::lround(ms)) + " ms");
    }
    // Each frame lasts as long on the wall as on the virtual clock, so that a real peer
    // (the test game server) answers within the game's own time-outs.
    void paceToRealTime() {
        auto now = std::chrono::steady_clock::now();
        if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
        // Counting from the later of the two times drops lost time instead of catching up in a
        // burst. With 20 ms frames, a frame due at 100 that comes at 130 puts the next at 150, not
        // 120. The first call finds a due time of zero and does not sleep.
        nextFrame_ = std::max(now, nextFrame_) + std::chrono::microseconds(static_cast<int64_t>(frameMs_ * 1000));
    }
    void frames(int64_t count) {
        for (int64_t i = 0; i < count && !quit(); ++i) frame();
    }
    void pointer(PointerType type, double x, double y) {
        between([&] {
            // Scripts give canvas coordinates, while the stage takes screen ones.
            platform_->stage->pointer(type, platform_->stage->canvasToScreen({x, y}));
            return true;
        });
    }
    void tap(double x, double y) {
        // Press and release both arrive before the same step; a script that needs the finger held
        // uses press, wait and release.
        pointer(PointerType::Press, x, y);
        pointer(PointerType::Release, x, y);
        frame();
    }
    void drag(double x0, double y0, double x1, double y1, int steps) {
        pointer(PointerType::Press, x0, y0);
        // Each move follows a frame, so the press is stepped before the finger moves. A drag from
        // x 0 to 100 in 4 steps moves to 25, 50, 75 and 100, and takes 5 frames with the one after
        // the release.
        for (int i = 1; i <= steps; ++i) {
            frame();
            double k = static_cast<double>(i) / steps;
            pointer(PointerType::Move, x0 + (x1 - x0) * k, y0 + (y1 - y0) * k);
        }
        pointer(PointerType::Release, x1, y1);
        frame();
    }
    Outcome shot(const ScriptCommand& cmd) {
        // Frames are only stepped, not drawn, so the picture has to be rendered before it is saved
        // and measured.
        runtime_->render();
        std::string path = options_.shotsDir + "/" + cmd.text + ".png", error;
        if (!platform_->renderer->saveScreenPng(path, &error)) return fail(cmd, error);
        Log::write("SHOT: " + path);
        // A second shot of the same name replaces the measurement of the first.
        shots_[cmd.text] = measureVariety(platform_->renderer->readScreen());
        return Outcome::Next;
    }
    Outcome expectDrawn(const ScriptCommand& cmd) {
        auto it = shots_.find(cmd.text);
        // The parser has seen the shot on an earlier line, but it may have been passed over
        // because the app had quit; after a restart this check then finds nothing.
        if (it == shots_.end()) return fail(cmd, "no shot \"" + cmd.text + "\" was taken");
        std::string why = undrawnReason(it->second);
        if (why.empty()) return Outcome::Next;
        return fail(cmd, "shot \"" + cmd.text + "\" shows a flat screen: " + why);
    }
    // From the level map a level opens as a tap there opens it, once its art is made:
    // the frames until then run here, so the next command finds it open.
    Outcome openLevel(const ScriptCommand& cmd, bool play) {
        std::string error;
        const int n = static_cast<int>(cmd.numbers[0]);
        if (!between([&] { return runtime_->openLevel(n, play, &error); })) return fail(cmd, cmd.op + ": " + error);
        // Asked before the first frame, so a level that is open at once costs none. The limit
        // counts frames, so a longer frame-ms gives more virtual time; an app that quits meanwhile
        // also fails the command.
        for (int waited = 0; !runtime_->levelOpen(n); ++waited) {
            if (waited == kLevelOpeningFrames || quit())
                return fail(cmd, cmd.op + ": level " + std::to_string(n) + " did not open within " +
                                     std::to_string(kLevelOpeningFrames) + " frames");
            frame();
        }
        return Outcome::Next;
    }
    // Clock and score differ only in the Runtime method called, so that method is passed in.
    Outcome levelSetting(const ScriptCommand& cmd, bool (Runtime::*set)(double, std::string*)) {
        std::string error;
        if (((*runtime_).*set)(cmd.numbers[0], &error)) return Outcome::Next;
        return fail(cmd, cmd.op + ": " + error);
    }
    Outcome openShop(const ScriptCommand& cmd) {
        std::string error;
        if (between([&] { return runtime_->openShop(&error); })) return Outcome::Next;
        return fail(cmd, "shop: " + error);
    }
    Outcome openWindow(const ScriptCommand& cmd) {
        std::string error;
        if (between([&] { return runtime_->openWindow(cmd.text, &error); })) return Outcome::Next;
        return fail(cmd, "open: " + error);
    }
    Outcome expectLog(const ScriptCommand& cmd) {
        if (Log::capturedContains(cmd.text)) return Outcome::Next;
        return fail(cmd, "no log line holds \"" + cmd.text + "\"");
    }
    Outcome expectNoLog(const ScriptCommand& cmd) {
        if (!Log::capturedContains(cmd.text)) return Outcome::Next;
        return fail(cmd, "a log line holds \"" + cmd.text + "\"");
    }
    Outcome waitLog(const ScriptCommand& cmd) {
        int limit = static_cast<int>(cmd.numbers[0]);
        // A text already in the log passes without a frame. The log is looked at again after the
        // loop, because the last frame, or the one in which the app quit, may have written it.
        for (int waited = 0; !Log::capturedContains(cmd.text) && waited < limit && !quit(); ++waited) frame();
        if (Log::capturedContains(cmd.text)) return Outcome::Next;
        return fail(cmd, "no log line holds \"" + cmd.text + "\" after " + std::to_string(limit) + " frames");
    }
    Outcome fail(const ScriptCommand& cmd, const std::string& why) {
        // Written as script, line and reason, like the parser's errors.
        std::cerr << options_.script << ":" << cmd.line << ": " << why << "\n";
        return Outcome::Failed;
    }

    const Options& options_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Runtime> runtime_;  // ends before its platform
    std::map<std::string, PictureVariety> shots_;  // what each shot taken so far shows
    double frameMs_ = 1000.0 / 60.0;
    // No command turns this off again, so real-time holds to the end of the script.
    bool realTime_ = false;
    std::chrono::steady_clock::duration carried_{};
    std::chrono::steady_clock::time_point nextFrame_{};
};

}  // namespace

// Returns 2 when the script cannot be read or parsed, 1 when a command fails, and 0 otherwise. A
// failed command returns at once, without the Exit event that finish() sends; the exit command
// leaves the loop and still gets it.
int runHeadless(const Options& options) {
    auto script = readScript(options.script);
    if (!script) return 2;
    Log::startCapture();
    ScriptRun run(options);
    for (const auto& cmd : *script) {
        ScriptRun::Outcome outcome = run.run(cmd);
        if (outcome == ScriptRun::Outcome::Failed) return 1;
        if (outcome == ScriptRun::Outcome::Stop) break;
    }
    run.finish();
    return 0;
}

}  // namespace kolvaro
