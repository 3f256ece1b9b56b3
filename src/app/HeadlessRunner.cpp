#include "app/HeadlessRunner.h"

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "app/PlatformSetup.h"
#include "app/Runtime.h"
#include "platform/Log.h"

namespace kolvaro {

namespace {

// Operation -> number of numeric arguments (-1: one quoted text, -2: a word).
const std::map<std::string, int>& grammar() {
    static const std::map<std::string, int> g = {
        {"wait", 1},    {"tap", 2},        {"press", 2},       {"move", 2},  {"release", 2},
        {"drag", 5},    {"key", -2},       {"background", 0},  {"foreground", 0},
        {"exit", 0},    {"shot", -2},      {"expect-log", -1}, {"wait-log", -3},
        {"frame-ms", 1}, {"level", 1},
    };
    return g;
}

std::string unquote(const std::string& rest, const std::string& where) {
    size_t a = rest.find('"'), b = rest.rfind('"');
    if (a == std::string::npos || b == a) throw std::runtime_error(where + ": expected a text in double quotes");
    for (size_t i = 0; i < a; ++i)
        if (!std::isspace(static_cast<unsigned char>(rest[i]))) throw std::runtime_error(where + ": expected a text in double quotes");
    return rest.substr(a + 1, b - a - 1);
}

}  // namespace

std::vector<ScriptCommand> parseScript(const std::string& source, const std::string& fileName) {
    std::vector<ScriptCommand> out;
    std::istringstream in(source);
    std::string line;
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
                std::istringstream tail(rest.substr(rest.rfind('"') + 1));
                double frames;
                std::string extra;
                if (!(tail >> frames) || (tail >> extra) || frames < 1)
                    throw std::runtime_error(where + ": wait-log needs \"TEXT\" and a number of frames");
                cmd.numbers.push_back(frames);
            }
        } else if (g->second == -2) {
            std::istringstream r(rest);
            std::string extra;
            if (!(r >> cmd.text) || (r >> extra)) throw std::runtime_error(where + ": " + op + " needs one word");
            if (op == "key" && cmd.text != "back") throw std::runtime_error(where + ": unknown key \"" + cmd.text + "\"");
            if (op == "shot" && cmd.text.find_first_of("/\\") != std::string::npos)
                throw std::runtime_error(where + ": a shot name cannot hold a path");
        } else {
            std::istringstream r(rest);
            double v;
            while (r >> v) cmd.numbers.push_back(v);
            if (!r.eof()) throw std::runtime_error(where + ": \"" + rest + "\" is not a list of numbers");
            if (static_cast<int>(cmd.numbers.size()) != g->second)
                throw std::runtime_error(where + ": " + op + " needs " + std::to_string(g->second) + " numbers");
            if ((op == "wait" && cmd.numbers[0] < 0) || (op == "frame-ms" && cmd.numbers[0] <= 0) ||
                (op == "drag" && cmd.numbers[4] < 1))
                throw std::runtime_error(where + ": " + op + " needs a positive count");
        }
        out.push_back(std::move(cmd));
    }
    return out;
}

int runHeadless(const Options& options) {
    std::ifstream in(options.script);
    if (!in) {
        std::cerr << options.script << ": cannot open the script\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<ScriptCommand> script;
    try {
        script = parseScript(text.str(), options.script);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }

    Log::startCapture();
    auto platform = makePlatform(options, nullptr);
    auto* clock = static_cast<ManualClock*>(platform->clock.get());
    Runtime runtime(*platform);
    runtime.start();

    double frameMs = 1000.0 / 60.0;
    auto frame = [&] {
        clock->advance(frameMs);
        runtime.step(frameMs);
    };
    auto toScreen = [&](double x, double y) { return platform->stage->canvasToScreen({x, y}); };
    std::error_code ec;
    std::filesystem::create_directories(options.shotsDir, ec);

    for (const auto& cmd : script) {
        if (platform->device.quitRequested()) break;
        const auto& n = cmd.numbers;
        if (cmd.op == "wait") {
            for (int i = 0; i < static_cast<int>(n[0]) && !platform->device.quitRequested(); ++i) frame();
        } else if (cmd.op == "frame-ms") {
            frameMs = n[0];
        } else if (cmd.op == "level") {
            std::string error;
            if (!runtime.openLevel(static_cast<int>(n[0]), &error)) {
                std::cerr << options.script << ":" << cmd.line << ": level: " << error << "\n";
                return 1;
            }
        } else if (cmd.op == "tap") {
            platform->stage->pointer(PointerType::Press, toScreen(n[0], n[1]));
            platform->stage->pointer(PointerType::Release, toScreen(n[0], n[1]));
            frame();
        } else if (cmd.op == "press" || cmd.op == "move" || cmd.op == "release") {
            PointerType t = cmd.op == "press" ? PointerType::Press : cmd.op == "move" ? PointerType::Move : PointerType::Release;
            platform->stage->pointer(t, toScreen(n[0], n[1]));
        } else if (cmd.op == "drag") {
            int steps = static_cast<int>(n[4]);
            platform->stage->pointer(PointerType::Press, toScreen(n[0], n[1]));
            for (int i = 1; i <= steps; ++i) {
                frame();
                double k = static_cast<double>(i) / steps;
                platform->stage->pointer(PointerType::Move, toScreen(n[0] + (n[2] - n[0]) * k, n[1] + (n[3] - n[1]) * k));
            }
            platform->stage->pointer(PointerType::Release, toScreen(n[2], n[3]));
            frame();
        } else if (cmd.op == "key") {
            platform->app.dispatch(AppEvent::BackKey);
        } else if (cmd.op == "background") {
            platform->app.dispatch(AppEvent::Background);
        } else if (cmd.op == "foreground") {
            platform->app.dispatch(AppEvent::Foreground);
        } else if (cmd.op == "exit") {
            break;
        } else if (cmd.op == "shot") {
            runtime.render();
            std::string path = options.shotsDir + "/" + cmd.text + ".png", error;
            if (!platform->renderer->saveScreenPng(path, &error)) {
                std::cerr << options.script << ":" << cmd.line << ": " << error << "\n";
                return 1;
            }
            Log::write("SHOT: " + path);
        } else if (cmd.op == "expect-log") {
            if (!Log::capturedContains(cmd.text)) {
                std::cerr << options.script << ":" << cmd.line << ": no log line holds \"" << cmd.text << "\"\n";
                return 1;
            }
        } else if (cmd.op == "wait-log") {
            int limit = static_cast<int>(n[0]), waited = 0;
            while (!Log::capturedContains(cmd.text) && waited < limit && !platform->device.quitRequested()) {
                frame();
                ++waited;
            }
            if (!Log::capturedContains(cmd.text)) {
                std::cerr << options.script << ":" << cmd.line << ": no log line holds \"" << cmd.text << "\" after "
                          << limit << " frames\n";
                return 1;
            }
        }
    }
    // The script's end is the player closing the app.
    platform->app.dispatch(AppEvent::Exit);
    return 0;
}

}  // namespace kolvaro
