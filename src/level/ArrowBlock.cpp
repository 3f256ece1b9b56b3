#include "level/ArrowBlock.h"

#include "level/Car.h"
#include "level/CellSquare.h"
#include "level/Level.h"
#include "level/Spawn.h"
#include "platform/Platform.h"

namespace kolvaro {

ArrowBlock::ArrowBlock(Level& lvl, int kind)
    : parentMC(&lvl), blockRotationDirection(kind == 2 || kind == 22 ? 2 : 1),
      graphics(lvl.platform().art->create("RoadBlockEmptyMC")) {
    graphics->mouseEnabled = false;
    graphics->mouseChildren = false;
    rotationRandom = kind == 1 || kind == 2;
    if (kind == 160) {
        // A draw of 0.7 gives right, 0.5 gives left.
        blockRotationDirection = lvl.platform().random->next() > 0.6 ? 1 : 2;
        rotationRandom = true;
    } else if (kind == 170) {
        blockRotationDirection = lvl.platform().random->next() > 0.55 ? 1 : 2;
    }
}

// Every level step; a car's state does not matter, so a turning or wrecked car
// is told too. A car let go straight for good is told a side but never signals it.
void ArrowBlock::update() {
    if (!parentMC) return;
    Random& random = *parentMC->platform().random;
    for (auto& spawn : parentMC->spawnArray) {
        for (auto& c : spawn->carArray) {
            Car& car = *c;
            if (car.arrow || !inCellSquare(car.x(), car.y(), graphics->x, graphics->y)) continue;
            car.arrow = true;
            if (rotationRandom && random.next() > 0.5) {
                car.rotationAble = false;
            } else {
                car.selfDirection = blockRotationDirection;
                if (car.rotationAble) car.trafficatorOn(blockRotationDirection);
            }
        }
    }
}

}  // namespace kolvaro
