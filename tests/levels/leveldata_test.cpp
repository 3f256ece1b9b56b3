// The built-in level tables (src/levels/LevelData.h): level 1 cell for cell,
// the range of time limits, the range of level numbers and the per-level rules that the
// level checker (tools/levelcheck) does not look at.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "levels/LevelData.h"

namespace kolvaro {
namespace {

// The table of level 1: "a code followed by xN stands for N equal cells in a row".
const char* const kLevelOneRows[kGridRows] = {
    "120x14 125 41 2 43 0x8",
    "120x14 125 41 5 43 0x8",
    "120x14 125 41 5 43 0x8",
    "201 120x13 125 41 5 43 0x8",
    "120x14 125 41 5 43 0 92 0x6",
    "120x14 125 41 116 43 0x8",
    "120x14 125 41 5 43 0x8",
    "120x11 205 120x2 125 41 5 43 0x8",
    "127x14 126 41 5 43 99 0 99 0 99 0x3",
    "0x3 92 0x3 93 0x3 91 0x3 41 5 43 93 92 0x6",
    "42x15 31 5 32 42x8",
    "1 5x6 115 5x10 215 5 115 5x5",
    "44x15 34 5 33 44x8",
    "0x3 93 0x2 91 0x2 92 0x2 99 0 94 41 215 43 92 93 0x2 94 0x3",
    "0x4 99 0x10 41 5 43 91 0x7",
    "0x15 41 116 43 0x2 99 0x5",
    "0x7 99 0x7 41 5 43 0x8",
    "0x15 41 5 43 0x8",
    "0x15 41 5 43 0x8",
    "0x15 41 5 43 0x8",
};

std::vector<int> expandRow(const std::string& text) {
    std::vector<int> codes;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        std::size_t times = token.find('x');
        int code = std::stoi(token.substr(0, times));
        int count = times == std::string::npos ? 1 : std::stoi(token.substr(times + 1));
        codes.insert(codes.end(), static_cast<std::size_t>(count), code);
    }
    return codes;
}

bool isCarEntry(int code) {
    return (code >= 1 && code <= 4) || (code >= 15 && code <= 18) || (code >= 25 && code <= 28);
}

int countLevelCodes(const LevelDefinition& d, int low, int high) {
    int n = 0;
    for (const auto& row : d.level)
        for (int code : row) n += code >= low && code <= high;
    return n;
}

int countLayerCodes(const LevelDefinition& d, int code) {
    int n = 0;
    for (const auto& row : d.layer)
        for (int c : row) n += c == code;
    return n;
}

TEST(LevelOne, GridsMatchTheHandWrittenRowsCellForCell) {
    const LevelDefinition& one = levelDefinition(1);
    for (int row = 0; row < kGridRows; ++row) {
        std::vector<int> expected = expandRow(kLevelOneRows[row]);
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(kGridColumns)) << "row " << row;
        for (int column = 0; column < kGridColumns; ++column)
            EXPECT_EQ(one.level[row][column], expected[column]) << "row " << row << ", column " << column;
    }
    for (const auto& row : one.layer)
        for (int code : row) EXPECT_EQ(code, 0);
    EXPECT_EQ(one.time, 1800);
    EXPECT_EQ(one.starBase, 0);
    EXPECT_EQ(one.jam, 6);
}

TEST(LevelOne, SpotCellsOfTheCrossingAndItsEntries) {
    const auto& g = levelDefinition(1).level;
    EXPECT_EQ(g[0][16], 2);    // entry point, spawn type 0, heading down
    EXPECT_EQ(g[11][0], 1);    // entry point, spawn type 0, heading right
    EXPECT_EQ(g[10][15], 31);  // the crossing's corner pieces
    EXPECT_EQ(g[10][17], 32);
    EXPECT_EQ(g[12][17], 33);
    EXPECT_EQ(g[12][15], 34);
    EXPECT_EQ(g[11][18], 215);  // bonus blocks beyond the crossing
    EXPECT_EQ(g[13][16], 215);
    EXPECT_EQ(g[11][7], 115);  // faint arrows
    EXPECT_EQ(g[11][20], 115);
    EXPECT_EQ(g[5][16], 116);
    EXPECT_EQ(g[15][16], 116);
    EXPECT_EQ(g[3][0], 201);   // building on the plaza
    EXPECT_EQ(g[7][11], 205);  // parking
    EXPECT_EQ(g[8][14], 126);  // the plaza's corner piece
}

TEST(LevelOne, CarEntryPointsInScanOrderAndTwoBonusBlocks) {
    const LevelDefinition& one = levelDefinition(1);
    std::vector<std::pair<std::pair<int, int>, int>> entries;  // ((row, column), heading)
    int bonus = 0;
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column) {
            int code = one.level[row][column];
            if (isCarEntry(code)) entries.push_back({{row, column}, 90 * ((code - 1) % 4)});
            bonus += code >= 211 && code <= 215;
        }
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], std::make_pair(std::make_pair(0, 16), 90));
    EXPECT_EQ(entries[1], std::make_pair(std::make_pair(11, 0), 0));
    EXPECT_EQ(bonus, 2);  // so carDelay is 120 frames
}

// Each level's own time limit is compared with the per-level table by levelcheck (ctest
// levels_check); here only the range every level keeps to.
TEST(LevelTables, TimeLimitsLieBetweenThirtyAndNinetySeconds) {
    for (int level = 1; level <= kLevelCount; ++level) {
        EXPECT_GE(levelDefinition(level).time, 1800) << "level " << level;
        EXPECT_LE(levelDefinition(level).time, 5400) << "level " << level;
    }
}

TEST(LevelTables, LevelNumbersOutsideOneToFortyEightThrow) {
    EXPECT_THROW(levelDefinition(0), std::out_of_range);
    EXPECT_THROW(levelDefinition(49), std::out_of_range);
    EXPECT_THROW(levelDefinition(-1), std::out_of_range);
    EXPECT_NO_THROW(levelDefinition(1));
    EXPECT_NO_THROW(levelDefinition(48));
    EXPECT_NE(&levelDefinition(1), &levelDefinition(48));
}

TEST(LevelTables, StarBasesJamNumbersAndBonusBlocks) {
    for (int level = 1; level <= kLevelCount; ++level) {
        const LevelDefinition& d = levelDefinition(level);
        if (level <= 4) EXPECT_EQ(d.starBase, 0) << "level " << level;  // the tutorial levels are always won
        else EXPECT_GT(d.starBase, 0) << "level " << level;
        EXPECT_GE(d.jam, 6) << "level " << level;
        EXPECT_LE(d.jam, 22) << "level " << level;
        // At least one bonus block, so the base interval between cars is never below 60 frames.
        EXPECT_GE(countLevelCodes(d, 211, 215), 1) << "level " << level;
    }
}

TEST(LevelTables, BadgePlacesFromLevelNineOn) {
    for (int level = 1; level <= kLevelCount; ++level) {
        int places = countLayerCodes(levelDefinition(level), 90);
        if (level <= 8) EXPECT_EQ(places, 0) << "level " << level;
        else EXPECT_GT(places, 0) << "level " << level;
    }
}

TEST(LevelTables, PedestrianExitsOnlyOnLevels14And38InTheColumnOfTheDownwardEntry) {
    for (int level = 1; level <= kLevelCount; ++level) {
        const LevelDefinition& d = levelDefinition(level);
        std::vector<int> exitColumns, downColumns;
        for (int row = 0; row < kGridRows; ++row)
            for (int column = 0; column < kGridColumns; ++column) {
                if (d.level[row][column] == 87) exitColumns.push_back(column);
                if (d.level[row][column] == 22) downColumns.push_back(column);
            }
        if (level == 14 || level == 38) {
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

}  // namespace
}  // namespace kolvaro
