// What a car leaves on the map: exhaust and wreck smoke, the puff of a towed or repaired
// car, splashes, and the sparkles of a car cleared at the end of the run.
#include "level/Car.h"

#include <cmath>

#include "level/Level.h"
#include "level/LevelHost.h"
#include "platform/Platform.h"

namespace kolvaro {

// Unlike smokeShadow and starExp, this makes no removed() check, so it needs a car still in its
// level. The extra 10 degrees swings the puff off the car's axis, to the left of the tail: a small
// car at heading 0 with deltaLocator 40 gets it about 25.6 behind and 4.5 to the side.
void Car::boostSmoke() {
    Level& level = *parentMC;
    const double k = graphicsType == "small" ? 0.65 : 0.8;
    const double h = radians(heading() + 10);
    ClipPtr puff = mainParentMC->platform.art->create("SmokeFlakeMC");
    puff->mouseEnabled = false;
    puff->x = x() - k * deltaLocator * std::cos(h);
    puff->y = y() - k * deltaLocator * std::sin(h);
    puff->scaleX = puff->scaleY = 0.75;
    puff->alpha = 0.35;
    level.carScreen->addChild(puff);
    level.smokeArray.push_back(puff);
}

std::shared_ptr<Bitmap> Car::smokeBitmapAt(double cx, double cy) {
    Level& level = *parentMC;
    auto puff = make<Bitmap>(level.smokeFlakeBitmap);
    puff->x = cx - 16;
    puff->y = cy - 16;
    level.carScreen->addChild(puff);
    level.carSmokeArray.push_back(puff);
    return puff;
}

// Adding the offset, where the exhaust subtracts it, puts this puff in the front half of the car.
void Car::smokeFlakeCar() {
    const double h = radians(heading());
    smokeBitmapAt(x() + 0.5 * deltaLocator * std::cos(h), y() + 0.5 * deltaLocator * std::sin(h));
}

void Car::smokeShadow() {
    if (removed()) return;
    Random& rnd = *mainParentMC->platform.random;
    const double h = radians(heading());
    for (int i = 0; i < 8; ++i) {
        // Two separate draws in a fixed order; inside the call below, C++ would leave their order
        // open.
        const double r1 = rnd.next(), r2 = rnd.next();
        // Each factor runs from -1 to 1, so puffs scatter both ways from the centre; at heading 0
        // the sine is 0 and they all lie along the car's axis.
        smokeBitmapAt(x() - deltaLocator * (2 * r1 - 1) * std::cos(h), y() - deltaLocator * (2 * r2 - 1) * std::sin(h));
    }
}

void Car::waterSplash() {
    Level& level = *parentMC;
    const double k = graphicsType == "small" ? 0.5 : 0.7;
    const double h = radians(heading());
    ClipPtr splash = mainParentMC->platform.art->create("WaterFlakeMC");
    splash->mouseEnabled = false;
    splash->x = x() - k * deltaLocator * std::cos(h);
    splash->y = y() - k * deltaLocator * std::sin(h);
    splash->alpha = 0.75;
    splash->rotation = heading();
    level.manScreen->addChild(splash);
    level.waterArray.push_back(splash);
    waterCounter = 0;
}

// Draws per sparkle: its turn, its scale, its direction of travel.
void Car::starExp() {
    if (removed()) return;
    LevelHost& root = *mainParentMC;
    Random& rnd = *root.platform.random;
    // Car positions are relative to the level's graphics, so its offset is added before the host
    // places the sparkles.
    const double baseX = x() + parentMC->graphics->x, baseY = y() + parentMC->graphics->y;
    for (int i = 0; i < 6; ++i) {
        const double turn = 360 * rnd.next();
        const double scale = 0.75 + rnd.next() / 2;
        const double dir = 2 * kPi * rnd.next();
        // One angle sets both the start, 50 from the car, and the direction passed on, so the two
        // agree.
        root.addStarFx(baseX + 50 * std::cos(dir), baseY + 50 * std::sin(dir), dir, turn, scale);
    }
}

}  // namespace kolvaro
