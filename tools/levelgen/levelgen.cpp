// levelgen: reads the 48 level files and writes the C++ source of the level tables.
//
//   levelgen OUTPUT.cpp level01.txt ... level48.txt
//
// A level file holds, in this order (blank lines and lines starting with # may stand anywhere):
//   time N            the time limit in frames
//   stars N           the star base
//   jam N             the jam number, 6 to 22
//   goals N x8        the eight goal counters
//   level             followed by 20 lines of 26 cell codes (the level grid, row 0 first)
//   layer             followed by 20 lines of 26 cell codes (the layer grid)
// Any deviation is reported as "FILE:LINE: message" and the program exits with status 1,
// which fails the build.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 20;
constexpr int kColumns = 26;
constexpr int kLevels = 48;

using Grid = std::array<std::array<int, kColumns>, kRows>;

struct Level {
    int time = 0;
    int starBase = 0;
    int jam = 0;
    std::array<int, 8> goals{};
    Grid level{};
    Grid layer{};
};

struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class LevelFileReader {
public:
    explicit LevelFileReader(const std::string& path) : path_(path) {
        std::ifstream in(path);
        if (!in) throw ParseError(path + ": cannot open the level file");
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            ++number;
            if (!text.empty() && text.back() == '\r') text.pop_back();
            std::size_t first = text.find_first_not_of(" \t");
            if (first == std::string::npos || text[first] == '#') continue;
            lines_.push_back({number, text});
        }
        lastLine_ = number;
    }

    Level read() {
        Level level;
        level.time = keywordValue("time");
        if (level.time <= 0) fail(previous_, "the time limit must be a positive number of frames");
        level.starBase = keywordValue("stars");
        if (level.starBase < 0) fail(previous_, "the star base must not be negative");
        level.jam = keywordValue("jam");
        if (level.jam < 6 || level.jam > 22) fail(previous_, "the jam number must lie between 6 and 22");
        std::vector<int> goals = keywordValues("goals", 8);
        for (int i = 0; i < 8; ++i) level.goals[i] = goals[i];
        readGrid("level", level.level);
        readGrid("layer", level.layer);
        if (next_ < lines_.size()) fail(lines_[next_].number, "unexpected text after the layer grid");
        return level;
    }

private:
    struct Line {
        int number;
        std::string text;
    };

    [[noreturn]] void fail(int line, const std::string& message) const {
        throw ParseError(path_ + ":" + std::to_string(line) + ": " + message);
    }

    const Line& take(const std::string& expected) {
        if (next_ >= lines_.size()) fail(lastLine_, "the file ends where " + expected + " should follow");
        previous_ = lines_[next_].number;
        return lines_[next_++];
    }

    std::vector<int> numbers(const Line& line, std::istringstream& in) const {
        std::vector<int> values;
        std::string token;
        while (in >> token) {
            std::size_t used = 0;
            long value = 0;
            try {
                value = std::stol(token, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != token.size() || value < 0 || value > 100000)
                fail(line.number, "'" + token + "' is not a cell code or count (a whole number from 0)");
            values.push_back(static_cast<int>(value));
        }
        return values;
    }

    std::vector<int> keywordValues(const std::string& keyword, std::size_t count) {
        const Line& line = take("'" + keyword + "'");
        std::istringstream in(line.text);
        std::string word;
        in >> word;
        if (word != keyword) fail(line.number, "expected '" + keyword + "', found '" + word + "'");
        std::vector<int> values = numbers(line, in);
        if (values.size() != count)
            fail(line.number, "'" + keyword + "' takes " + std::to_string(count) + " number(s), found " +
                                  std::to_string(values.size()));
        return values;
    }

    int keywordValue(const std::string& keyword) { return keywordValues(keyword, 1)[0]; }

    void readGrid(const std::string& keyword, Grid& grid) {
        const Line& head = take("'" + keyword + "'");
        std::istringstream headIn(head.text);
        std::string word, extra;
        headIn >> word;
        if (word != keyword || (headIn >> extra))
            fail(head.number, "expected the line '" + keyword + "', found '" + head.text + "'");
        for (int row = 0; row < kRows; ++row) {
            const Line& line = take("row " + std::to_string(row) + " of the " + keyword + " grid");
            std::istringstream in(line.text);
            std::vector<int> values = numbers(line, in);
            if (values.size() != static_cast<std::size_t>(kColumns))
                fail(line.number, "row " + std::to_string(row) + " of the " + keyword + " grid has " +
                                      std::to_string(values.size()) + " codes, expected " +
                                      std::to_string(kColumns));
            for (int column = 0; column < kColumns; ++column) grid[row][column] = values[column];
        }
    }

    std::string path_;
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    int previous_ = 0;
    int lastLine_ = 0;
};

void writeGrid(std::ostream& out, const Grid& grid) {
    out << "        {{\n";
    for (int row = 0; row < kRows; ++row) {
        out << "            {{";
        for (int column = 0; column < kColumns; ++column) out << (column ? "," : "") << grid[row][column];
        out << "}},\n";
    }
    out << "        }},\n";
}

std::string tables(const std::vector<Level>& levels, const std::vector<std::string>& sources) {
    std::ostringstream out;
    out << "// Generated by tools/levelgen from src/levels/data; do not edit.\n"
           "#include \"levels/LevelData.h\"\n\n"
           "#include <stdexcept>\n#include <string>\n\n"
           "namespace kolvaro {\nnamespace {\n\n"
           "constexpr std::array<LevelDefinition, kLevelCount> kLevelDefinitions{{\n";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Level& level = levels[i];
        out << "    // level " << (i + 1) << ": " << std::filesystem::path(sources[i]).filename().string() << "\n";
        out << "    {\n        " << level.time << ", " << level.starBase << ", " << level.jam << ",\n        {{";
        for (int g = 0; g < 8; ++g) out << (g ? "," : "") << level.goals[g];
        out << "}},\n";
        writeGrid(out, level.level);
        writeGrid(out, level.layer);
        out << "    },\n";
    }
    out << "}};\n\n}  // namespace\n\n"
           "const LevelDefinition& levelDefinition(int levelNumber) {\n"
           "    if (levelNumber < 1 || levelNumber > kLevelCount)\n"
           "        throw std::out_of_range(\"no level \" + std::to_string(levelNumber));\n"
           "    return kLevelDefinitions[static_cast<std::size_t>(levelNumber - 1)];\n"
           "}\n\n}  // namespace kolvaro\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 + kLevels) {
        std::cerr << "usage: levelgen OUTPUT.cpp LEVEL01.txt ... LEVEL48.txt (" << kLevels << " files)\n";
        return 2;
    }
    std::vector<Level> levels;
    std::vector<std::string> sources;
    bool failed = false;
    for (int i = 2; i < argc; ++i) {
        try {
            levels.push_back(LevelFileReader(argv[i]).read());
            sources.push_back(argv[i]);
        } catch (const ParseError& error) {
            std::cerr << error.what() << "\n";
            failed = true;
        }
    }
    if (failed) return 1;

    std::filesystem::path output(argv[1]);
    std::string text = tables(levels, sources);
    std::error_code ignored;
    std::filesystem::create_directories(output.parent_path(), ignored);
    std::filesystem::path temporary = output;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::cerr << temporary.string() << ": cannot write the level tables\n";
            return 1;
        }
    }
    std::filesystem::rename(temporary, output);
    return 0;
}
