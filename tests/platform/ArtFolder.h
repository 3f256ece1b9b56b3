/*
 * Gives a test a directory of SVG symbols that lasts as long as the object.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kolvaro {

// A folder of art files of the test's own, removed with it.
struct ArtFolder {
    static inline int made = 0;
    // The process id and counter keep folders apart: the second in process 4242 ends in "4242-2".
    std::string dir = (std::filesystem::temp_directory_path() /
                       ("kolvaro-art-" + std::to_string(::getpid()) + "-" + std::to_string(++made)))
                          .string();
    ArtFolder() { std::filesystem::create_directories(dir); }
    ~ArtFolder() { std::filesystem::remove_all(dir); }
    void write(const std::string& symbol, const std::string& body) const {
        // The temporary stream closes with this statement, so the file is complete on return.
        std::ofstream(dir + "/" + symbol + ".svg")
            << "<svg xmlns='http://www.w3.org/2000/svg' xmlns:k='urn:kolvaro:art'>\n" << body << "</svg>\n";
    }
};

}  // namespace kolvaro
