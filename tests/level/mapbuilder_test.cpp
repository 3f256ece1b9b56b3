// The map builder: what each cell code lays and creates, in scan order, and a restart
// keeping everything the build made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "level/ArrowBlock.h"
#include "level/Level.h"
#include "level/LightSignal.h"
#include "level/ManSpawn.h"
#include "level/RotationBlock.h"
#include "level/Sewer.h"
#include "level/Spawn.h"
#include "levels/Levels.h"
#include "level/MapBuilder.h"
#include "platform/Bitmap.h"
#include "platform/Log.h"
#include "support/TestDoubles.h"
#include "TestLevelHost.h"

#include "MapFixture.h"

namespace kolvaro {
namespace {

using namespace kolvaro::test::map;

// Lays small grids, mostly one code in the first cell, and checks which pieces, actors, places and
// flags the map builder makes of them. A test writes its grids, scripts the random draws and then
// asks for a level: `laidOut` leaves the layers in place to be inspected, while `built` goes on to
// the finished pictures, after which the back and building layers are gone. Scan order runs
// through all of it, because it fixes which draw reaches which cell and the order of the level's
// lists. Later tests cover the built-in levels, a restart and level numbers that have no grids.
enum class On { Back, Block, Building };
// The six lists a laid piece can be entered in; `None` marks a piece that belongs to none of them.
// Failure messages print the value as a number, from 1 for `Bonus` to 6 for `Tunnel`.
enum class In { None, Bonus, Cross, Repair, Puddle, Ice, Tunnel };

// Flattens one list to plain node pointers, so that lists holding different piece types can be
// searched in the same way. The pointers are borrowed and hold only while the level lives. `None`
// gives an empty result.
std::vector<DisplayObject*> listed(const Level& level, In list) {
    std::vector<DisplayObject*> out;
    auto take = [&](const auto& v) {
        for (const auto& p : v) out.push_back(p.get());
    };
    switch (list) {
        case In::None: break;
        case In::Bonus: take(level.bonusBlockArray); break;
        case In::Cross: take(level.crossArray); break;
        case In::Repair: take(level.repairBlockArray); break;
        case In::Puddle: take(level.puddleArray); break;
        case In::Ice: take(level.iceBlockArray); break;
        case In::Tunnel: take(level.tunnelArray); break;
    }
    return out;
}

// One row describes one piece, not one code. A code that lays two pieces has a row for each: 215
// has its road at index 0, which is in the bonus list, and its `BonusRoadBlockMC` at index 1,
// which is in no list.
struct CodeCase {
    bool layerGrid;
    int code;
    // The level is laid afresh for every row, so a row for a second piece repeats the draws of its
    // code, as both rows of 214 do with 0.9. Leaving them out would shift the draw that the next
    // cell gets.
    std::vector<double> draws;  // the draws of the cell's entry, after its ground tile's
    int levelNumber;
    On on;
    size_t index;  // the entry's piece on that layer, 0 = its first
    const char* symbol;
    int frame;
    double rotation;
    double alpha;
    // A scale of -1 mirrors the piece: codes 302, 304, 306 and 308 all use frame 4 of `LakeMC` and
    // differ only in the signs here.
    double scaleX, scaleY;
    In list;
};

const CodeCase kCodeCases[] = {
    // level grid
    {false, 5, {}, 1, On::Back, 0, "RoadBlockEmptyMC", 1, 0, 1, 1, 1, In::None},
    {false, 215, {}, 1, On::Back, 0, "RoadBlockEmptyMC", 1, 0, 1, 1, 1, In::Bonus},
    {false, 215, {}, 1, On::Back, 1, "BonusRoadBlockMC", 1, 0, 1, 1, 1, In::None},
    {false, 13, {0.86}, 1, On::Back, 0, "RoadBlockMC", 2, 180, 1, 1, 1, In::None},
    {false, 12, {0.85}, 1, On::Back, 0, "RoadBlockMC", 1, 90, 1, 1, 1, In::None},
    {false, 214, {0.9}, 1, On::Back, 0, "RoadBlockMC", 2, 270, 1, 1, 1, In::Bonus},
    {false, 214, {0.9}, 1, On::Back, 1, "BonusRoadBlockMC", 1, 0, 1, 1, 1, In::None},
    {false, 112, {}, 1, On::Back, 0, "RoadBlockMC", 2, 90, 1, 1, 1, In::None},
    {false, 112, {}, 1, On::Back, 1, "ArrowMC", 1, 90, 0.55, 1, 1, In::None},
    {false, 118, {}, 1, On::Back, 0, "RoadBlockEmptyMC", 1, 0, 1, 1, 1, In::None},
    {false, 118, {}, 1, On::Back, 1, "ArrowMC", 1, 270, 0.35, 1, 1, In::None},
    {false, 102, {}, 1, On::Back, 1, "ArrowFrontRightMC", 1, 90, 0.55, 1, 1, In::None},
    {false, 107, {}, 1, On::Back, 1, "ArrowFrontLeftMC", 1, 180, 0.55, 1, 1, In::None},
    {false, 33, {}, 1, On::Back, 0, "RoadCornerBlockMC", 3, 180, 1, 1, 1, In::None},
    {false, 46, {}, 1, On::Back, 0, "CrossWalkMC", 1, 90, 1, 1, 1, In::Cross},
    {false, 41, {0.1}, 1, On::Back, 0, "RoadBorderBlockMC", 2, 0, 1, 1, 1, In::None},
    {false, 41, {0.35}, 1, On::Back, 0, "RoadBorderBlockMC", 1, 0, 1, 1, 1, In::None},
    {false, 42, {0.99}, 1, On::Back, 0, "RoadBorderBlockMC", 6, 90, 1, 1, 1, In::None},
    {false, 43, {0.4}, 1, On::Back, 0, "RoadBorderBlockMC", 8, 180, 1, 1, 1, In::None},
    {false, 44, {0.3}, 1, On::Back, 0, "RoadBorderBlockMC", 7, 270, 1, 1, 1, In::None},
    {false, 44, {0.64}, 1, On::Back, 0, "RoadBorderBlockMC", 12, 270, 1, 1, 1, In::None},
    {false, 143, {0.0}, 1, On::Back, 0, "RoadBorderBlockMC", 7, 180, 1, 1, 1, In::None},
    {false, 53, {}, 1, On::Block, 0, "RoadRotateMC", 3, 180, 1, 1, 1, In::None},
    {false, 58, {}, 1, On::Block, 0, "RoadRotateBigMC", 4, 270, 1, 1, 1, In::None},
    {false, 62, {}, 1, On::Block, 0, "RepairBlockMC", 1, 90, 1, 1, 1, In::Repair},
    {false, 81, {}, 1, On::Back, 0, "FootRoadBlockMC", 4, 0, 1, 1, 1, In::None},
    {false, 182, {}, 1, On::Back, 0, "FootRoadBlockMC", 2, 90, 1, 1, 1, In::None},
    {false, 83, {}, 1, On::Back, 0, "FootRoadBlockMC", 3, 180, 1, 1, 1, In::None},
    {false, 184, {}, 1, On::Back, 0, "FootRoadBlockMC", 1, 270, 1, 1, 1, In::None},
    {false, 86, {}, 1, On::Back, 0, "FootBlockMC", 1, -90, 1, 1, 1, In::None},
    {false, 95, {0.1}, 1, On::Back, 0, "AsphaltBlockMC", 4, 0, 1, 1, 1, In::None},
    {false, 95, {0.2}, 1, On::Back, 0, "AsphaltBlockMC", 1, 0, 1, 1, 1, In::None},
    {false, 120, {0.5, 0.95}, 1, On::Back, 0, "TileMiddleMC", 4, 0, 1, 1, 1, In::None},
    {false, 120, {0.99, 0.9}, 1, On::Back, 0, "TileMiddleMC", 1, 0, 1, 1, 1, In::None},
    {false, 124, {}, 1, On::Back, 0, "TileMC", 4, 0, 1, 1, 1, In::None},
    {false, 205, {0.0, 0.0}, 1, On::Building, 0, "ParkingThreeMC", 1, 0, 1, 1, 1, In::None},
    {false, 92, {0.7}, 16, On::Building, 0, "TreeLevel_01", 3, 0, 1, 1, 1, In::None},
    {false, 91, {0.0}, 17, On::Building, 0, "TreeLevelOrange_01", 1, 0, 1, 1, 1, In::None},
    {false, 93, {0.4}, 33, On::Building, 0, "TreeLevelWhite_01", 2, 0, 1, 1, 1, In::None},
    {false, 94, {0.51}, 1, On::Building, 0, "StoneBigMC", 1, 0, 1, 1, 1, In::None},
    {false, 94, {0.5}, 1, On::Building, 0, "StoneSmallMC", 1, 0, 1, 1, 1, In::None},
    {false, 202, {}, 1, On::Building, 0, "BuildingBigMC", 1, 0, 1, 1, 1, In::None},
    {false, 303, {}, 1, On::Building, 0, "LakeMC", 3, 0, 1, 1, 1, In::None},
    {false, 304, {}, 1, On::Building, 0, "LakeMC", 4, 0, 1, -1, 1, In::None},
    {false, 305, {}, 1, On::Building, 0, "LakeMC", 2, 180, 1, 1, 1, In::None},
    {false, 306, {}, 1, On::Building, 0, "LakeMC", 4, 0, 1, -1, -1, In::None},
    {false, 308, {}, 1, On::Building, 0, "LakeMC", 4, 0, 1, 1, -1, In::None},
    {false, 45, {}, 1, On::Back, 0, "CrossWalkMC", 1, 0, 1, 1, 1, In::Cross},
    {false, 111, {}, 1, On::Back, 0, "RoadBlockMC", 2, 0, 1, 1, 1, In::None},
    {false, 54, {}, 1, On::Block, 0, "RoadRotateMC", 4, 270, 1, 1, 1, In::None},
    {false, 55, {}, 1, On::Block, 0, "RoadRotateBigMC", 1, 0, 1, 1, 1, In::None},
    {false, 63, {}, 1, On::Block, 0, "RepairBlockMC", 1, 180, 1, 1, 1, In::Repair},
    {false, 85, {}, 1, On::Back, 0, "FootBlockMC", 1, 0, 1, 1, 1, In::None},
    {false, 128, {}, 1, On::Back, 0, "TileMC", 8, 0, 1, 1, 1, In::None},
    {false, 200, {}, 1, On::Building, 0, "BuildingSmallMC", 1, 0, 1, 1, 1, In::None},
    {false, 201, {}, 1, On::Building, 0, "BuildingMiddleMC", 1, 0, 1, 1, 1, In::None},
    {false, 203, {}, 1, On::Building, 0, "BuildingVerySmallMC", 1, 0, 1, 1, 1, In::None},
    {false, 300, {}, 1, On::Building, 0, "LakeMC", 1, 0, 1, 1, 1, In::None},
    {false, 301, {}, 1, On::Building, 0, "LakeMC", 2, 0, 1, 1, 1, In::None},
    {false, 302, {}, 1, On::Building, 0, "LakeMC", 4, 0, 1, 1, 1, In::None},
    {false, 307, {}, 1, On::Building, 0, "LakeMC", 3, 180, 1, 1, 1, In::None},
    // layer grid
    {true, 10, {}, 1, On::Back, 0, "PuddleMiddleMC", 1, 0, 0.8, 1, 1, In::Puddle},
    {true, 12, {}, 1, On::Back, 0, "PuddleLeftMC", 1, 90, 0.8, 1, 1, In::None},
    {true, 32, {}, 1, On::Back, 0, "PuddleRightMC", 1, 90, 0.8, 1, 1, In::None},
    {true, 17, {}, 1, On::Back, 0, "PuddleCornerMC", 1, 180, 0.8, 1, 1, In::Puddle},
    {true, 22, {}, 1, On::Back, 0, "PuddleCenterMC", 1, 90, 0.8, 1, 1, In::Puddle},
    {true, 40, {}, 1, On::Back, 0, "IceMiddleMC", 1, 0, 0.8, 1, 1, In::Ice},
    {true, 42, {}, 1, On::Back, 0, "IceLeftMC", 1, 90, 0.8, 1, 1, In::None},
    {true, 61, {}, 1, On::Back, 0, "IceRightMC", 1, 0, 0.8, 1, 1, In::None},
    {true, 52, {}, 1, On::Back, 0, "IceCenterMC", 1, 90, 0.8, 1, 1, In::Ice},
    {true, 26, {}, 1, On::Building, 0, "TunnelRightBottomMC", 1, 0, 1, 1, 1, In::None},
    {true, 33, {}, 1, On::Building, 0, "TunnelRightBottomMC", 1, 270, 1, 1, 1, In::None},
    {true, 38, {}, 1, On::Building, 0, "TunnelRightTopMC", 1, 270, 1, 1, 1, In::None},
    {true, 30, {0.1}, 20, On::Building, 0, "GroundBlockOrangeMC", 4, 0, 1, 1, 1, In::Tunnel},
    {true, 30, {0.9}, 40, On::Building, 0, "GroundBlockWhiteMC", 1, 0, 1, 1, 1, In::Tunnel},
    {true, 11, {}, 1, On::Back, 0, "PuddleLeftMC", 1, 0, 0.8, 1, 1, In::None},
    {true, 31, {}, 1, On::Back, 0, "PuddleRightMC", 1, 0, 0.8, 1, 1, In::None},
    {true, 15, {}, 1, On::Back, 0, "PuddleCornerMC", 1, 0, 0.8, 1, 1, In::Puddle},
    {true, 18, {}, 1, On::Back, 0, "PuddleCornerMC", 1, 270, 0.8, 1, 1, In::Puddle},
    {true, 21, {}, 1, On::Back, 0, "PuddleCenterMC", 1, 0, 0.8, 1, 1, In::Puddle},
    {true, 41, {}, 1, On::Back, 0, "IceLeftMC", 1, 0, 0.8, 1, 1, In::None},
    {true, 62, {}, 1, On::Back, 0, "IceRightMC", 1, 90, 0.8, 1, 1, In::None},
    {true, 51, {}, 1, On::Back, 0, "IceCenterMC", 1, 0, 0.8, 1, 1, In::Ice},
    {true, 23, {}, 1, On::Building, 0, "TunnelLeftTopMC", 1, 0, 1, 1, 1, In::None},
    {true, 24, {}, 1, On::Building, 0, "TunnelCenterTopMC", 1, 0, 1, 1, 1, In::None},
    {true, 25, {}, 1, On::Building, 0, "TunnelRightTopMC", 1, 0, 1, 1, 1, In::None},
    {true, 27, {}, 1, On::Building, 0, "TunnelCenterBottomMC", 1, 0, 1, 1, 1, In::None},
    {true, 28, {}, 1, On::Building, 0, "TunnelLeftBottomMC", 1, 0, 1, 1, 1, In::None},
    {true, 34, {}, 1, On::Building, 0, "TunnelCenterBottomMC", 1, 270, 1, 1, 1, In::None},
    {true, 35, {}, 1, On::Building, 0, "TunnelLeftBottomMC", 1, 270, 1, 1, 1, In::None},
    {true, 36, {}, 1, On::Building, 0, "TunnelLeftTopMC", 1, 270, 1, 1, 1, In::None},
    {true, 37, {}, 1, On::Building, 0, "TunnelCenterTopMC", 1, 270, 1, 1, 1, In::None},
};

// Each code lays its pieces with their symbol, frame law, rotation, mirroring, alpha, layer
// and list, and takes exactly its own draws: the next cell's ground tile gets the next one.
TEST_F(MapFixture, EachCodeLaysItsPieces) {
    for (const CodeCase& c : kCodeCases) {
        SCOPED_TRACE((c.layerGrid ? "layer code " : "level code ") + std::to_string(c.code) + " piece " +
                     std::to_string(c.index));
        // The code stands alone in the first cell scanned, in one grid only, so the draws and
        // pieces found there can come from nothing but the ground tile and this entry.
        if (c.layerGrid) {
            grids(c.levelNumber, {}, {{0, 0, c.code}});
        } else {
            grids(c.levelNumber, {{0, 0, c.code}});
        }
        // For code 41 with draw 0.1 the script is 0.0, 0.1, 0.05: ground tile, kerb, next ground
        // tile. If the entry took no draw, the next tile would read 0.1 and show frame 4 instead
        // of 2. If it took two, the 0.05 would be used up before the next tile.
        std::vector<double> draws{0.0};  // the cell's ground tile: frame 1
        draws.insert(draws.end(), c.draws.begin(), c.draws.end());
        draws.push_back(0.05);  // the next cell's ground tile: frame 2
        script(draws);
        auto level = laidOut(c.levelNumber);

        // The back and building layers can be read here because the level is only laid out; a full
        // build drops both once they are drawn into the pictures.
        const DisplayObject& layer = c.on == On::Back    ? *level->backScreen
                                     : c.on == On::Block ? *level->blockScreen
                                                         : *level->buildingScreen;
        auto pieces = piecesAt(layer, cellX(0), cellY(0));
        // The back layer holds the cell's ground tile first, so index 1 in the table is the third
        // piece there. The block and building layers have no ground tile and use the index as it
        // is.
        size_t at = c.index + (c.on == On::Back ? 1 : 0);  // above the ground tile
        // A fatal check, because the next line would otherwise read past the end of the vector
        // when a piece is missing.
        ASSERT_LT(at, pieces.size());
        const Clip& piece = *pieces[at];
        EXPECT_EQ(piece.symbolName(), c.symbol);
        EXPECT_EQ(piece.currentFrame(), c.frame);
        EXPECT_DOUBLE_EQ(piece.rotation, c.rotation);
        EXPECT_DOUBLE_EQ(piece.alpha, c.alpha);
        EXPECT_DOUBLE_EQ(piece.scaleX, c.scaleX);
        EXPECT_DOUBLE_EQ(piece.scaleY, c.scaleY);
        // All six lists are searched, not just the expected one, so a piece entered in a second
        // list fails too. The limit of one entry catches a piece listed twice, or a companion
        // piece listed beside it.
        for (In list : {In::Bonus, In::Cross, In::Repair, In::Puddle, In::Ice, In::Tunnel}) {
            auto entries = listed(*level, list);
            bool holds = std::find(entries.begin(), entries.end(), pieces[at].get()) != entries.end();
            EXPECT_EQ(holds, list == c.list) << "list " << static_cast<int>(list);
            EXPECT_LE(entries.size(), 1u) << "list " << static_cast<int>(list);
        }

        // The neighbour at column 1 has no code, so its ground tile must be its only piece. Its
        // frame shows which draw it received.
        auto next = piecesAt(*level->backScreen, cellX(1), cellY(0));
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0]->currentFrame(), 2) << "the entry took a wrong number of draws";
    }
}

// Expands ranges that include both ends into a flat list, keeping their order: {1, 8} gives eight
// codes and {160, 160} gives one. A range whose end lies below its start adds nothing.
std::vector<int> codeRange(std::initializer_list<std::pair<int, int>> ranges) {
    std::vector<int> out;
    for (auto [first, last] : ranges)
        for (int code = first; code <= last; ++code) out.push_back(code);
    return out;
}

// Every code with an entry; level code 99 (a gift place) places nothing.
const std::vector<int> kLevelCodes = codeRange({{1, 8}, {9, 18}, {21, 28}, {31, 38}, {41, 46}, {51, 58}, {60, 64},
                                                {70, 74}, {81, 87}, {90, 95}, {101, 108}, {111, 118}, {120, 128},
                                                {141, 144}, {160, 160}, {170, 170}, {181, 184}, {200, 203},
                                                {205, 205}, {211, 215}, {241, 244}, {300, 308}});
// Numbers in the gaps, such as 13 or 29, count as unknown, so a built-in level using one in its
// layer grid fails the scan below. A new layer code has to be added here as well as to the
// builder.
const std::vector<int> kLayerCodes =
    codeRange({{10, 12}, {15, 18}, {21, 28}, {30, 38}, {40, 42}, {51, 52}, {61, 62}, {90, 90}, {99, 99}});

// Each code places a piece, makes an actor or records a place; the built-in levels use no other code.
TEST_F(MapFixture, EveryCodeHasAnEntry) {
    // The ground alone puts 20 * 26 = 520 tiles on the back layer, so these are taken off before
    // counting. Turn and decision cells, lights and manholes need no term of their own, since
    // their nodes lie on the back, cloud and car layers. Spawns and places are counted from their
    // lists because they may add no node.
    auto madeSomething = [](const Level& level) {
        size_t made = level.backScreen->numChildren() - 520 + level.blockScreen->numChildren() +
                      level.buildingScreen->numChildren() + level.carScreen->numChildren() +
                      level.cloudBlock->numChildren() + level.spawnArray.size() + level.manSpawnArray.size() +
                      level.colorPlaceArray.size() + level.manPlaceArray.size();
        return made > 0;
    };
    script({0.3});
    for (bool layerGrid : {false, true}) {
        for (int code : layerGrid ? kLayerCodes : kLevelCodes) {
            SCOPED_TRACE((layerGrid ? "layer code " : "level code ") + std::to_string(code));
            if (layerGrid) {
                grids(11, {}, {{0, 0, code}});
            } else {
                grids(11, {{0, 0, code}});
            }
            EXPECT_TRUE(madeSomething(*laidOut(11)));
        }
    }
    // The one code known to place nothing must give false, which also shows that `madeSomething`
    // does not count the bare ground as a result.
    grids(11, {{0, 0, 99}});
    EXPECT_FALSE(madeSomething(*laidOut(11)));

    // The second half checks the other direction: every number found in the grids of the built-in
    // levels must be in the lists above. A code the builder has no entry for would otherwise leave
    // a hole in the map.
    loadLevelData();
    for (int n = 1; n <= kLevelCount; ++n) {
        for (int r = 0; r < kGridRows; ++r) {
            for (int c = 0; c < kGridColumns; ++c) {
                // Levels are numbered from 1 and the tables from 0, so level 1 is read at index 0.
                int level = state.progress.levelArray[static_cast<size_t>(n - 1)][static_cast<size_t>(r)][static_cast<size_t>(c)];
                int layer = state.progress.layerArray[static_cast<size_t>(n - 1)][static_cast<size_t>(r)][static_cast<size_t>(c)];
                // Zero is an empty cell. 99 is let through by hand because it is a legal level
                // code that is missing from `kLevelCodes`; the layer grid's 99 makes a manhole and
                // is in its list.
                bool known = level == 0 || level == 99 ||
                             std::find(kLevelCodes.begin(), kLevelCodes.end(), level) != kLevelCodes.end();
                EXPECT_TRUE(known) << "level " << n << " row " << r << " column " << c << ": level code " << level;
                known = layer == 0 || std::find(kLayerCodes.begin(), kLayerCodes.end(), layer) != kLayerCodes.end();
                EXPECT_TRUE(known) << "level " << n << " row " << r << " column " << c << ": layer code " << layer;
            }
        }
    }
}

// Ground tiles of the three level packs, and the ground frame law k = floor(40u).
TEST_F(MapFixture, GroundTileOfThePackAndItsFrame) {
    // With k = floor(40u), a k from 1 to 7 is the frame itself and other values give frame 1: 0.05
    // gives k = 2 and frame 2, 0.175 gives 7, while 0.2 gives 8 and so frame 1, as 0.0 does with k
    // = 0. The level numbers stand on both sides of the pack borders, 16 and 17, then 32 and 33.
    struct Case {
        int levelNumber;
        double u;
        const char* symbol;
        int frame;
    } cases[] = {
        {16, 0.0, "GroundBlockMC", 1},       {16, 0.05, "GroundBlockMC", 2},
        {17, 0.175, "GroundBlockOrangeMC", 7}, {32, 0.2, "GroundBlockOrangeMC", 1},
        {33, 0.99, "GroundBlockWhiteMC", 1},  {48, 0.1, "GroundBlockWhiteMC", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelNumber);
        grids(c.levelNumber, {});
        script({c.u});
        auto level = laidOut(c.levelNumber);
        ASSERT_EQ(level->backScreen->numChildren(), 520u);
        // The last tile laid is at row 19, column 25, index 19 * 26 + 25 = 519. Checking it shows
        // that the scan reaches the far corner and that the pack's symbol still holds there.
        auto tile = std::dynamic_pointer_cast<Clip>(level->backScreen->childAt(519));
        EXPECT_EQ(tile->symbolName(), c.symbol);
        EXPECT_EQ(tile->currentFrame(), c.frame);
        EXPECT_EQ(tile->x, cellX(25));
        EXPECT_EQ(tile->y, cellY(19));
    }
}

// 10, 90 and 99 mean one thing in the level grid and another in the layer grid; a cell's
// layer piece lies above its level piece.
TEST_F(MapFixture, LevelAndLayerCodesGoToTheirOwnTables) {
    // The same three numbers stand in row 0 of the level grid and row 1 of the layer grid. A
    // lookup in the wrong table would change the counts below. Column 3 of row 1 has a code in
    // both grids, to test the stacking.
    grids(11, {{0, 0, 10}, {0, 1, 90}, {0, 2, 99}, {1, 3, 5}}, {{1, 0, 10}, {1, 1, 90}, {1, 2, 99}, {1, 3, 10}});
    script({0.0});
    auto level = laidOut(11);

    // Only the level grid's 10 and 90 turn cars, so there are two turn cells. The layer grid's 10
    // is a puddle and its 90 a colour place.
    ASSERT_EQ(level->rotationBlockArray.size(), 2u);
    EXPECT_EQ(level->rotationBlockArray[0]->blockRotationDirection, 3);
    EXPECT_EQ(level->rotationBlockArray[1]->blockRotationDirection, 20);
    EXPECT_EQ(piecesAt(*level->backScreen, cellX(2), cellY(0)).size(), 1u) << "level code 99 places nothing";

    // Both puddles come from layer code 10, at columns 0 and 3 of row 1. The first in scan order
    // is the one at column 0.
    ASSERT_EQ(level->puddleArray.size(), 2u);
    EXPECT_EQ(level->puddleArray[0]->x, cellX(0));
    EXPECT_EQ(level->puddleArray[0]->y, cellY(1));
    ASSERT_EQ(level->colorPlaceArray.size(), 1u);
    EXPECT_EQ(level->colorPlaceArray[0].xx, cellX(1));
    EXPECT_EQ(level->colorPlaceArray[0].yy, cellY(1));
    EXPECT_TRUE(level->manPlaceArray.empty());
    ASSERT_EQ(level->sewerArray.size(), 1u);
    const Sewer& sewer = *level->sewerArray[0];
    // The manhole's node goes on the car layer, not on the back layer, so it is not drawn into the
    // ground picture and can still change during play.
    EXPECT_EQ(level->carScreen->childAt(0), sewer.graphics);
    EXPECT_EQ(sewer.graphics->symbolName(), "SewerMC");
    EXPECT_EQ(sewer.graphics->currentFrame(), 1);
    EXPECT_EQ(sewer.graphics->x, cellX(2));
    EXPECT_EQ(sewer.graphics->y, cellY(1));
    EXPECT_TRUE(level->repairFlag);

    // Pieces come bottom first: ground tile, road, puddle. If the layer piece were laid before the
    // level piece, the road would cover the puddle.
    auto wet = piecesAt(*level->backScreen, cellX(3), cellY(1));
    ASSERT_EQ(wet.size(), 3u);
    EXPECT_EQ(wet[1]->symbolName(), "RoadBlockEmptyMC");
    EXPECT_EQ(wet[2]->symbolName(), "PuddleMiddleMC");
}

// The actors of the level grid with their arguments; turn and decision cells put their node
// on the back layer, lights on the light layer.
TEST_F(MapFixture, ActorsOfTheLevelGrid) {
    // Each row holds one kind of actor: turns, decisions, lights, then a pedestrian spawn with a
    // place, then car spawns. The column therefore equals the index in the matching list, which
    // the loops below rely on.
    grids(11, {{0, 0, 8}, {0, 1, 9}, {0, 2, 90}, {0, 3, 10}, {1, 0, 6}, {1, 1, 7}, {1, 2, 60}, {1, 3, 70},
               {2, 0, 143}, {2, 1, 242}, {3, 0, 23}, {3, 1, 87},
               {4, 0, 2}, {4, 1, 72}, {4, 2, 17}, {4, 3, 28}, {4, 4, 35}});
    script({0.0});
    auto level = laidOut(11);

    std::vector<int> turns, decisions;
    for (auto& t : level->rotationBlockArray) turns.push_back(t->blockRotationDirection);
    for (auto& d : level->arrowBlockArray) decisions.push_back(actsAs(*d));
    // The values follow the codes in scan order, not in numeric order: 8, 9, 90 and 10 give
    // directions 1, 2, 20 and 3, and on the next row 6, 7, 60 and 70 act as 1, 2, 11 and 22.
    EXPECT_EQ(turns, (std::vector<int>{1, 2, 20, 3}));
    EXPECT_EQ(decisions, (std::vector<int>{1, 2, 11, 22}));
    for (int column = 0; column < 4; ++column) {
        auto turn = piecesAt(*level->backScreen, cellX(column), cellY(0));
        ASSERT_EQ(turn.size(), 2u);
        // Compares the node itself, not its look: the road piece on the back layer must be the
        // very one the actor holds, with no second piece drawn beside it.
        EXPECT_EQ(turn[1], level->rotationBlockArray[static_cast<size_t>(column)]->graphics);
        EXPECT_EQ(turn[1]->symbolName(), "RoadBlockEmptyMC");
        EXPECT_EQ(turn[1]->rotation, 0);
        auto decision = piecesAt(*level->backScreen, cellX(column), cellY(1));
        ASSERT_EQ(decision.size(), 2u);
        EXPECT_EQ(decision[1], level->arrowBlockArray[static_cast<size_t>(column)]->graphics);
    }

    // Code 143 gives the first row and 242 the second. The two differ in number and starting
    // timer, 0 against 600, and their bodies start on different frames.
    struct LightCase {
        int angle, number, frame, bodyFrame;
        double timer;
    } lights[] = {{180, 1, 3, 1, 0}, {90, 2, 2, 3, 600}};
    ASSERT_EQ(level->lightArray.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const LightSignal& light = *level->lightArray[i];
        EXPECT_EQ(light.angle, lights[i].angle);
        EXPECT_EQ(light.number, lights[i].number);
        EXPECT_EQ(light.timer, lights[i].timer);
        EXPECT_EQ(light.graphics->symbolName(), "LightSignalMC");
        EXPECT_EQ(light.graphics->currentFrame(), lights[i].frame);
        // The body clip is read on the next line, so its absence has to stop the test here.
        ASSERT_TRUE(light.graphics->clip("body"));
        EXPECT_EQ(light.graphics->clip("body")->currentFrame(), lights[i].bodyFrame);
        // Only lights lie on this layer in this grid, so a light's place among the children equals
        // its place in the list.
        EXPECT_EQ(level->cloudBlock->childAt(i), light.graphics);
        EXPECT_EQ(light.graphics->x, cellX(static_cast<int>(i)));
        EXPECT_EQ(light.graphics->y, cellY(2));
    }

    ASSERT_EQ(level->manSpawnArray.size(), 1u);
    EXPECT_EQ(level->manSpawnArray[0]->x, cellX(0));
    EXPECT_EQ(level->manSpawnArray[0]->y, cellY(3));
    EXPECT_EQ(level->manSpawnArray[0]->heading, 180);
    ASSERT_EQ(level->manPlaceArray.size(), 1u);
    EXPECT_EQ(level->manPlaceArray[0].xx, cellX(1));

    // In column order the codes are 2, 72, 17, 28 and 35. Codes 2 and 72 give the same heading and
    // type, so the pair shows that two codes can lead to one kind of spawn.
    struct SpawnCase {
        double heading;
        int type;
    } spawns[] = {{90, 0}, {90, 0}, {180, 1}, {270, 2}, {0, 3}};
    ASSERT_EQ(level->spawnArray.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(level->spawnArray[i]->x, cellX(static_cast<int>(i)));
        EXPECT_EQ(level->spawnArray[i]->y, cellY(4));
        EXPECT_EQ(level->spawnArray[i]->heading, spawns[i].heading);
        EXPECT_EQ(level->spawnArray[i]->spawnType, spawns[i].type);
    }
    EXPECT_TRUE(level->policeFlag);
}

// The booster flags: cleared when the build starts, then set only by the spawns and manholes it makes.
TEST_F(MapFixture, FlagsFollowTheSpawnsAndManholes) {
    // The level number counts as well as the code. Type 1 spawns leave the repair flag clear at
    // level 14 but set it at level 15, and code 1 makes a spawn of type 4 at level 10. A
    // `spawnType` of -1 means that no spawn is expected, as in the last two rows, where the level
    // code is 0.
    struct Case {
        int levelNumber, levelCode, layerCode;
        int spawnType;
        bool police, repair;
    } cases[] = {
        {10, 1, 0, 4, true, false},  {14, 15, 0, 1, false, false}, {15, 16, 0, 1, false, true},
        {15, 35, 0, 3, true, true},  {9, 26, 0, 2, true, false},   {20, 71, 0, 0, false, false},
        {5, 0, 99, -1, false, true}, {30, 0, 0, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.levelNumber) + " code " + std::to_string(c.levelCode));
        grids(c.levelNumber, {{0, 0, c.levelCode}}, {{1, 1, c.layerCode}});
        script({0.3});
        // The last argument keeps the constructor from building, so both flags can be raised
        // before `layOut` runs. A flag that ends up false was therefore cleared by the builder and
        // did not merely keep its starting value.
        auto level = std::make_unique<Level>(host, c.levelNumber, "", false);
        level->policeFlag = level->repairFlag = true;
        MapBuilder(*level).layOut();
        if (c.spawnType >= 0) {
            ASSERT_EQ(level->spawnArray.size(), 1u);
            EXPECT_EQ(level->spawnArray[0]->spawnType, c.spawnType);
        }
        EXPECT_EQ(level->policeFlag, c.police);
        EXPECT_EQ(level->repairFlag, c.repair);
    }
}

// The random draws of the actors: the side of decision cells 160 and 170 and a manhole's first delay.
TEST_F(MapFixture, ActorsDrawOnceWhenMade) {
    // The draws lie just above and at the limit: for code 160, 0.61 gives side 1 and 0.6 gives
    // side 2; for 170, 0.56 gives 11 and 0.55 gives 22. The same draw of 0.5 gives a manhole a
    // delay of 240 at level 10 and 1500 at level 11. The zero in `actAs` or `timer` is a filler
    // that is not compared.
    struct Case {
        bool layerGrid;
        int code, levelNumber;
        double u;
        int actAs;
        double timer;
    } cases[] = {
        {false, 160, 11, 0.61, 1, 0}, {false, 160, 11, 0.6, 2, 0},  {false, 170, 11, 0.56, 11, 0},
        {false, 170, 11, 0.55, 22, 0}, {true, 99, 10, 0.5, 0, 240}, {true, 99, 11, 0.5, 0, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " u " + std::to_string(c.u));
        if (c.layerGrid) {
            grids(c.levelNumber, {}, {{0, 0, c.code}});
        } else {
            grids(c.levelNumber, {{0, 0, c.code}});
        }
        // The first draw goes to the cell's ground tile and the second to the actor. An actor that
        // drew before its ground tile would read 0.0 instead of `u`.
        script({0.0, c.u});
        auto level = laidOut(c.levelNumber);
        if (c.layerGrid) {
            ASSERT_EQ(level->sewerArray.size(), 1u);
            EXPECT_EQ(level->sewerArray[0]->sewerTime, c.timer);
        } else {
            ASSERT_EQ(level->arrowBlockArray.size(), 1u);
            EXPECT_EQ(actsAs(*level->arrowBlockArray[0]), c.actAs);
        }
    }
}

// Level 1 of the built-in data: its lists and actors in scan order, the stacking and the pictures.
TEST_F(MapFixture, LevelOne) {
    loadLevelData();
    auto level = built(1);

    ASSERT_EQ(level->spawnArray.size(), 2u);
    // Scan order goes row by row, so the spawn at row 0, column 16 comes before the one at row 11,
    // column 0, and the bonus block at row 11 before the one at row 13. A scan by columns would
    // swap both pairs.
    EXPECT_EQ(level->spawnArray[0]->x, cellX(16));
    EXPECT_EQ(level->spawnArray[0]->y, cellY(0));
    EXPECT_EQ(level->spawnArray[0]->heading, 90);
    EXPECT_EQ(level->spawnArray[1]->x, cellX(0));
    EXPECT_EQ(level->spawnArray[1]->y, cellY(11));
    EXPECT_EQ(level->spawnArray[1]->heading, 0);
    for (auto& spawn : level->spawnArray) EXPECT_EQ(spawn->spawnType, 0);

    ASSERT_EQ(level->bonusBlockArray.size(), 2u);
    EXPECT_EQ(level->bonusBlockArray[0]->x, cellX(18));
    EXPECT_EQ(level->bonusBlockArray[0]->y, cellY(11));
    EXPECT_EQ(level->bonusBlockArray[1]->x, cellX(16));
    EXPECT_EQ(level->bonusBlockArray[1]->y, cellY(13));
    EXPECT_EQ(level->carDelay, 120);

    EXPECT_TRUE(level->manSpawnArray.empty());
    EXPECT_TRUE(level->rotationBlockArray.empty());
    EXPECT_TRUE(level->arrowBlockArray.empty());
    EXPECT_TRUE(level->lightArray.empty());
    EXPECT_TRUE(level->sewerArray.empty());
    EXPECT_TRUE(level->crossArray.empty());
    EXPECT_TRUE(level->colorPlaceArray.empty());
    EXPECT_TRUE(level->manPlaceArray.empty());
    EXPECT_FALSE(level->policeFlag);
    EXPECT_FALSE(level->repairFlag);

    // Bottom to top on the level root.
    std::vector<DisplayObject*> stack{level->bmp.get(),    level->shadowScreen.get(),    level->manScreen.get(),
                                      level->carScreen.get(), level->bmpBuilding.get(), level->cloudBlock.get(),
                                      level->vignette.get()};
    // Starting at -1 lets the lowest node have index 0. The indices must rise but need not be
    // neighbours, so other children may lie between these layers.
    long previous = -1;
    for (DisplayObject* node : stack) {
        long at = level->graphics->childIndex(node);
        EXPECT_GT(at, previous);
        previous = at;
        EXPECT_FALSE(node->mouseEnabled);
    }
    // Here one picture pixel is one level unit. The map is 26 cells of 48, so 1248 wide, with a
    // strip of three cells, 144, on each side: 144 + 1248 + 144 = 1536. The height is 20 * 48 =
    // 960, with no strip above or below.
    for (const auto& picture : {level->bmp, level->bmpBuilding}) {
        EXPECT_EQ(picture->x, -624);
        EXPECT_EQ(picture->y, -480);
        EXPECT_EQ(picture->scale(), 1);
        const Rect bounds = picture->contentBounds();
        EXPECT_EQ(bounds.x, -144) << "the strips beside the map";
        EXPECT_EQ(bounds.width, 1536);
        EXPECT_EQ(bounds.y, 0);
        EXPECT_EQ(bounds.height, 960);
    }
    EXPECT_FALSE(level->backScreen);
    EXPECT_FALSE(level->buildingScreen);
    // The block layer outlives the build, unlike the other two, because the repair blocks on it
    // are still needed as nodes; the restart test checks that they stay its children.
    EXPECT_TRUE(level->blockScreen);
    EXPECT_FALSE(level->bmpBlock) << "the block picture is freed once drawn into the ground picture";
}

// A restart plays on the map that was built: same pictures, layers, lists and actors, and
// each decision cell keeps the side it drew.
TEST_F(MapFixture, RestartReusesTheBuild) {
    // One cell for each kind of thing a restart must keep: two decision cells, a turn, a light, a
    // bonus block, a repair block and a spawn, then a manhole, a puddle and a colour place from
    // the layer grid.
    grids(12, {{0, 0, 160}, {0, 1, 170}, {1, 0, 8}, {2, 0, 141}, {3, 0, 215}, {4, 0, 61}, {5, 0, 1}},
          {{6, 0, 99}, {6, 1, 10}, {6, 2, 90}});
    script({0.3, 0.7, 0.1, 0.9, 0.5});
    auto level = built(12);
    // The host needs a shared handle to the level, but the unique pointer stays its owner. The
    // empty deleter keeps the level from being destroyed twice.
    host.level = std::shared_ptr<Level>(level.get(), [](Level*) {});

    // These copies hold the old objects alive through the restart, so a newly made object cannot
    // take over an old address and pass for it in the comparisons below.
    auto bmp = level->bmp, building = level->bmpBuilding;
    auto block = level->blockScreen, car = level->carScreen, man = level->manScreen, shadow = level->shadowScreen,
         cloud = level->cloudBlock;
    auto vignette = level->vignette;
    // The copied lists hold pointers, so comparing them afterwards checks that the same actors are
    // there in the same order. An equal but newly made actor would fail.
    auto spawns = level->spawnArray;
    auto arrows = level->arrowBlockArray;
    // The side is saved as a value as well. Comparing pointers would not notice an actor that kept
    // its place but drew its side again.
    std::vector<int> sides;
    for (auto& a : arrows) sides.push_back(actsAs(*a));
    auto turns = level->rotationBlockArray;
    auto lights = level->lightArray;
    auto sewers = level->sewerArray;
    auto bonus = level->bonusBlockArray;
    auto repair = level->repairBlockArray;
    auto puddles = level->puddleArray;
    auto places = level->colorPlaceArray.size();
    std::vector<uint32_t> pixels;
    // Takes 152 sample pixels spread over the 1248 by 960 map in place of all 1.2 million. The
    // running index is split into column and row: the second sample, 7919, is column 431 of row 6.
    // The step is no multiple of the width, so the column changes from sample to sample.
    for (int i = 0; i < 1248 * 960; i += 7919) pixels.push_back(bmp->pixel(i % 1248, i / 1248));

    level->restartLevel();

    EXPECT_EQ(level->bmp, bmp);
    EXPECT_EQ(level->bmpBuilding, building);
    EXPECT_EQ(level->blockScreen, block);
    EXPECT_EQ(level->carScreen, car);
    EXPECT_EQ(level->manScreen, man);
    EXPECT_EQ(level->shadowScreen, shadow);
    EXPECT_EQ(level->cloudBlock, cloud);
    EXPECT_EQ(level->vignette, vignette);
    EXPECT_EQ(level->spawnArray, spawns);
    EXPECT_EQ(level->arrowBlockArray, arrows);
    for (size_t i = 0; i < arrows.size(); ++i) EXPECT_EQ(actsAs(*arrows[i]), sides[i]);
    EXPECT_EQ(level->rotationBlockArray, turns);
    EXPECT_EQ(level->lightArray, lights);
    EXPECT_EQ(level->sewerArray, sewers);
    // The same manhole in the list is not enough: its node must also still hang on the car layer,
    // or it would no longer be drawn. The repair block is checked on its layer in the same way.
    EXPECT_EQ(level->sewerArray[0]->graphics->parent(), car.get());
    EXPECT_EQ(level->bonusBlockArray, bonus);
    EXPECT_EQ(level->repairBlockArray, repair);
    EXPECT_EQ(level->repairBlockArray[0]->parent(), block.get());
    EXPECT_EQ(level->puddleArray, puddles);
    EXPECT_EQ(level->colorPlaceArray.size(), places);
    std::vector<uint32_t> after;
    for (int i = 0; i < 1248 * 960; i += 7919) after.push_back(bmp->pixel(i % 1248, i / 1248));
    EXPECT_EQ(after, pixels);
    // Drops the host's handle before the level is destroyed at the end of the test. With the empty
    // deleter this handle does not keep the level alive, and it would be left pointing at freed
    // memory.
    host.level.reset();
}

// A level number without grids is refused where it reaches the builder: logged, and no
// map, list or actor is made, whichever of the builder's steps is asked for.
TEST_F(MapFixture, LevelNumberOutsideTheTablesBuildsNothing) {
    loadLevelData();
    // 0 and 49 lie directly outside the valid numbers 1 to 48; the others try a negative number
    // and values far beyond the end.
    for (int number : {0, 49, -1, 96, 1000}) {
        Log::startCapture();
        // Declared outside the macro because the assignment runs in a block of its own, and the
        // level is still needed for the checks at the end of the loop.
        std::unique_ptr<Level> level;
        ASSERT_NO_THROW(level = built(number)) << "level " << number;
        // The second level skips the build in its constructor and has the two steps called one by
        // one, so each must refuse the number for itself. `compose` is reached here with no layers
        // laid out and must cope with that.
        auto kept = std::make_unique<Level>(host, number, "", false);
        ASSERT_NO_THROW(MapBuilder(*kept).layOut()) << "level " << number;
        ASSERT_NO_THROW(MapBuilder(*kept).compose()) << "level " << number;
        // The space after the number makes the match exact: without it, 49 would also be found in
        // a message about level 490.
        EXPECT_TRUE(Log::capturedContains("LEVEL ERROR: there is no level " + std::to_string(number) + " "))
            << "level " << number;
        Log::stopCapture();
        // Both ways in must leave the same empty state: no lists filled, no ground picture and no
        // vignette.
        for (Level* l : {level.get(), kept.get()}) {
            EXPECT_TRUE(l->spawnArray.empty()) << "level " << number;
            EXPECT_TRUE(l->colorPlaceArray.empty()) << "level " << number;
            EXPECT_FALSE(l->bmp) << "level " << number;
            EXPECT_FALSE(l->vignette) << "level " << number;
        }
    }
}

}  // namespace
}  // namespace kolvaro
