#include "level/Helicopter.h"

#include <cmath>

#include "level/Level.h"
#include "platform/Platform.h"

namespace kolvaro {

Helicopter::Helicopter(Level& level)
    : graphics(level.platform().art->create("HeliCopterMC")),
      parentMC(&level),
      levelX(level.levelX),
      levelY(level.levelY) {
    graphics->mouseEnabled = false;
    graphics->mouseChildren = false;
}

void Helicopter::update() {
    if (!parentMC) return;
    double v = 2 * parentMC->maxSpeed;
    double h = graphics->rotation * M_PI / 180.0;
    graphics->x += v * std::cos(h);
    graphics->y += v * std::sin(h);
    if (std::abs(graphics->x) < levelX / 2 && std::abs(graphics->y) < levelY / 2) heliShow = true;
}

}  // namespace kolvaro
