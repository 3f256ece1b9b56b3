/*
 * Tests a level's two grids against its expected table and a set of layout rules, and returns what
 * breaks them as a list, empty when nothing does. checkLevel works in a fixed order: tallies, car
 * lanes, pedestrian walks, and last the placement of single pieces. That last step reads the
 * driven, swerved and walked cells gathered by the earlier ones, so it can't run before them.
 * checkCodeUse looks the other way, over many levels at once, for listed codes that none of them
 * uses.
 */
#include "LevelChecker.h"

#include <cmath>
#include <iterator>
#include <set>

namespace levelcheck {
namespace {

struct Counts {
    std::array<int, 3> carEntries{};
    int pedestrianEntries = 0, pedestrianExits = 0, crosswalks = 0, turnCells = 0, decisionCells = 0;
    int trafficLights = 0, manholes = 0, badgePlaces = 0, puddleCells = 0, iceCells = 0, tunnelRoofs = 0;
    int roadworks = 0, bonusBlocks = 0;
};

// The tests are independent of each other, so one cell can raise several tallies. Level codes and
// layer marks come from different grids and have their own sets of tests.
Counts count(const Grid& level, const Grid& layer) {
    Counts n;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            int code = level[row][column], type = 0, heading = 0;
            // The spawn type is used as an index, so carEntry must give 0, 1 or 2 whenever it
            // returns true.
            if (carEntry(code, type, heading)) ++n.carEntries[type];
            if (pedestrianEntry(code, heading)) ++n.pedestrianEntries;
            if (code == 87) ++n.pedestrianExits;
            if (isCrosswalk(code)) ++n.crosswalks;
            if (isTurnCell(code)) ++n.turnCells;
            if (isDecisionCell(code)) ++n.decisionCells;
            if (isTrafficLight(code)) ++n.trafficLights;
            if (isRoadworks(code)) ++n.roadworks;
            if (isBonusBlock(code)) ++n.bonusBlocks;
            int mark = layer[row][column];
            if (isManhole(mark)) ++n.manholes;
            if (isBadgePlace(mark)) ++n.badgePlaces;
            if (isPuddleCell(mark)) ++n.puddleCells;
            if (isIceCell(mark)) ++n.iceCells;
            if (isTunnelRoof(mark)) ++n.tunnelRoofs;
        }
    }
    return n;
}

// A difference in totals has no place on the map, so the finding carries row and column -1. Equal
// numbers add nothing.
void compare(std::vector<Finding>& out, const char* what, int expected, int found) {
    if (expected != found)
        out.push_back({-1, -1, std::string(what) + ": the table gives " + std::to_string(expected) + ", the grids hold " +
                                   std::to_string(found)});
}

bool atMapEdge(int row, int column) { return row == 0 || row == kRows - 1 || column == 0 || column == kColumns - 1; }

// Rows grow downwards, so 90 (down) is +1 and 270 (up) is -1. A value other than the four headings
// gives 0 in both functions, which means no movement at all.
int stepRow(int heading) { return heading == 90 ? 1 : heading == 270 ? -1 : 0; }
int stepColumn(int heading) { return heading == 0 ? 1 : heading == 180 ? -1 : 0; }

}  // namespace

// No finding stops the work: later checks still run on a level that failed earlier ones, so one
// call gives the full list.
std::vector<Finding> checkLevel(const LevelExpectation& expected, const LevelInput& input) {
    std::vector<Finding> out;
    const Grid& level = input.level;
    const Grid& layer = input.layer;

    if (input.time != expected.time) compare(out, "time limit", expected.time, input.time);
    if (input.starBase != expected.starBase) compare(out, "star base", expected.starBase, input.starBase);

    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            // A code that fails here stays in the grid and goes through the tallies and lanes
            // below like the others, so one wrong cell may bring several findings.
            if (!occursInLevelGrid(level[row][column]))
                out.push_back({row, column, "level code " + std::to_string(level[row][column]) + " does not occur in the game"});
            if (!occursInLayerGrid(layer[row][column]))
                out.push_back({row, column, "layer code " + std::to_string(layer[row][column]) + " does not occur in the game"});
        }

    Counts n = count(level, layer);
    compare(out, "car entry points of spawn type 0", expected.carEntries[0], n.carEntries[0]);
    compare(out, "car entry points of spawn type 1", expected.carEntries[1], n.carEntries[1]);
    compare(out, "car entry points of spawn type 2", expected.carEntries[2], n.carEntries[2]);
    compare(out, "pedestrian entry points", expected.pedestrianEntries, n.pedestrianEntries);
    compare(out, "pedestrian exits", expected.pedestrianExits, n.pedestrianExits);
    compare(out, "crosswalk cells", expected.crosswalks, n.crosswalks);
    compare(out, "turn cells", expected.turnCells, n.turnCells);
    compare(out, "decision cells", expected.decisionCells, n.decisionCells);
    compare(out, "traffic lights", expected.trafficLights, n.trafficLights);
    compare(out, "manholes", expected.manholes, n.manholes);
    compare(out, "badge places", expected.badgePlaces, n.badgePlaces);
    compare(out, "puddle cells", expected.puddleCells, n.puddleCells);
    compare(out, "ice cells", expected.iceCells, n.iceCells);
    compare(out, "tunnel-roof cells", expected.tunnelRoofs, n.tunnelRoofs);
    compare(out, "roadworks", expected.roadworks, n.roadworks);
    compare(out, "bonus blocks", expected.bonusBlocks, n.bonusBlocks);

    // Car lanes.
    LaneWalker walker(level);
    // These sets join the results of all entry points: a cell counts as driven when a car from any
    // entry passes it on any branch.
    std::set<Cell> driven, swerved;
    std::set<std::pair<Cell, int>> remembered;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            int type = 0, heading = 0;
            if (!carEntry(level[row][column], type, heading)) continue;
            // The box takes in rows 4 to 15 and columns 4 to 21: column 4 has its centre at x =
            // -408, inside -432, while column 3 lies at -456. An entry has to be in the border
            // outside it.
            if (cellOnScreen(row, column))
                out.push_back({row, column, "car entry point inside the on-screen box: its cars would appear on screen"});
            if (!atMapEdge(row, column)) out.push_back({row, column, "car entry point away from the map edge"});
            // The cell behind the car must lie outside the map. An entry at column 0 heading right
            // has column -1 behind it and passes; at column 25 with the same heading, column 24 is
            // behind it and the entry is reported, though it is at the edge.
            int backRow = row - stepRow(heading), backColumn = column - stepColumn(heading);
            if (backRow >= 0 && backRow < kRows && backColumn >= 0 && backColumn < kColumns)
                out.push_back({row, column, "car entry point does not face into the map from its edge"});
            LaneReport report = walker.follow(row, column, heading);
            out.insert(out.end(), report.problems.begin(), report.problems.end());
            driven.insert(report.cells.begin(), report.cells.end());
            swerved.insert(report.swervedWorks.begin(), report.swervedWorks.end());
            remembered.insert(report.storedLeft.begin(), report.storedLeft.end());
        }
    // An intersection cell remembers one heading for the left turns it starts.
    for (auto it = remembered.begin(); it != remembered.end(); ++it) {
        auto next = std::next(it);
        if (next != remembered.end() && next->first == it->first)
            out.push_back({it->first.first, it->first.second,
                           "intersection cell that starts left turns of cars from two headings"});
    }

    // Pedestrian walks: straight on from the entry point; roads are crossed on crosswalks only.
    std::set<Cell> walked;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            int heading = 0;
            if (!pedestrianEntry(level[row][column], heading)) continue;
            bool ends = false, crossed = false;
            int r = row, c = column;
            // The walk ends because each pass moves one cell on towards the edge. This needs a
            // heading of 0, 90, 180 or 270; with another value both steps would be 0 and the loop
            // would not end.
            for (;;) {
                r += stepRow(heading);
                c += stepColumn(heading);
                if (r < 0 || r >= kRows || c < 0 || c >= kColumns) {
                    // Walking off the map ends a walk just as an exit does; an exit cell is not
                    // required.
                    ends = true;
                    break;
                }
                // Noted before the exit test, so that the exit itself is in the set when the
                // placement checks ask for it.
                walked.insert({r, c});
                int code = level[r][c];
                if (code == 87) {
                    ends = true;
                    break;
                }
                if (isCrosswalk(code)) {
                    crossed = true;
                    continue;
                }
                // Drivable pieces that no car reaches may be walked over; the finding needs a cell
                // that some car drives. Crosswalks have already been passed over by the continue
                // above.
                if (isDrivable(code) && driven.count({r, c}))
                    out.push_back({r, c, "a pedestrian from (" + std::to_string(row) + "," + std::to_string(column) +
                                             ") crosses a lane outside a crosswalk"});
            }
            if (!ends || !crossed)
                out.push_back({row, column, "pedestrian entry point whose walk meets no crosswalk"});
        }

    // Where things stand.
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            // The two grids lie over each other, so mark is what the layer puts on top of the
            // level piece code at the same place.
            int code = level[row][column], mark = layer[row][column];
            bool visible = cellOnScreen(row, column);
            // A lane here means a cell that some simulated car passes, not just a piece that looks
            // like road.
            bool lane = driven.count({row, column}) > 0;
            if (isBonusBlock(code) && (!visible || !lane))
                out.push_back({row, column, "bonus block off the visible lanes"});
            if (isCrosswalk(code) && !lane) out.push_back({row, column, "crosswalk on no car lane"});
            if (isCrosswalk(code) && !walked.count({row, column}))
                out.push_back({row, column, "crosswalk on no pedestrian's walk"});
            if (isCrosswalk(code) && !visible) out.push_back({row, column, "crosswalk off screen"});
            // An exit beyond the first one on a walk is not reached by it, because the walk stops
            // there; it needs a walk of its own.
            if (code == 87 && !walked.count({row, column})) out.push_back({row, column, "pedestrian exit on no walk"});
            if (isRoadworks(code) && !swerved.count({row, column}))
                out.push_back({row, column, "roadworks that no car swerves round"});
            if (isRoadworks(code) && !visible) out.push_back({row, column, "roadworks off screen"});
            if (isTrafficLight(code)) {
                int angle = lightAngle(code);
                // The stop zone is the neighbouring cell the light points to: a light at (5,7)
                // with angle 180 looks at (5,6). A zone outside the map fails in the same way as
                // one that no car drives.
                int zr = row + stepRow(angle), zc = column + stepColumn(angle);
                bool ok = zr >= 0 && zr < kRows && zc >= 0 && zc < kColumns && driven.count({zr, zc});
                if (!ok) out.push_back({row, column, "traffic light whose stop zone holds no car lane"});
                if (!visible) out.push_back({row, column, "traffic light off screen"});
            }
            if (isManhole(mark) && (!visible || !lane)) out.push_back({row, column, "manhole off the visible lanes"});
            if (isPuddleCell(mark) && (!visible || !lane)) out.push_back({row, column, "puddle cell off the visible lanes"});
            if (isIceCell(mark) && (!visible || !lane)) out.push_back({row, column, "ice cell off the visible lanes"});
            if (isBadgePlace(mark) && !visible) out.push_back({row, column, "badge place off the visible map"});
            // The mark is judged by the level code under it, whether or not a car drives there, so
            // roofs may also cover the kerbs beside a lane.
            if (isTunnelRoof(mark) && !isDrivable(code) && !isKerb(code))
                out.push_back({row, column, "tunnel roof over neither road nor kerb"});
            if (isTunnelMouth(mark) && isCrossingCorner(code))
                out.push_back({row, column, "tunnel mouth over a crossing corner, whose rounded kerb sticks out"});
        }
    return out;
}

// This complements the code test in checkLevel: there a grid holds a code that is not listed, here
// a listed code is missing from all grids. It makes sense only for the full set of levels; with an
// empty list each listed code is reported.
std::vector<Finding> checkCodeUse(const std::vector<LevelInput>& levels) {
    std::set<int> usedLevel, usedLayer;
    for (const LevelInput& input : levels)
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                usedLevel.insert(input.level[row][column]);
                usedLayer.insert(input.layer[row][column]);
            }
    std::vector<Finding> out;
    // Findings follow the order of the code lists, level codes before layer codes, and have no
    // cell (-1) because they concern no single level.
    for (int code : levelGridCodes())
        if (!usedLevel.count(code)) out.push_back({-1, -1, "level code " + std::to_string(code) + " is used by no level"});
    for (int code : layerGridCodes())
        if (!usedLayer.count(code)) out.push_back({-1, -1, "layer code " + std::to_string(code) + " is used by no level"});
    return out;
}

}  // namespace levelcheck
