#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CellCodes.h"

namespace levelcheck {

struct Finding {
    int row;
    int column;
    std::string message;
};

using Cell = std::pair<int, int>;  // (row, column)

// What following one car entry point's lane found, over every branch its cars can take.
struct LaneReport {
    std::vector<Finding> problems;
    std::set<Cell> cells;           // cells the car's centre passes
    std::set<Cell> swervedWorks;    // roadworks cells whose swerve the car drives
    std::set<std::pair<Cell, int>> storedLeft;  // intersection cells that remember a left turn, with the heading
    int branches = 0;               // ways through the map that were followed
};

// A lane, as the cars drive it, on the level grid alone.
//
// A car starts at its entry cell's centre with the entry's heading and drives straight on,
// its centre moving in half cells (24 px) along the centre line of its lane. It is steered only
// by the map:
//  - A turn cell acts when the car's centre lies within the 52 px square around the cell while
//    the car drives straight. The car's centre meets that square 24 px before the cell centre,
//    at the cell's edge, and the turn starts there: code 8 a right quarter circle of radius 72,
//    code 9 a left one of radius 120, code 90 a left one of radius 72. Code 10, an intersection,
//    turns right when the car was told right, and when it was told left remembers the heading
//    and starts a left turn of radius 72 once the car is 24 px past the cell centre (the square
//    48 px further on); otherwise, or after a decision cell let the car go straight for good,
//    the car drives across. Entering any turn cell clears what the last decision cell said.
//    These radii take a car from the centre line of one lane to the centre line of the next.
//  - A decision cell tells a car whose centre enters its square (also during a turn) the side of
//    its next intersection, once between two turn cells: 60 right and 70 left for every car;
//    6 right and 7 left, or straight on for good; 160 and 170 a side drawn once when the map is
//    built (right or left), 160 also straight on for good. Every branch is followed.
//  - Roadworks (61 rotation 0, 63 rotation 180) make a car whose centre reaches the square
//    96 px before them swerve to the left round them by three arcs and come back to its lane.
// The car leaves the map at its edge. Along the way its centre must stay on road cells (lanes,
// crossings, crosswalks, turn and decision cells), drive every directed lane piece in the
// piece's own heading, come into the on-screen box, and never come back to a state it had
// (a loop). A car that is told left and has not started its left turn yet must not enter the
// pending-left square of another turn cell.
class LaneWalker {
public:
    explicit LaneWalker(const Grid& level);

    LaneReport follow(int row, int column, int heading) const;

private:
    struct TurnCell {
        int row, column, code;
        double x, y;
    };
    struct DecisionCell {
        int row, column, code;
        double x, y;
    };
    struct Roadworks {
        int row, column, heading;
        double triggerX, triggerY;
    };
    struct Car {
        double x = 0, y = 0;
        int heading = 0;
        int selfDirection = 0;  // 0 none, 1 right, 2 left, 3 left turn pending
        bool rotationAble = true;
        bool arrow = false;
        bool shown = false;
        int pendingCell = -1;  // index of the turn cell that remembers the pending left turn
        int lastDecision = -1;  // decision cell that spoke during the last turn or swerve
    };
    struct Trip;

    void drive(Car car, Trip& trip, std::set<std::string> seen) const;
    // Where a car's centre stands (straight driving, at a half-cell point, or on an arc): false
    // when the branch ends there (it left the map or ran into something).
    bool at(Car& car, Trip& trip, bool straight) const;
    std::vector<Car> decisions(const Car& car, Trip& trip) const;
    bool turn(Car& car, Trip& trip, double radius, int direction) const;
    bool swerve(Car& car, Trip& trip, const Roadworks& works) const;
    int side(const DecisionCell& cell, const Trip& trip) const;

    const Grid& level_;
    std::vector<TurnCell> turnCells_;
    std::vector<DecisionCell> decisionCells_;
    std::vector<Roadworks> roadworks_;
};

}  // namespace levelcheck
