/*
 * Sends each line to standard error while echo is on and to a list in memory while capture is on;
 * starting or stopping capture empties that list.
 */
#include "platform/Log.h"

#include <cstdio>

namespace kolvaro {

namespace {
struct LogState {
    bool echo = true;
    bool capture = false;
    std::vector<std::string> lines;
};
LogState& state() {
    // Built on first use, so a line logged while other globals are being constructed finds the
    // state ready.
    static LogState s;
    return s;
}
}  // namespace

void Log::write(std::string_view line) {
    LogState& s = state();
    if (s.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.capture) s.lines.emplace_back(line);
}

void Log::startCapture() {
    state().capture = true;
    state().lines.clear();
}

void Log::stopCapture() {
    state().capture = false;
    state().lines.clear();
}

const std::vector<std::string>& Log::captured() { return state().lines; }

bool Log::capturedContains(std::string_view text) {
    for (const auto& l : state().lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

void Log::setEcho(bool echo) { state().echo = echo; }

std::string Log::redact(std::string_view secret, size_t keep) {
    if (secret.size() <= keep) return std::string(secret);
    // With keep at 4, abcdefgh is logged as abcd followed by three dots.
    return std::string(secret.substr(0, keep)) + "...";
}

}  // namespace kolvaro
