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

// The non-zero codes that occur in the 48 levels, in ascending order: each of them is used by at
// least one level, and no level uses any other code besides 0.
const std::vector<int>& levelGridCodes();  // 105 codes
const std::vector<int>& layerGridCodes();  // 29 codes
bool occursInLevelGrid(int code);
bool occursInLayerGrid(int code);

// Car entry point: spawn type 0, 1 or 2 and heading, or false.
bool carEntry(int code, int& spawnType, int& heading);
// Pedestrian entry point (21 to 24) with its heading, or false.
bool pedestrianEntry(int code, int& heading);

bool isTurnCell(int code);       // 8, 9, 10, 90
bool isDecisionCell(int code);   // 6, 7, 60, 70, 160, 170
bool isTrafficLight(int code);   // 141 to 144
bool isCrosswalk(int code);      // 45, 46
bool isRoadworks(int code);      // 61 to 64
bool isBonusBlock(int code);     // 211 to 215
bool isKerb(int code);           // 41 to 44 and the kerbs with lights
bool isBend(int code);           // 51 to 54 and 56 to 58

// A cell on which a car's centre may stand: lanes, crossings, crosswalks, bends, the cells of
// turn and decision cells and of car entry points. Kerbs, corner pieces, roadworks and all
// scenery are not.
bool isDrivable(int code);
// The heading a lane piece is laid for (its rotation), or -1 for a piece without a direction.
int laneHeading(int code);

// Layer grid.
inline bool isManhole(int code) { return code == 99; }
inline bool isBadgePlace(int code) { return code == 90; }
inline bool isPuddleCell(int code) { return code == 10 || (code >= 15 && code <= 18) || code == 21 || code == 22; }
inline bool isIceCell(int code) { return code == 40 || code == 51 || code == 52; }
inline bool isTunnelRoof(int code) { return code == 30; }

}  // namespace levelcheck
