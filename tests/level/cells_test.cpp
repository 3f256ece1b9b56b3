#include "LevelFixture.h"
#include "level/ArrowBlock.h"
#include "level/RotationBlock.h"

namespace kolvaro::testing {
namespace {

class Cells : public LevelFixture {
protected:
    void SetUp() override {
        makeLevel();
        spawn = &addSpawn();
    }

    RotationBlock& turnCell(int kind, double x = 0, double y = 0) {
        auto cell = std::make_shared<RotationBlock>(*level, kind);
        cell->graphics->x = x;
        cell->graphics->y = y;
        level->rotationBlockArray.push_back(cell);
        return *cell;
    }
    ArrowBlock& decisionCell(int kind, double x = 0, double y = 0) {
        auto cell = std::make_shared<ArrowBlock>(*level, kind);
        cell->graphics->x = x;
        cell->graphics->y = y;
        level->arrowBlockArray.push_back(cell);
        return *cell;
    }
    // Which turn the car has started: 'R' right, 'L' wide left, 'S' short left, '-' none.
    static char turning(const Car& car) {
        if (car.right90) return 'R';
        if (car.left90) return 'L';
        if (car.leftShort90) return 'S';
        return '-';
    }
    // Scripts the draws and returns the source, which counts them.
    ScriptedRandom& script(std::vector<double> values) {
        auto source = std::make_unique<ScriptedRandom>(std::move(values));
        ScriptedRandom& counted = *source;
        static_cast<SwitchableRandom&>(*platform->random).use(std::move(source));
        return counted;
    }

    Spawn* spawn = nullptr;
};

// ---------------------------------------------------------------- turn cells

TEST_F(Cells, TurnCellKindsAtTheEdgesOfTheirSquare) {
    struct Case {
        int kind;
        double x, y, heading;
        int told;             // selfDirection before
        bool rotationAble, forward, crashed;
        char turn;            // what starts
        int toldAfter;
    } cases[] = {
        {1, -26, 0, 0, 0, true, true, false, 'R', 0},     // the square's edge counts
        {1, -26.5, 0, 0, 0, true, true, false, '-', 0},
        {1, 26, 26, 0, 2, true, true, false, 'R', 2},    // its corner too; fixed turns ignore what was told
        {1, 0, 26.5, 90, 0, true, true, false, '-', 0},
        {2, 0, -26, 90, 1, true, true, false, 'L', 1},
        {20, 0, 0, 180, 0, true, true, false, 'S', 0},
        {1, 0, 0, 0, 0, true, false, false, '-', 0},     // a car mid-turn is not turned again
        {1, 0, 0, 0, 0, true, true, true, '-', 0},       // nor a wreck
        {3, -26, 0, 0, 0, true, true, false, '-', 0},    // not told: straight across
        {3, -26, 0, 0, 1, true, true, false, 'R', 1},    // told right: turns, and stays told right
        {3, -26, 0, 0, 2, true, true, false, '-', 3},    // told left: the turn is pending
        {3, -26, 0, 0, 1, false, true, false, '-', 1},   // let go straight for good
        {3, -26, 0, 0, 2, false, true, false, '-', 2},
        {2, 0, 0, 0, 0, false, true, false, 'L', 0},     // fixed turns turn every car
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        level->rotationBlockArray.clear();
        spawn->carArray.clear();
        RotationBlock& cell = turnCell(c.kind);
        Car& car = addCar(*spawn, "small", c.x, c.y, c.heading);
        car.selfDirection = c.told;
        car.rotationAble = c.rotationAble;
        car.forward = c.forward;
        car.carCrash = c.crashed;
        car.arrow = true;
        cell.update();
        EXPECT_EQ(turning(car), '-') << "the cell looks at the cars on every second step only";
        cell.update();
        EXPECT_EQ(turning(car), c.turn);
        EXPECT_EQ(car.selfDirection, c.toldAfter);
        const bool entered = c.forward && !c.crashed && std::abs(c.x) <= 26 && std::abs(c.y) <= 26;
        EXPECT_EQ(car.arrow, !entered) << "entering a turn cell clears what the decision cell said";
    }
}

// Told left at an intersection, a car drives straight on into the square one cell past
// the intersection along its heading there and turns short left where its centre is
// 22 px past the intersection's centre.
TEST_F(Cells, PendingLeftTurnStartsOneCellOnAlongTheHeadingAtTheIntersection) {
    struct Case {
        double heading;
        double dx, dy;  // direction of travel
    } cases[] = {{0, 1, 0}, {90, 0, 1}, {180, -1, 0}, {-90, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("heading " + std::to_string(c.heading));
        level->rotationBlockArray.clear();
        spawn->carArray.clear();
        RotationBlock& cell = turnCell(3, 100, 100);
        Car& car = addCar(*spawn, "small", 100 - 26 * c.dx, 100 - 26 * c.dy, c.heading);
        car.selfDirection = 2;
        cell.testCar(car);
        ASSERT_EQ(car.selfDirection, 3);
        for (double past : {0.0, 21.9}) {
            car.graphics->x = 100 + past * c.dx;
            car.graphics->y = 100 + past * c.dy;
            cell.testCar(car);
            EXPECT_EQ(turning(car), '-') << past << " px past";
        }
        car.graphics->x = 100 + 22 * c.dx;
        car.graphics->y = 100 + 22 * c.dy;
        cell.testCar(car);
        EXPECT_EQ(turning(car), 'S');
        EXPECT_EQ(car.selfDirection, 0);
    }
}

// Two cars told left start their turns on one intersection from different sides: each
// turns in its own square, and neither turns in a square that belongs to the other or
// lies beside a fixed turn cell.
TEST_F(Cells, EachCarKeepsItsOwnPendingLeftTurn) {
    RotationBlock& crossing = turnCell(3, 0, 0);
    RotationBlock& fixed = turnCell(1, -300, 200);
    Car& first = addCar(*spawn, "small", -26, 0, 0);
    Car& second = addCar(addSpawn(), "small", 0, -26, 90);
    first.selfDirection = second.selfDirection = 2;
    crossing.testCar(first);
    crossing.testCar(second);
    ASSERT_EQ(first.selfDirection, 3);
    ASSERT_EQ(second.selfDirection, 3);

    // The first car passes through the second car's square and the square east of the
    // fixed cell: no turn there.
    for (Point p : {Point{0, 48}, Point{-300 + 48, 200}}) {
        first.graphics->x = p.x;
        first.graphics->y = p.y;
        crossing.testCar(first);
        fixed.testCar(first);
        EXPECT_EQ(turning(first), '-') << p.x << "," << p.y;
        EXPECT_EQ(first.selfDirection, 3);
    }
    first.graphics->x = 30;
    first.graphics->y = 0;
    fixed.testCar(first);  // any turn cell finds it in its own square
    EXPECT_EQ(turning(first), 'S');
    second.graphics->y = 30;
    crossing.testCar(second);
    EXPECT_EQ(turning(second), 'S');
}

// A car told right turns right at two intersections in a row,
// and a car told left that first meets a fixed right turn still turns left at its next
// intersection.
TEST_F(Cells, ToldSideOutlivesTurnsUntilUsed) {
    RotationBlock& a = turnCell(3, 0, 0);
    RotationBlock& b = turnCell(3, 400, 0);
    Car& car = addCar(*spawn, "small", -26, 0, 0);
    car.selfDirection = 1;
    a.testCar(car);
    EXPECT_EQ(turning(car), 'R');
    car.right90 = false;
    car.forward = true;
    car.graphics->x = 400 - 26;
    b.testCar(car);
    EXPECT_EQ(turning(car), 'R');
    EXPECT_EQ(car.selfDirection, 1);

    Car& other = addCar(*spawn, "small", 200 - 26, 300, 0);
    other.selfDirection = 2;
    RotationBlock& right = turnCell(1, 200, 300);
    right.testCar(other);
    EXPECT_EQ(turning(other), 'R');
    EXPECT_EQ(other.selfDirection, 2);
}

// ---------------------------------------------------------------- decision cells

TEST_F(Cells, DecisionCellsTellTheSideOrLetTheCarGoStraight) {
    struct Case {
        int kind;
        std::vector<double> draws;  // the cell's own draw (160, 170) first, then the car's
        int side;                   // told side, 0 when the car goes straight for good
        size_t carDraws;
    } cases[] = {
        {1, {0.5}, 1, 1},         // not above 0.5: told right
        {1, {0.51}, 0, 1},        // let go straight
        {2, {0.2}, 2, 1},
        {2, {0.9}, 0, 1},
        {11, {0.9}, 1, 0},        // every car, no draw
        {22, {0.9}, 2, 0},
        {160, {0.61, 0.1}, 1, 1},  // side drawn when made, then random like 1
        {160, {0.6, 0.7}, 0, 1},
        {160, {0.6, 0.2}, 2, 1},
        {170, {0.55, 0.9}, 2, 0},  // every car is told the drawn side
        {170, {0.56, 0.9}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        level->arrowBlockArray.clear();
        spawn->carArray.clear();
        setRandom({c.draws.front()});
        ArrowBlock& cell = decisionCell(c.kind);
        Car& car = addCar(*spawn, "small", 0, 26, 90);
        ScriptedRandom& random = script({c.draws.back()});
        cell.update();
        EXPECT_EQ(random.draws(), c.carDraws);
        EXPECT_TRUE(car.arrow);
        EXPECT_EQ(car.rotationAble, c.side != 0);
        EXPECT_EQ(car.selfDirection, c.side);
        EXPECT_EQ(car.rightTrafficatorsVisible, c.side == 1);
        EXPECT_EQ(car.leftTrafficatorsVisible, c.side == 2);
    }
}

// Once told, a car is not told again until a turn cell clears its mark; the square's
// edges count; turning and wrecked cars are told like any other. Each car told draws
// once, in list order.
TEST_F(Cells, DecisionCellSpeaksOnceToEachCarInItsSquare) {
    ArrowBlock& cell = decisionCell(1, 0, 0);
    Car& told = addCar(*spawn, "small", 0, 0, 0);
    told.arrow = true;
    told.selfDirection = 2;
    Car& turning = addCar(*spawn, "small", 26, -26, 0);
    turning.forward = false;
    Car& wreck = addCar(addSpawn(), "small", -26, 26, 0);
    wreck.carCrash = true;
    Car& outside = addCar(*spawn, "small", 26.5, 0, 0);
    ScriptedRandom& random = script({0.9, 0.1, 0.9});
    cell.update();
    EXPECT_EQ(told.selfDirection, 2);
    EXPECT_TRUE(told.rotationAble);
    EXPECT_FALSE(turning.rotationAble);          // first draw 0.9: straight on for good
    EXPECT_EQ(wreck.selfDirection, 1);           // second draw 0.1: told right
    EXPECT_FALSE(outside.arrow);
    EXPECT_EQ(random.draws(), 2u);
    cell.update();
    EXPECT_EQ(random.draws(), 2u);
}

// A car let go straight keeps driving across intersections even after a later
// decision cell tells it a side, and never signals that side.
TEST_F(Cells, CarLetGoStraightIgnoresLaterSides) {
    ArrowBlock& first = decisionCell(1, 0, 0);
    Car& car = addCar(*spawn, "small", 0, 0, 0);
    setRandom({0.9});
    first.update();
    ASSERT_FALSE(car.rotationAble);
    RotationBlock& crossing = turnCell(3, 200, 0);
    car.graphics->x = 200 - 26;
    crossing.testCar(car);
    EXPECT_EQ(turning(car), '-');
    ArrowBlock& later = decisionCell(60, 400, 0);
    car.graphics->x = 400;
    later.update();
    EXPECT_EQ(car.selfDirection, 1);
    EXPECT_FALSE(car.rightTrafficatorsVisible);
    EXPECT_FALSE(car.leftTrafficatorsVisible);
    car.graphics->x = 600 - 26;
    turnCell(3, 600, 0).testCar(car);
    EXPECT_EQ(turning(car), '-');
}

}  // namespace
}  // namespace kolvaro::testing
