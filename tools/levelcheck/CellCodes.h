#pragma once

#include <array>
#include <vector>

namespace levelcheck {

using Grid = std::array<std::array<int, 26>, 20>;
inline constexpr int kRows = 20;
inline constexpr int kColumns = 26;

// Geometry of the centre of cell (row, column) in level coordinates.
inline double cellX(int column) { return 48.0 * column - 600.0; }
inline double cellY(int row) { return 48.0 * row - 456.0; }
// The on-screen box of the level: |x| < 432, |y| < 288.
inline bool onScreen(double x, double y) { return x > -432.0 && x < 432.0 && y > -288.0 && y < 288.0; }
inline bool cellOnScreen(int row, int column) { return onScreen(cellX(column), cellY(row)); }

// What a code is comes from the game's own cell-code tables (src/levels/CellCodeTable.h).

// The non-zero codes the 48 levels use, in ascending order: the codes the map builder
// accepts, less the few that no level is meant to use. Each of them is used by at least one
// level, and no level uses any other code besides 0.
const std::vector<int>& levelGridCodes();
const std::vector<int>& layerGridCodes();
bool occursInLevelGrid(int code);
bool occursInLayerGrid(int code);

// Car entry point: its spawn type and heading, or false.
bool carEntry(int code, int& spawnType, int& heading);
// Pedestrian entry point with its heading, or false.
bool pedestrianEntry(int code, int& heading);

bool isTurnCell(int code);
bool isDecisionCell(int code);
bool isTrafficLight(int code);
int lightAngle(int code);  // the angle a traffic light points to, or -1
bool isCrosswalk(int code);
bool isRoadworks(int code);
bool isBonusBlock(int code);
bool isKerb(int code);      // with or without a traffic light
bool isBend(int code);
bool isFootpath(int code);
bool isCrossingCorner(int code);
// The heading from a kerb towards its road, or -1 for a code that is no kerb.
int laneHeadingOfKerb(int code);
bool isBuilding(int code);
const char* buildingSymbol(int code);  // the building's art, or null

// A cell on which a car's centre may stand: lanes, crossings, crosswalks, bends, the cells of
// turn and decision cells and of car entry points. Kerbs, corner pieces, roadworks and all
// scenery are not.
bool isDrivable(int code);
// The heading a lane piece is laid for (its rotation), or -1 for a piece without a direction.
int laneHeading(int code);

// Layer grid.
bool isManhole(int code);
bool isBadgePlace(int code);
bool isPuddleCell(int code);  // puddle pieces that act on cars
bool isIceCell(int code);     // ice pieces that act on cars
bool isTunnelRoof(int code);
bool isTunnelMouth(int code);  // the art-only pieces round a tunnel roof

}  // namespace levelcheck
