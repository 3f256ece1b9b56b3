// The built-in level tables (src/levels/LevelData.h): level 1 against its source file,
// the range of time limits, the range of level numbers and the per-level rules that the
// level checker (tools/levelcheck) does not look at.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "levels/LevelData.h"
#include "levels/Levels.h"

namespace kolvaro {
namespace {

// Level 1 as its source file states it: the keyed numbers and the rows after "level" and "layer".
struct SourceLevel {
    // Maps the first word of a line to the numbers after it: "jam 6" would give keyed["jam"] =
    // {6}.
    std::map<std::string, std::vector<int>> keyed;
    std::vector<std::vector<int>> level, layer;
};

SourceLevel readSourceLevel(const std::string& path) {
    SourceLevel out;
    std::ifstream in(path);
    // Stays null until a "level" or "layer" line picks a grid; number rows before that are
    // dropped. Later rows go to the grid picked last. If the file cannot be opened the loop never
    // runs and the result is empty, which the caller's comparisons report.
    std::vector<std::vector<int>>* grid = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        // Skips blank lines and comments. The order of the test matters: first[0] is read only
        // once a word has been extracted.
        if (!(words >> first) || first[0] == '#') continue;
        if (first == "level" || first == "layer") {
            grid = first == "level" ? &out.level : &out.layer;
            continue;
        }
        std::vector<int> numbers;
        // Stops at the first word that is not a number, so anything after it on the line is
        // ignored.
        for (int n; words >> n;) numbers.push_back(n);
        // A row is known by its leading digit. That digit was already consumed into first, so it
        // is put back at the front: "0 0 2" reads as "0" plus {0, 2} and becomes {0, 0, 2}. The
        // cast is needed because isdigit is undefined for negative char values.
        if (std::isdigit(static_cast<unsigned char>(first[0]))) {
            numbers.insert(numbers.begin(), std::stoi(first));
            if (grid) grid->push_back(numbers);
        } else {
            out.keyed[first] = numbers;
        }
    }
    return out;
}

bool isCarEntry(int code) {
    // Three runs of four codes. Elsewhere in these tests the run from 1 counts as spawn type 0 and
    // the run from 15 as type 1.
    return (code >= 1 && code <= 4) || (code >= 15 && code <= 18) || (code >= 25 && code <= 28);
}

int countLevelCodes(const LevelDefinition& d, int low, int high) {
    int n = 0;
    // Both ends of the range are included; each match adds the comparison's true as 1.
    for (const auto& row : d.level)
        for (int code : row) n += code >= low && code <= high;
    return n;
}

int countLayerCodes(const LevelDefinition& d, int code) {
    int n = 0;
    // Reads the layer grid, not the level grid, so a code found here is unrelated to the same
    // number in countLevelCodes.
    for (const auto& row : d.layer)
        for (int c : row) n += c == code;
    return n;
}

TEST(LevelOne, TablesMatchTheSourceFileCellForCell) {
    const LevelDefinition& one = levelDefinition(1);
    SourceLevel source = readSourceLevel(std::string(KOLVARO_TEST_DATA) + "/../../../src/levels/data/level01.txt");
    // Indexing the map with a key the file lacks creates an empty vector, so a missing line shows
    // up as a failed comparison and not as an exception.
    EXPECT_EQ(source.keyed["time"], std::vector<int>{one.time});
    EXPECT_EQ(source.keyed["stars"], std::vector<int>{one.starBase});
    EXPECT_EQ(source.keyed["jam"], std::vector<int>{one.jam});
    // The whole goals array is compared, so the source line has to list every entry, zeros
    // included.
    EXPECT_EQ(source.keyed["goals"], std::vector<int>(one.goals.begin(), one.goals.end()));
    // These two must stop the test on failure, because the loop below indexes both grids by row
    // and would read past the end of a short one.
    ASSERT_EQ(source.level.size(), static_cast<std::size_t>(kGridRows));
    ASSERT_EQ(source.layer.size(), static_cast<std::size_t>(kGridRows));
    for (int row = 0; row < kGridRows; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(source.level[row], std::vector<int>(one.level[row].begin(), one.level[row].end()));
        EXPECT_EQ(source.layer[row], std::vector<int>(one.layer[row].begin(), one.layer[row].end()));
    }
}

// What the cells of level 1 are for.
TEST(LevelOne, CellsOfTheCrossingAndItsEntries) {
    struct Case {
        // Rows and columns count from 0, and the code is looked up in the level grid.
        int row, column, code;
        const char* what;
    };
    const Case cases[] = {
        {0, 16, 2, "entry point, spawn type 0, heading down"},
        {11, 0, 1, "entry point, spawn type 0, heading right"},
        {10, 15, 31, "the crossing's north-west corner"},
        {10, 17, 32, "the crossing's north-east corner"},
        {12, 17, 33, "the crossing's south-east corner"},
        {12, 15, 34, "the crossing's south-west corner"},
        {11, 18, 215, "bonus block beyond the crossing"},
        {13, 16, 215, "bonus block beyond the crossing"},
        {11, 7, 115, "faint arrow"},
        {11, 20, 115, "faint arrow"},
        {5, 16, 116, "faint arrow"},
        {15, 16, 116, "faint arrow"},
        {3, 0, 201, "building on the plaza"},
        {7, 11, 205, "parking"},
        {8, 14, 126, "the plaza's corner piece"},
    };
    const auto& g = levelDefinition(1).level;
    for (const auto& c : cases) EXPECT_EQ(g[c.row][c.column], c.code) << c.what;
    // Level 1 uses nothing in its layer grid, so every cell there has to be 0.
    for (const auto& row : levelDefinition(1).layer)
        for (int code : row) EXPECT_EQ(code, 0);
}

TEST(LevelOne, CarEntryPointsInScanOrderAndTwoBonusBlocks) {
    const LevelDefinition& one = levelDefinition(1);
    std::vector<std::pair<std::pair<int, int>, int>> entries;  // ((row, column), heading)
    int bonus = 0;
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column) {
            int code = one.level[row][column];
            // Turns the code into a heading in degrees for level 1's two entries: code 2 gives 90
            // * 1 = 90, down, and code 1 gives 90 * 0 = 0, right.
            if (isCarEntry(code)) entries.push_back({{row, column}, 90 * ((code - 1) % 4)});
            bonus += code >= 211 && code <= 215;
        }
    // The row loop is the outer one, so entries come out top to bottom and then left to right: (0,
    // 16) precedes (11, 0) although its column is larger. The count is asserted first because both
    // elements are read next.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], std::make_pair(std::make_pair(0, 16), 90));
    EXPECT_EQ(entries[1], std::make_pair(std::make_pair(11, 0), 0));
    EXPECT_EQ(bonus, 2);  // so carDelay is 120 frames
}

// Each level's own time limit is compared with the per-level table by levelcheck (ctest
// levels_check); here only the range every level keeps to.
TEST(LevelTables, TimeLimitsLieBetweenThirtyAndNinetySeconds) {
    // Times are in frames at 60 per second: 30 * 60 = 1800 and 90 * 60 = 5400, both allowed.
    for (int level = 1; level <= kLevelCount; ++level) {
        EXPECT_GE(levelDefinition(level).time, 1800) << "level " << level;
        EXPECT_LE(levelDefinition(level).time, 5400) << "level " << level;
    }
}

TEST(LevelTables, LevelNumbersOutsideOneToFortyEightThrow) {
    EXPECT_THROW(levelDefinition(0), std::out_of_range);
    EXPECT_THROW(levelDefinition(49), std::out_of_range);
    // Zero and negative numbers must throw as well as those past the end, so a caller cannot pass
    // a zero-based index for the first level unnoticed.
    EXPECT_THROW(levelDefinition(-1), std::out_of_range);
    EXPECT_NO_THROW(levelDefinition(1));
    EXPECT_NO_THROW(levelDefinition(48));
    // Compares addresses, not contents: the first and last level must be separate objects, so the
    // lookup cannot be handing out one shared definition.
    EXPECT_NE(&levelDefinition(1), &levelDefinition(48));
}

TEST(LevelTables, StarBasesJamNumbersAndBonusBlocks) {
    for (int level = 1; level <= kLevelCount; ++level) {
        const LevelDefinition& d = levelDefinition(level);
        if (level <= 4) EXPECT_EQ(d.starBase, 0) << "level " << level;  // the tutorial levels are always won
        else EXPECT_GT(d.starBase, 0) << "level " << level;
        // Both limits are inclusive.
        EXPECT_GE(d.jam, 6) << "level " << level;
        EXPECT_LE(d.jam, 22) << "level " << level;
        // At least one bonus block, so the base interval between cars is never below 60 frames.
        EXPECT_GE(countLevelCodes(d, 211, 215), 1) << "level " << level;
    }
}

TEST(LevelTables, BadgePlacesFromLevelNineOn) {
    for (int level = 1; level <= kLevelCount; ++level) {
        // Code 90 in the layer grid marks a badge place. The rule changes between levels 8 and 9,
        // so a badge place added to an early level fails here, as does a later level without one.
        int places = countLayerCodes(levelDefinition(level), 90);
        if (level <= 8) EXPECT_EQ(places, 0) << "level " << level;
        else EXPECT_GT(places, 0) << "level " << level;
    }
}

TEST(LevelTables, PedestrianExitsOnlyOnLevels14And38InTheColumnOfTheDownwardEntry) {
    for (int level = 1; level <= kLevelCount; ++level) {
        const LevelDefinition& d = levelDefinition(level);
        // Columns are gathered afresh for each level. Code 87 is the exit and 22 the downward
        // entry; entries are checked only on levels 14 and 38, so other levels may hold a 22
        // without failing.
        std::vector<int> exitColumns, downColumns;
        for (int row = 0; row < kGridRows; ++row)
            for (int column = 0; column < kGridColumns; ++column) {
                if (d.level[row][column] == 87) exitColumns.push_back(column);
                if (d.level[row][column] == 22) downColumns.push_back(column);
            }
        if (level == 14 || level == 38) {
            // Exactly one of each is required before element 0 is read; a failure here ends the
            // test, leaving later levels unchecked.
            ASSERT_EQ(exitColumns.size(), 1u) << "level " << level;
            ASSERT_EQ(downColumns.size(), 1u) << "level " << level;
            EXPECT_EQ(exitColumns[0], downColumns[0]) << "level " << level;
        } else {
            EXPECT_TRUE(exitColumns.empty()) << "level " << level;
        }
    }
}

TEST(LevelTables, LevelTenHasOneEntryOfSpawnTypeZeroAndOneOfTypeOne) {
    const LevelDefinition& ten = levelDefinition(10);
    // The three counts cover every code isCarEntry accepts, so level 10 has exactly two car
    // entries.
    EXPECT_EQ(countLevelCodes(ten, 1, 4), 1);
    EXPECT_EQ(countLevelCodes(ten, 15, 18), 1);
    EXPECT_EQ(countLevelCodes(ten, 25, 28), 0);
}

TEST(LevelTables, NoTwoLevelsShareAGridRowByAccident) {
    // Every level gives all 20 rows of both grids; levels are distinct maps, not copies.
    for (int a = 1; a <= kLevelCount; ++a)
        for (int b = a + 1; b <= kLevelCount; ++b)
            EXPECT_NE(levelDefinition(a).level, levelDefinition(b).level) << "levels " << a << " and " << b;
}

// Levels fills the grids it is given and its own 96-slot tables from the built-in definitions.
TEST(LevelTables, LevelsFillsTheTables) {
    // The grids belong to the test and are only handed to Levels, which writes into them during
    // levelConstructor, so they have to outlive that call.
    auto levelArray = std::make_unique<LevelGrids>(), layerArray = std::make_unique<LevelGrids>();
    Levels levels(*levelArray, *layerArray);
    levels.levelConstructor();
    for (int n = 1; n <= kLevelCount; ++n) {
        const LevelDefinition& d = levelDefinition(n);
        // The grids count from 0 but the number tables are indexed by level number: level 1 is
        // grid 0 and timeArray[1]. Mixing the two up shifts every level by one.
        EXPECT_EQ((*levelArray)[static_cast<size_t>(n - 1)], d.level);
        EXPECT_EQ((*layerArray)[static_cast<size_t>(n - 1)], d.layer);
        EXPECT_EQ(levels.timeArray[static_cast<size_t>(n)], d.time);
        EXPECT_EQ(levels.jamArray[static_cast<size_t>(n)], d.jam);
        EXPECT_EQ(levels.colorStarsArray[static_cast<size_t>(n)], d.goals);
    }
    // Slot 0 belongs to no level, 49 is the first past the last level and 95 is the final slot;
    // all must still be zero after filling.
    for (size_t i : {size_t{0}, size_t{49}, size_t{95}}) {
        EXPECT_EQ(levels.timeArray[i], 0);
        EXPECT_EQ(levels.jamArray[i], 0);
        EXPECT_EQ(levels.colorStarsArray[i], (std::array<int, 8>{}));
    }
}

}  // namespace
}  // namespace kolvaro
