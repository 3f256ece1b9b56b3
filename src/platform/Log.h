#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvaro {

// Plain text log lines with the game's upper-case tags ("SAVED: ...").
// Lines go to standard error; a test or the headless runner may also keep them.
class Log {
public:
    static void write(std::string_view line);

    // Keeps every following line in memory (headless runner, tests).
    static void startCapture();
    static void stopCapture();
    static const std::vector<std::string>& captured();
    static bool capturedContains(std::string_view text);
    // Whether lines also go to standard error (on by default).
    static void setEcho(bool echo);

    // The first `keep` characters of a secret, for log lines that must not show it whole.
    static std::string redact(std::string_view secret, size_t keep = 4);
};

}  // namespace kolvaro
