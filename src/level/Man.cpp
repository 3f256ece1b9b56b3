#include "level/Man.h"

#include "level/Level.h"

namespace kolvaro {

Man::Man(Level& level, ManSpawn& spawn) : graphics(make<DisplayObject>()), parentMC(&level), spawnParentMC(&spawn) {
    graphics->mouseEnabled = false;
    graphics->mouseChildren = false;
}

void Man::update() {
    if (!parentMC) return;
    if (manCrash) {
        crashCounter += 1;
        speedReducing();
    }
    double h = graphics->rotation * M_PI / 180.0;
    graphics->x += speed * std::cos(h);
    graphics->y += speed * std::sin(h);
}

void Man::crash() {
    if (!parentMC || manCrash) return;
    manCrash = true;
    crashCounter = 0;
}

void Man::speedReducing() {
    if (!manCrash) {
        speed = 0;
        return;
    }
    speed -= 2 * acceleration;
    if (speed < 0) speed = 0;
}

void Man::parentRemover() {
    parentMC = nullptr;
    spawnParentMC = nullptr;
}

}  // namespace kolvaro
