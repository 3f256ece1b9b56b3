#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kolvaro {

struct Options {
    bool headless = false;
    std::string script;
    uint64_t seed = 0;
    bool seedGiven = false;
    int width = 960, height = 640;
    std::string dataDir;
    std::string shotsDir = ".";
    std::string language;  // overrides the device language (e.g. "ru-RU")
    int level = 0;         // opens this level once the title screen is up (0: none)
};

// Parses the command line; on error returns nullopt with the message in `error`.
std::optional<Options> parseOptions(int argc, char** argv, std::string* error);
std::string usage();

}  // namespace kolvaro
