/*
 * Turns the command line into an Options value, starting from the struct's defaults and
 * overwriting them from left to right, so a repeated option keeps its last value. The first bad
 * argument ends the parsing with no result and a message for the caller to show. Checks that
 * involve two options wait until all arguments are read.
 */
#include "app/Options.h"

#include <cstdlib>

namespace kolvaro {

std::string usage() {
    return "usage: kolvaro [--size WxH] [--data-dir DIR] [--lang CODE] [--level N]\n"
           "       kolvaro --headless --script FILE [--seed N] [--size WxH] [--data-dir DIR] [--shots DIR] [--lang CODE]\n";
}

std::optional<Options> parseOptions(int argc, char** argv, std::string* error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves the shared index past it, so the loop does not read
        // the value as an option. The next argument is taken as it stands, even when it begins
        // with dashes.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                *error = a + " needs a value";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            auto v = value();
            if (!v) return std::nullopt;
            o.script = *v;
        } else if (a == "--seed") {
            auto v = value();
            if (!v) return std::nullopt;
            char* end = nullptr;
            o.seed = std::strtoull(v->c_str(), &end, 10);
            // The end pointer must reach the terminator, so "12x" is refused. An empty value needs
            // its own test, because there the pointer is at the terminator without a digit read.
            if (v->empty() || *end) {
                *error = "--seed needs a whole number, not \"" + *v + "\"";
                return std::nullopt;
            }
            // Tells --seed 0 from no seed at all, which the number alone cannot.
            o.seedGiven = true;
        } else if (a == "--size") {
            auto v = value();
            if (!v) return std::nullopt;
            int w = 0, h = 0;
            char x = 0, rest = 0;
            // Exactly three fields must match: "960x640" gives 3, "960" gives 1, and "960x640p"
            // fills the fourth and is refused.
            if (std::sscanf(v->c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 16 ||
                h < 16 || w > 8192 || h > 8192) {
                *error = "--size needs WxH (16 to 8192), not \"" + *v + "\"";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--data-dir") {
            auto v = value();
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--shots") {
            auto v = value();
            if (!v) return std::nullopt;
            o.shotsDir = *v;
        } else if (a == "--lang") {
            auto v = value();
            if (!v) return std::nullopt;
            o.language = *v;
        } else if (a == "--level") {
            auto v = value();
            if (!v) return std::nullopt;
            char* end = nullptr;
            long n = std::strtol(v->c_str(), &end, 10);
            if (v->empty() || *end || n < 1 || n > 48) {
                *error = "--level needs a level number from 1 to 48, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.level = static_cast<int>(n);
        } else if (a == "--help" || a == "-h") {
            *error = "";
            return std::nullopt;
        } else {
            *error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // Tested after the loop so that --script may come before or after --headless.
    if (o.headless && o.script.empty()) {
        *error = "--headless needs --script FILE";
        return std::nullopt;
    }
    return o;
}

}  // namespace kolvaro
