#include "level/LightSignal.h"

#include <cmath>

#include "level/Car.h"
#include "level/CellSquare.h"
#include "level/Level.h"
#include "level/Spawn.h"
#include "platform/Platform.h"

namespace kolvaro {

LightSignal::LightSignal(Level& lvl, int a, int lightNumber)
    : parentMC(&lvl), angle(a), number(lightNumber), timer(lightNumber == 2 ? 600 : 0),
      graphics(lvl.platform().art->create("LightSignalMC")) {
    graphics->mouseEnabled = false;
    graphics->mouseChildren = false;
    graphics->gotoAndStop(angle / 90 + 1);
    body_ = graphics->clip("body");
    if (body_) body_->gotoAndStop(lampAt(timer));
}

// The go lamp blinks twice 12 ticks dark, 14 lit, from tick 400; caution from 500, stop from 600.
int LightSignal::lampAt(int32_t tick) {
    if (tick >= 600) return Stop;
    if (tick >= 500) return Caution;
    if (tick < 400) return Go;
    static constexpr int32_t kDarkFrom[] = {400, 426, 450, 476};
    for (int32_t from : kDarkFrom)
        if (tick >= from && tick < from + 12) return GoDark;
    return Go;
}

// The lamp is set from the tick's range on every step rather than at single
// ticks, so a timer that moves by 2 or 3 never skips a change of lamp.
void LightSignal::update() {
    if (!parentMC) return;
    timer = static_cast<int32_t>(std::floor(timer + parentMC->fpsFactor));
    if (timer >= kCycle) timer = 0;
    if (body_ && body_->currentFrame() != lampAt(timer)) body_->gotoAndStop(lampAt(timer));
    if (timer > kZoneFrom) holdCars();
}

// Every car's front point, whatever its heading or state, is tested; a car the
// player stopped is braked but not marked as held by the light.
void LightSignal::holdCars() {
    double zx = 0, zy = 0;
    cellAhead(graphics->x, graphics->y, angle, zx, zy);
    for (auto& spawn : parentMC->spawnArray) {
        for (auto& c : spawn->carArray) {
            Car& car = *c;
            double cs = 1, sn = 0;
            car.headingVector(cs, sn);
            if (!inCellSquare(car.x() + car.delta * cs, car.y() + car.delta * sn, zx, zy)) continue;
            car.fastSpeedReducing();
            if (car.go) car.lightStop = true;
        }
    }
}

}  // namespace kolvaro
