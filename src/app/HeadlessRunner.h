#pragma once

#include <string>
#include <vector>

#include "app/Options.h"

namespace kolvaro {

// One line of a headless script.
struct ScriptCommand {
    int line = 0;
    std::string op;
    std::vector<double> numbers;
    std::string text;
};

// Parses a script; a bad line throws std::runtime_error naming the line.
std::vector<ScriptCommand> parseScript(const std::string& source, const std::string& fileName);

// Runs the game without a window as the script says.
// Exit status: 0 done, 1 an expectation failed, 2 a script error.
int runHeadless(const Options& options);

}  // namespace kolvaro
