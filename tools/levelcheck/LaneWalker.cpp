/*
 * Simulates the cars of one entry cell in half-cell steps and notes where their way breaks a rule
 * of the road grid. The constructor lists the turn cells, decision cells and roadworks once;
 * follow then drives one trip for each combination of sides that can be drawn at build time.
 * Within a trip, drive loops: it checks the point the car stands on, applies turn cells, then
 * decision cells, then moves, and calls itself for the further outcome of a decision. Each branch
 * owns its copy of the car and of the states already met, while the trip and its report are
 * shared.
 */
#include "LaneWalker.h"

#include <cmath>
#include <map>

namespace levelcheck {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kStep = 24.0;          // half a cell: the car's centre moves from edge to centre to edge
// A car 24 px from the cell centre, on the cell's edge, is inside; the next half-cell point, 48 px
// away, is outside. So driving straight, a car meets the square at three points: edge, centre,
// edge.
constexpr double kCellSquare = 26.0;    // half of the 52 px square of turn and decision cells
constexpr double kWorksSquare = 24.0;   // half of the roadworks' swerve square
constexpr int kMaxSteps = 4000;         // far more half cells than any way across the map has
constexpr int kMaxBranches = 4096;

double dirX(int heading) { return std::cos(heading * kPi / 180.0); }
double dirY(int heading) { return std::sin(heading * kPi / 180.0); }
// Rounds to a thousandth of a pixel, which drops the tiny sine and cosine errors (cos 90 degrees
// is about 6e-17 here) before they add up and push the car off the half-cell points.
double clean(double v) { return std::round(v * 1000.0) / 1000.0; }
// The second addition is for negative headings, whose remainder is negative in C++: -90 gives -90
// + 360 = 270.
int normal(int heading) { return ((heading % 360) + 360) % 360; }

// The border counts as inside, with 1e-9 of slack for rounding. Cars often stand exactly on it: 24
// px from the trigger point is the edge of the roadworks square.
bool inSquare(double x, double y, double cx, double cy, double half) {
    return std::fabs(x - cx) <= half + 1e-9 && std::fabs(y - cy) <= half + 1e-9;
}

// The cell that holds a point, or false when the point lies outside the map.
bool cellOf(double x, double y, int& row, int& column) {
    // Cell centres lie at 48 * column - 600, so a cell's left edge is at 48 * column - 624. A
    // point on an edge belongs to the cell on its right or below: x = -576 gives 48 / 48 = column
    // 1, not 0.
    column = static_cast<int>(std::floor((x + 624.0) / 48.0));
    row = static_cast<int>(std::floor((y + 480.0) / 48.0));
    return row >= 0 && row < kRows && column >= 0 && column < kColumns;
}

std::string headingName(int heading) {
    switch (normal(heading)) {
        case 0: return "right";
        case 90: return "down";
        case 180: return "left";
        default: return "up";
    }
}

}  // namespace

struct LaneWalker::Trip {
    int entryRow = 0, entryColumn = 0;
    // Fixed for the whole trip, so each branch that comes to the same cell is told the same side,
    // as in one built map.
    std::map<int, int> drawnSide;  // decision cell index -> side drawn at build time (160, 170)
    LaneReport* report = nullptr;
    int steps = 0;

    // Branches often share stretches of road and meet the same trouble again, so an equal finding
    // is dropped here.
    void problem(int row, int column, const std::string& message) {
        for (const Finding& f : report->problems)
            if (f.row == row && f.column == column && f.message == message) return;
        report->problems.push_back({row, column, message});
    }
    std::string from() const {
        return "car entry (" + std::to_string(entryRow) + "," + std::to_string(entryColumn) + "): ";
    }
};

// Only a reference to the grid is kept, so the grid must outlive the walker. The lists are in
// row-major order, which decides who wins when a point lies in two squares.
LaneWalker::LaneWalker(const Grid& level) : level_(level) {
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            int code = level[row][column];
            if (isTurnCell(code)) turnCells_.push_back({row, column, code, cellX(column), cellY(row)});
            if (isDecisionCell(code)) decisionCells_.push_back({row, column, code, cellX(column), cellY(row)});
            if (code == 61 || code == 63) {
                int heading = code == 61 ? 0 : 180;
                // The trigger lies 96 px before the works, against the driving direction. For
                // works at column 13 (x = 24), code 61 puts it at x = -72 and code 63 at x = 120.
                roadworks_.push_back({row, column, heading, cellX(column) - 96.0 * dirX(heading),
                                      cellY(row) - 96.0 * dirY(heading)});
            }
        }
    }
}

LaneReport LaneWalker::follow(int row, int column, int heading) const {
    LaneReport report;
    std::vector<int> drawn;  // decision cells whose side is drawn when the map is built
    for (std::size_t i = 0; i < decisionCells_.size(); ++i)
        if (decisionCells_[i].code == 160 || decisionCells_[i].code == 170) drawn.push_back(static_cast<int>(i));
    // Each bit of the mask stands for one drawn cell: set means right (1), clear means left (2).
    // With two such cells, mask 1 sends the first right and the second left, and four trips are
    // driven; with none, mask 0 still gives one trip. The number of drawn cells must stay below
    // the bit width of unsigned.
    for (unsigned mask = 0; mask < (1u << drawn.size()); ++mask) {
        Trip trip;
        trip.entryRow = row;
        trip.entryColumn = column;
        trip.report = &report;
        for (std::size_t k = 0; k < drawn.size(); ++k) trip.drawnSide[drawn[k]] = (mask >> k) & 1u ? 1 : 2;
        Car car;
        car.x = cellX(column);
        car.y = cellY(row);
        car.heading = normal(heading);
        // Each trip starts with no states met, because the same place under other drawn sides is
        // not a loop. The report goes on filling, so the branch limit counts over all trips of
        // this entry.
        drive(car, trip, {});
    }
    return report;
}

int LaneWalker::side(const DecisionCell& cell, const Trip& trip) const {
    switch (cell.code) {
        case 6:
        case 60: return 1;
        case 7:
        case 70: return 2;
        default: {
            // The index comes from the element's address, so the caller must pass a reference into
            // decisionCells_ and not a copy. at() throws for a cell without a drawn side, which is
            // why follow has to fill in all cells with code 160 or 170.
            int index = static_cast<int>(&cell - decisionCells_.data());
            return trip.drawnSide.at(index);
        }
    }
}

// The outcomes of the first decision cell that speaks to the car where it stands, or none.
std::vector<LaneWalker::Car> LaneWalker::decisions(const Car& car, Trip& trip) const {
    // A car that has had its order ignores further decision cells until a turn cell clears the
    // flag.
    if (car.arrow) return {};
    for (const DecisionCell& cell : decisionCells_) {
        if (!inSquare(car.x, car.y, cell.x, cell.y, kCellSquare)) continue;
        Car told = car;
        told.arrow = true;
        told.selfDirection = side(cell, trip);
        bool random = cell.code == 6 || cell.code == 7 || cell.code == 160;
        if (!random) return {told};
        Car straight = car;
        straight.arrow = true;
        // No code here sets this back to true, so the car drives across later intersections too.
        // The told outcome comes first in the list; drive relies on that order when it keeps one
        // and branches off the other.
        straight.rotationAble = false;
        return {told, straight};
    }
    return {};
}

// Both kinds of ending return false, but leaving the map is the normal one and is a finding only
// if the car was never on screen. The car is changed in one way only: shown is set once it comes
// into the box.
bool LaneWalker::at(Car& car, Trip& trip, bool straight) const {
    int row = 0, column = 0;
    if (!cellOf(car.x, car.y, row, column)) {
        if (!car.shown) trip.problem(trip.entryRow, trip.entryColumn, trip.from() + "its cars leave the map without coming on screen");
        return false;
    }
    if (onScreen(car.x, car.y)) car.shown = true;
    int code = level_[row][column];
    if (!isDrivable(code)) {
        trip.problem(row, column,
                     trip.from() + "dead end: a car heading " + headingName(car.heading) + " runs onto code " +
                         std::to_string(code));
        return false;
    }
    trip.report->cells.insert({row, column});
    // The piece's direction matters only at the centre, since points halfway between lie on the
    // border of two cells. A bend is also judged there: a car that turns properly starts at the
    // cell edge before it and passes the bend on an arc, where straight is false.
    bool centre = std::fabs(car.x - cellX(column)) < 0.5 && std::fabs(car.y - cellY(row)) < 0.5;
    if (straight && centre && isBend(code)) {
        trip.problem(row, column,
                     trip.from() + "a car heading " + headingName(car.heading) +
                         " drives straight across a road bend: the bend needs the turn cell before it");
        return false;
    }
    if (straight && centre) {
        int lane = laneHeading(code);
        // The entry cell is left out, so its own piece may have another rotation than the car's
        // heading.
        if (lane >= 0 && lane != car.heading && !(row == trip.entryRow && column == trip.entryColumn)) {
            trip.problem(row, column,
                         trip.from() + "a car heading " + headingName(car.heading) + " drives against a lane piece laid " +
                             headingName(lane));
            return false;
        }
    }
    return true;
}

bool LaneWalker::turn(Car& car, Trip& trip, double radius, int direction) const {
    // u points ahead and s to the side of the turn, so the arc ends one radius ahead and one
    // radius aside. Heading right from 24 px before a cell centre, a right turn of radius 72 ends
    // 48 px right of that centre and 72 px below it, on the next lane's centre line.
    const double ux = dirX(car.heading), uy = dirY(car.heading);
    const double sx = dirX(car.heading + 90 * direction), sy = dirY(car.heading + 90 * direction);
    const double x0 = car.x, y0 = car.y;
    // Samples run from 3 to 87 degrees. The end point is left to drive, which checks it as a
    // straight point on its next pass.
    for (int degrees = 3; degrees < 90; degrees += 3) {
        double a = degrees * kPi / 180.0;
        Car point = car;
        point.x = x0 + radius * std::sin(a) * ux + radius * (1 - std::cos(a)) * sx;
        point.y = y0 + radius * std::sin(a) * uy + radius * (1 - std::cos(a)) * sy;
        if (!at(point, trip, false)) return false;
        car.shown = point.shown;
        // The decision is only noted here, and only the first one; drive applies it once the arc
        // is finished, so the order can't change the turn under way.
        if (car.lastDecision < 0 && !car.arrow) {
            for (std::size_t i = 0; i < decisionCells_.size(); ++i)
                if (inSquare(point.x, point.y, decisionCells_[i].x, decisionCells_[i].y, kCellSquare)) {
                    car.lastDecision = static_cast<int>(i);
                    break;
                }
        }
        for (const Roadworks& works : roadworks_)
            if (inSquare(point.x, point.y, works.triggerX, works.triggerY, kWorksSquare))
                trip.problem(works.row, works.column, trip.from() + "a turning car runs into the swerve square of these roadworks");
    }
    car.x = clean(x0 + radius * ux + radius * sx);
    car.y = clean(y0 + radius * uy + radius * sy);
    car.heading = normal(car.heading + 90 * direction);
    return true;
}

bool LaneWalker::swerve(Car& car, Trip& trip, const Roadworks& works) const {
    if (car.heading != works.heading) {
        trip.problem(works.row, works.column,
                     trip.from() + "a car heading " + headingName(car.heading) + " crosses the swerve square of these roadworks");
        return false;
    }
    // Noted before the arcs are driven, so the works count as swerved even if the car runs into
    // something on the way round.
    trip.report->swervedWorks.insert({works.row, works.column});
    // 35 degrees left (radius 120), 70 degrees right (120), 35 degrees left (130).
    struct Arc {
        double degrees, radius;
        int direction;
    };
    // The angles cancel out (-35 + 70 - 35 = 0). Sideways the car ends about 130 * 0.181 - 120 *
    // 0.181 = 1.8 px right of its lane, within the 6 px allowed below; ahead it gains about 490 *
    // sin 35 = 281 px.
    const Arc arcs[3] = {{35, 120, -1}, {70, 120, 1}, {35, 130, -1}};
    const int lane = car.heading;
    const double laneX = car.x, laneY = car.y;
    double x = car.x, y = car.y, h = car.heading;
    for (const Arc& arc : arcs) {
        for (double turned = 0; turned < arc.degrees; turned += 0.5) {
            double step = 0.5 * kPi / 180.0 * arc.radius;  // arc length of half a degree
            x += step * std::cos(h * kPi / 180.0);
            y += step * std::sin(h * kPi / 180.0);
            h += 0.5 * arc.direction;
            Car point = car;
            point.x = x;
            point.y = y;
            if (!at(point, trip, false)) return false;
            car.shown = point.shown;
            for (const TurnCell& cell : turnCells_)
                if (inSquare(x, y, cell.x, cell.y, kCellSquare))
                    trip.problem(cell.row, cell.column, trip.from() + "turn cell inside the swerve round roadworks");
            if (car.lastDecision < 0 && !car.arrow)
                for (std::size_t i = 0; i < decisionCells_.size(); ++i)
                    if (inSquare(x, y, decisionCells_[i].x, decisionCells_[i].y, kCellSquare)) {
                        car.lastDecision = static_cast<int>(i);
                        break;
                    }
        }
    }
    // Back on the old heading; the grid easing puts the car back on its lane's centre line.
    if (lane == 0 || lane == 180) {
        // The straight-driving checks need half-cell points, so the end is rounded to a multiple
        // of 24: 281 px ahead becomes 288.
        car.x = std::round(x / kStep) * kStep;
        car.y = laneY;
        if (std::fabs(y - laneY) > 6) trip.problem(works.row, works.column, trip.from() + "the swerve does not end on the lane");
    } else {
        car.y = std::round(y / kStep) * kStep;
        car.x = laneX;
        if (std::fabs(x - laneX) > 6) trip.problem(works.row, works.column, trip.from() + "the swerve does not end on the lane");
    }
    return true;
}

// The car and the seen states are passed by value: a branch knows the states met before it split
// off, and can still be caught coming back to one of them.
void LaneWalker::drive(Car car, Trip& trip, std::set<std::string> seen) const {
    if (++trip.report->branches > kMaxBranches) {
        trip.problem(trip.entryRow, trip.entryColumn, trip.from() + "too many ways through the map");
        return;
    }
    for (;;) {
        // Steps add up over all branches of a trip, so the limit is 4000 * 64 = 256000.
        if (++trip.steps > kMaxSteps * 64) return;
        if (!at(car, trip, true)) return;

        // A decision cell that spoke during the last turn or swerve takes effect now.
        if (car.lastDecision >= 0) {
            const DecisionCell& cell = decisionCells_[static_cast<std::size_t>(car.lastDecision)];
            // The turn has carried the car past the deciding cell, so the question is asked from
            // that cell's centre. Only the orders are copied back; taking the whole outcome would
            // move the car there.
            Car here = car;
            here.x = cell.x;
            here.y = cell.y;
            std::vector<Car> outcomes = decisions(here, trip);
            // Cleared before the branches are copied, or each of them would apply the same
            // decision again.
            car.lastDecision = -1;
            for (std::size_t i = 1; i < outcomes.size(); ++i) {
                Car other = car;
                other.arrow = true;
                other.selfDirection = outcomes[i].selfDirection;
                other.rotationAble = outcomes[i].rotationAble;
                drive(other, trip, seen);
            }
            if (!outcomes.empty()) {
                car.arrow = true;
                car.selfDirection = outcomes[0].selfDirection;
                car.rotationAble = outcomes[0].rotationAble;
            }
        }

        // Turn cells (the car drives straight here).
        bool turned = false;
        const double ux = dirX(car.heading), uy = dirY(car.heading);
        for (std::size_t i = 0; i < turnCells_.size() && !turned; ++i) {
            const TurnCell& cell = turnCells_[i];
            if (inSquare(car.x, car.y, cell.x, cell.y, kCellSquare)) {
                // From here the next decision cell may speak again. This happens in all turn
                // cells, even in an intersection that the car crosses straight on.
                car.arrow = false;
                switch (cell.code) {
                    case 8: turned = true; break;
                    case 9: turned = true; break;
                    case 90: turned = true; break;
                    case 10:
                        if (car.rotationAble && car.selfDirection == 1) {
                            turned = true;
                        } else if (car.rotationAble && car.selfDirection == 2) {
                            // The left turn waits: 24 px before the centre the car is still 72 px
                            // from the pending square, and it enters that square two steps later.
                            // State 3 also keeps this branch from running again at the centre.
                            car.selfDirection = 3;
                            car.pendingCell = static_cast<int>(i);
                            trip.report->storedLeft.insert({{cell.row, cell.column}, car.heading});
                        }
                        break;
                }
                if (turned) {
                    bool right = cell.code == 8 || cell.code == 10;
                    if (!turn(car, trip, cell.code == 9 ? 120 : 72, right ? 1 : -1)) return;
                    break;
                }
            }
            if (car.selfDirection == 3) {
                if (static_cast<int>(i) == car.pendingCell) {
                    if (inSquare(car.x, car.y, cell.x + 48 * ux, cell.y + 48 * uy, kCellSquare)) {
                        car.selfDirection = 0;
                        car.pendingCell = -1;
                        turned = true;
                        if (!turn(car, trip, 72, -1)) return;
                    }
                } else {
                    // Another cell's remembered heading: 0 for fixed cells, any heading for intersections.
                    for (int angle : {0, 90, 180, 270}) {
                        if (angle != 0 && cell.code != 10) continue;
                        if (inSquare(car.x, car.y, cell.x + 48 * dirX(angle), cell.y + 48 * dirY(angle), kCellSquare))
                            trip.problem(cell.row, cell.column,
                                         trip.from() + "a car told left meets this turn cell's pending-left square before its own");
                    }
                }
            }
        }
        if (turned) continue;  // the turn's end point is looked at before the car moves on

        // Decision cells.
        std::vector<Car> outcomes = decisions(car, trip);
        // The further outcomes are followed to their end first; this call then goes on with the
        // first one. The move below can still use ux and uy, as decisions leave the heading alone.
        for (std::size_t i = 1; i < outcomes.size(); ++i) drive(outcomes[i], trip, seen);
        if (!outcomes.empty()) car = outcomes[0];

        // Loops: the same place, heading and orders twice on one way through the map.
        std::string key = std::to_string(std::lround(car.x)) + "," + std::to_string(std::lround(car.y)) + "," +
                          std::to_string(car.heading) + "," + std::to_string(car.selfDirection) + "," +
                          std::to_string(car.rotationAble) + "," + std::to_string(car.arrow) + "," +
                          std::to_string(car.pendingCell);
        if (!seen.insert(key).second || seen.size() > static_cast<std::size_t>(kMaxSteps)) {
            int row = 0, column = 0;
            cellOf(car.x, car.y, row, column);
            trip.problem(row, column, trip.from() + "its cars drive in a loop");
            return;
        }

        // Move half a cell; roadworks ahead make the car swerve.
        car.x = clean(car.x + kStep * ux);
        car.y = clean(car.y + kStep * uy);
        for (const Roadworks& works : roadworks_) {
            if (inSquare(car.x, car.y, works.triggerX, works.triggerY, kWorksSquare)) {
                // The swerve checks only points after its start, so the start itself is checked
                // here. One swerve at a time: the position has changed afterwards, and the loop
                // must look at it afresh.
                if (!at(car, trip, true)) return;
                if (!swerve(car, trip, works)) return;
                break;
            }
        }
    }
}

}  // namespace levelcheck
