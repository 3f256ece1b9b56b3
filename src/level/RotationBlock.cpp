#include "level/RotationBlock.h"

#include "level/Car.h"
#include "level/CellSquare.h"
#include "level/Level.h"
#include "level/Spawn.h"
#include "platform/Platform.h"

namespace kolvaro {

RotationBlock::RotationBlock(Level& lvl, int kind)
    : parentMC(&lvl), blockRotationDirection(kind), graphics(lvl.platform().art->create("RoadBlockEmptyMC")) {
    graphics->mouseEnabled = false;
    graphics->mouseChildren = false;
}

void RotationBlock::update() {
    if (!parentMC) return;
    if (++checkCounter < 2) return;
    checkCounter = 0;
    for (auto& spawn : parentMC->spawnArray)
        for (auto& car : spawn->carArray) testCar(*car);
}

void RotationBlock::testCar(Car& car) const {
    if (car.forward && !car.carCrash && inCellSquare(car.x(), car.y(), graphics->x, graphics->y)) enter(car);
    // A left turn told at an intersection starts in the square one cell past
    // that intersection along the heading the car had there. The square is kept
    // on the car, so another car's turn never moves it.
    if (car.selfDirection == 3 && car.forward && !car.carCrash &&
        inCellSquare(car.x(), car.y(), car.leftTurnX, car.leftTurnY)) {
        car.selfDirection = 0;
        car.turnLeftShort90();
    }
}

void RotationBlock::enter(Car& car) const {
    car.arrow = false;
    switch (blockRotationDirection) {
        case 1: car.turnRight90(); break;
        case 2: car.turnLeft90(); break;
        case 20: car.turnLeftShort90(); break;
        case 3:
            if (!car.rotationAble) break;
            if (car.selfDirection == 1) {
                car.turnRight90();
            } else if (car.selfDirection == 2) {
                car.selfDirection = 3;
                cellAhead(graphics->x, graphics->y, car.heading(), car.leftTurnX, car.leftTurnY);
            }
            break;
        default: break;
    }
}

}  // namespace kolvaro
