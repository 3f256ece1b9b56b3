/*
 * Flies one reusable picture and its shadow in a straight line across the map centre. A launch
 * fixes the heading, each update moves along it, and the first update inside the visible box sets
 * heliShow, without which gone() stays false.
 */
#include "level/Helicopter.h"

#include <cmath>

#include "level/Level.h"
#include "platform/Geometry.h"
#include "platform/Platform.h"

namespace kolvaro {

Helicopter::Helicopter(Level& level)
    : graphics(level.platform().art->create("HeliCopterMC")),
      shadow(level.platform().art->create("HeliShadowMC")),
      parentMC(&level),
      levelX(level.levelX),
      levelY(level.levelY) {
    for (auto* node : {static_cast<DisplayObject*>(graphics.get()), shadow.get()}) {
        node->mouseEnabled = false;
        node->mouseChildren = false;
    }
    rotor_ = graphics->clip("rotor");
    tailRotor_ = graphics->clip("tailRotor");
}

// Clearing heliShow matters on reuse: left set from the last flight, it could make gone() true
// while the helicopter is still approaching.
void Helicopter::launch(double x, double y) {
    heliShow = false;
    graphics->scaleX = graphics->scaleY = 1;
    graphics->x = x;
    graphics->y = y;
    // getAngle returns radians; from (800, 800) the heading becomes -135 degrees.
    graphics->rotation = degrees(Level::getAngle(x, y, 0, 0));
    placeShadow();
}

void Helicopter::update() {
    if (!parentMC) return;
    // Level refreshes maxSpeed before this runs: at fpsFactor 1 it is 1.6, giving 3.2 px a step.
    const double v = 2 * parentMC->maxSpeed;
    const double h = radians(graphics->rotation);
    graphics->x += v * std::cos(h);
    graphics->y += v * std::sin(h);
    if (std::abs(graphics->x) < levelX / 2 && std::abs(graphics->y) < levelY / 2) heliShow = true;
    placeShadow();
    turnRotors();
}

// The rotors spin while it flies (they stand still while the game is paused).
void Helicopter::turnRotors() {
    if (rotor_) rotor_->rotation = std::fmod(rotor_->rotation + kRotorTurn, 360);
    if (tailRotor_) tailRotor_->rotation = std::fmod(tailRotor_->rotation + kTailRotorTurn, 360);
}

void Helicopter::placeShadow() {
    shadow->x = graphics->x;
    // The offset is along the map's y axis, so it doesn't turn with the heading.
    shadow->y = graphics->y + kShadowDrop;
    shadow->rotation = graphics->rotation;
}

bool Helicopter::gone() const {
    const double x = graphics->x, y = graphics->y;
    // With levelX at 1000, x must pass 750 either way.
    return heliShow && (std::abs(x) > levelX / 2 + kBeyond || std::abs(y) > levelY / 2 + kBeyond);
}

bool Helicopter::hitBy(double x, double y) const {
    // A square test, not a circle: offsets of (39, 39) hit, exactly 40 misses.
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
