/*
 * Simulates single cars in a real level to find places where the map's roads and its traffic
 * disagree. Run builds the level once, and check() loops over entry points, fixed sides of the
 * drawn cells and turn cell phases. followWays() turns each combination into several calls of
 * drive(), which steps one car until it leaves the map, leaves the road or runs out of steps. The
 * draw count that the first drive returns decides how many more follow. The level is shared by all
 * drives, so each one first clears the cars and resets the turn cells' counters.
 */
#include "TrafficRun.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "CellCodes.h"
#include "level/ArrowBlock.h"
#include "level/Car.h"
#include "level/Level.h"
#include "level/RotationBlock.h"
#include "level/Spawn.h"
#include "levels/LevelData.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "shell/Main.h"

namespace levelcheck {
namespace {

using kolvaro::Car;
using kolvaro::Level;

constexpr int kMaxSteps = 20000;  // far longer than any way across the map takes at 1.6 px a step
constexpr int kMaxWays = 256;

// The draws of the random decision cells along one way: the first `told` cars are told
// their side, the next is let go straight (when `straight`), any later one is told.
class WayRandom : public kolvaro::Random {
public:
    WayRandom(size_t told, bool straight) : told_(told), straight_(straight) {}
    // With told 2 and straight set, the draws are 0.1, 0.1, 0.9, 0.1 and so on; without straight
    // each draw is 0.1.
    double next() override {
        const bool goStraight = straight_ && draws_ == told_;
        ++draws_;
        return goStraight ? 0.9 : 0.1;
    }
    size_t draws() const { return draws_; }

private:
    size_t told_;
    bool straight_;
    size_t draws_ = 0;
};

struct Way {
    size_t told = 0;
    bool straight = false;
    int phase = 0;
};

// Brings a heading into 0 to 359 so that it can be compared with a lane's: -90 gives 270 and 360
// gives 0. The added 360 is needed because % keeps the sign of a negative number.
int normal(double heading) { return ((static_cast<int>(std::lround(heading)) % 360) + 360) % 360; }

class Run {
public:
    explicit Run(int number) : number_(number), definition_(kolvaro::levelDefinition(number)) {
        kolvaro::Log::setEcho(false);
        root_->sound.gameSound = root_->sound.gameMusic = false;
        // The Level below is given just the host and the number, so its grids are stored here
        // first. These two arrays are indexed by number - 1, timeArray by the number itself.
        root_->progress.levelArray[static_cast<size_t>(number - 1)] = definition_.level;
        root_->progress.layerArray[static_cast<size_t>(number - 1)] = definition_.layer;
        root_->progress.timeArray[static_cast<size_t>(number)] = 1e9;
        level_ = std::make_shared<Level>(root_->levelHost(), number, "start");
        level_->finishPictures();  // the root's frames are not run here
        level_->fpsFactor = 1;
        // The centre test in drive() depends on this step length.
        level_->maxSpeed = 1.6;
        // Decision cells of codes 160 and 170, in the builder's scan order.
        size_t index = 0;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                const int code = definition_.level[row][column];
                if (!isDecisionCell(code)) continue;
                // The index counts every decision cell, not just the drawn ones, because it is
                // used to look up arrowBlockArray.
                if (code == 160 || code == 170) drawnCells_.push_back(index);
                ++index;
            }
    }
    ~Run() { level_->levelRemover(); }

    std::vector<Finding> check() {
        for (size_t s = 0; s < level_->spawnArray.size(); ++s) {
            // Each bit of the mask fixes the side of one drawn cell. Two such cells give masks 0
            // to 3, and with none the body still runs once.
            for (unsigned mask = 0; mask < (1u << drawnCells_.size()); ++mask) {
                for (size_t k = 0; k < drawnCells_.size(); ++k)
                    level_->arrowBlockArray[drawnCells_[k]]->blockRotationDirection = (mask >> k) & 1u ? 1 : 2;
                for (int phase : {0, 1}) followWays(s, phase);
            }
        }
        return std::move(findings_);
    }

private:
    // Every way from one entry point: all cars told first, then each random cell in turn
    // letting the car go straight.
    void followWays(size_t spawnIndex, int phase) {
        const size_t draws = drive(spawnIndex, {0, false, phase});
        // If the first drive made 3 draws, three more follow with told 0, 1 and 2; with no draws
        // that drive is the only way.
        for (size_t told = 0; told < draws && told < kMaxWays; ++told) drive(spawnIndex, {told, true, phase});
    }

    // One car along one way; returns the draws its random decision cells made.
    size_t drive(size_t spawnIndex, const Way& way) {
        kolvaro::Spawn& spawn = *level_->spawnArray[spawnIndex];
        for (auto& other : level_->spawnArray)
            while (!other->carArray.empty()) Level::removeCar(*other, other->carArray.size() - 1);
        for (auto& cell : level_->rotationBlockArray) cell->checkCounter = way.phase;
        auto car = std::make_shared<Car>(root_->levelHost(), *level_, spawn, "small");
        car->graphics->x = spawn.x;
        car->graphics->y = spawn.y;
        car->setHeading(spawn.heading);
        level_->carScreen->addChild(car->graphics);
        spawn.carArray.push_back(car);

        std::unique_ptr<kolvaro::Random> wayRandom = std::make_unique<WayRandom>(way.told, way.straight);
        const std::string from = "car entry (" + std::to_string(cellRow(spawn.y)) + "," +
                                 std::to_string(cellColumn(spawn.x)) + "), real turn code: ";
        int lastRow = -1, lastColumn = -1;
        for (int step = 0; step < kMaxSteps; ++step) {
            for (auto& cell : level_->rotationBlockArray) cell->update();
            // The scripted draws are in place just while the decision cells update, so draws made
            // by the turn cells or the car are not counted. The second swap must come before any
            // return, since the casts below rely on wayRandom holding the WayRandom again.
            std::swap(platform_->random, wayRandom);
            for (auto& cell : level_->arrowBlockArray) cell->update();
            std::swap(platform_->random, wayRandom);
            car->update();
            const double x = car->x(), y = car->y();
            // The map reaches 624 px sideways and 480 px up and down from its centre, so the car
            // is well outside here. Between the map edge and these limits the grid check below
            // just skips the step.
            if (std::abs(x) > 800 || std::abs(y) > 600) {
                if (!car->carShow) problem(spawn, from + "its cars leave the map without coming on screen");
                return static_cast<WayRandom&>(*wayRandom).draws();
            }
            const int row = cellRow(y), column = cellColumn(x);
            if (row < 0 || row >= kRows || column < 0 || column >= kColumns) continue;
            const int code = definition_.level[row][column];
            // Stopping here also ends the count of draws, so after a first drive followWays()
            // tries only the random draws made up to this point.
            if (!isDrivable(code)) {
                problem(row, column, from + "a car leaves the road onto code " + std::to_string(code));
                return static_cast<WayRandom&>(*wayRandom).draws();
            }
            // At 1.6 px a step, a car driving along a row or column comes within 0.8 px of each
            // centre, so 0.81 catches it. Steps at -0.8 and +0.8 would both match, which is why
            // the last cell is remembered.
            const bool atCentre =
                car->forward && !car->repairTour && std::abs(x - cellX(column)) < 0.81 && std::abs(y - cellY(row)) < 0.81;
            if (atCentre && (row != lastRow || column != lastColumn)) {
                lastRow = row;
                lastColumn = column;
                if (isBend(code)) problem(row, column, from + "a car drives straight across a road bend");
                const int lane = laneHeading(code);
                // A negative lane heading means there is no direction to compare. Cells whose
                // centre is passed less than 48 px from the entry point on both axes are exempt.
                if (lane >= 0 && lane != normal(car->heading()) && !(x == spawn.x && y == spawn.y) &&
                    !(std::abs(x - spawn.x) < 48 && std::abs(y - spawn.y) < 48))
                    problem(row, column, from + "a car drives against a lane piece");
            }
        }
        problem(spawn, from + "a car never leaves the map");
        return static_cast<WayRandom&>(*wayRandom).draws();
    }

    // floor matters above the map: y = -481 gives row -1, where a plain cast would give 0. Inside
    // it, y = -480 gives row 0 and y = 0 gives row 10.
    static int cellRow(double y) { return static_cast<int>(std::floor((y + 480.0) / 48.0)); }
    static int cellColumn(double x) { return static_cast<int>(std::floor((x + 624.0) / 48.0)); }

    void problem(const kolvaro::Spawn& spawn, const std::string& message) {
        problem(cellRow(spawn.y), cellColumn(spawn.x), message);
    }
    void problem(int row, int column, const std::string& message) {
        // Many ways pass the same cell, so an equal finding is kept once. The message names the
        // entry point, so the same fault reached from two entries in different cells stays as two
        // findings.
        for (const Finding& f : findings_)
            if (f.row == row && f.column == column && f.message == message) return;
        findings_.push_back({row, column, message});
    }

    int number_;
    const kolvaro::LevelDefinition& definition_;
    // Must stay declared before root_, which is built from it and, as members are destroyed in
    // reverse order, is released first.
    std::unique_ptr<kolvaro::Platform> platform_ = kolvaro::Platform::forTests();
    std::shared_ptr<kolvaro::Main> root_ = kolvaro::make<kolvaro::Main>(*platform_);
    std::shared_ptr<Level> level_;
    std::vector<size_t> drawnCells_;
    std::vector<Finding> findings_;
};

}  // namespace

std::vector<Finding> driveLanes(int levelNumber) { return Run(levelNumber).check(); }

}  // namespace levelcheck
