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

bool Helicopter::hitBy(double x, double y) const {
    return std::abs(x - graphics->x) < kTapRadius && std::abs(y - graphics->y) < kTapRadius;
}

// Every tap scores again, for as long as it flies.
void Helicopter::tapped() {
    if (!parentMC) return;
    Level& level = *parentMC;
    level.showBonus(graphics->x, graphics->y, 25 * level.heliFactor);
    graphics->scaleX = graphics->scaleY = 0.5;
    level.platform().tweens.to(graphics, 0.5, {{TweenProp::ScaleX, 1}, {TweenProp::ScaleY, 1}},
                               {.ease = Ease::ElasticOut});
}

}  // namespace kolvaro
