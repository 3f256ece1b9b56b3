#include <cmath>

#include "level/Car.h"
#include "level/Helicopter.h"
#include "level/Level.h"
#include "level/LevelHost.h"
#include "level/Sewer.h"
#include "level/Spawn.h"
#include "platform/Platform.h"
#include "state/SoundManager.h"

// Touch handling: a finished gesture becomes at most one action on the first
// thing hit near the press point, tested in a fixed order: badge pickups,
// open manholes, the helicopter, then the cars entry point by entry point,
// oldest car first, body point by body point.

namespace kolvaro {

namespace {

constexpr double kSwipeLength = 70;
constexpr double kPickupRadius = 40;  // badges (manholes and helicopters test their own)
constexpr double kCarRadius = 50;     // each body point of a car
constexpr double kRepairFine = -10;
constexpr double kTowFine = -125;
constexpr int kRingRepaired = 7;

// Hit boxes are squares: strictly within the radius on both axes.
bool within(Point a, double x, double y, double radius) {
    return std::abs(a.x - x) < radius && std::abs(a.y - y) < radius;
}

}  // namespace

void Level::levelTouch(double pressX, double pressY, double releaseX, double releaseY) {
    if (levelGameOver || parentMC->frame.pause) return;
    // The level node stands at the canvas centre, moved by the shake while it runs.
    const Point target{pressX - graphics->x, pressY - graphics->y};
    const Point release{releaseX - graphics->x, releaseY - graphics->y};
    touchX = target.x;
    touchY = target.y;
    const bool swipe = std::hypot(release.x - target.x, release.y - target.y) >= kSwipeLength;
    if (touchBadge(target)) return;
    if (touchSewer(target)) return;
    if (touchHelicopter(target)) return;
    touchCar(target, swipe);
}

bool Level::touchBadge(Point target) {
    for (size_t i = 0; i < colorStarsArray.size(); ++i) {
        ClipPtr star = colorStarsArray[i].star;
        if (!within(target, star->x, star->y, kPickupRadius)) continue;
        soundManager->dingSound(gameSound);
        showBonus(star->x, star->y, 1 * starFactor);
        parentMC->wallet.moneyCounter += starFactor;
        sheriffStarsGot += static_cast<int>(starFactor);
        removeTutorialBubble(star->x, star->y);
        star->removeFromParent();
        colorStarsArray.erase(colorStarsArray.begin() + static_cast<long>(i));
        colorBonusTimer = std::floor(platform().random->next() * 10 + 20) * 60;
        updateButtons();
        return true;
    }
    return false;
}

// One repair tap on a ring: the ring counts it, the tap is fined and the ring pops.
// True when the ring now shows the repaired frame.
bool Level::repairTap(const ClipPtr& ring, double x, double y) {
    if (!ring) return true;
    ring->nextFrame();
    soundManager->clickSound(gameSound);
    showBonus(x + 20, y - 20, kRepairFine);
    ring->scaleX = ring->scaleY = 0.5;
    platform().tweens.to(ring, 0.35, {{TweenProp::ScaleX, 1}, {TweenProp::ScaleY, 1}}, {.ease = Ease::ElasticOut});
    return ring->currentFrame() == kRingRepaired;
}

// Only an open manhole takes the tap; a closed or opening one lets it through.
bool Level::touchSewer(Point target) {
    for (size_t i = 0; i < sewerArray.size(); ++i) {
        std::shared_ptr<Sewer> sewer = sewerArray[i];
        if (!sewer->hitBy(target.x, target.y)) continue;
        sewer->repairTap();
        return true;
    }
    return false;
}

// Every tap on the helicopter scores; it flies on.
bool Level::touchHelicopter(Point target) {
    for (size_t i = 0; i < heliArray.size(); ++i) {
        std::shared_ptr<Helicopter> heli = heliArray[i];
        if (!heli->hitBy(target.x, target.y)) continue;
        heli->tapped();
        return true;
    }
    return false;
}

bool Level::touchCar(Point target, bool swipe) {
    for (auto& spawn : spawnArray) {
        for (size_t i = 0; i < spawn->carArray.size(); ++i) {
            CarPtr car = spawn->carArray[i];
            Point points[3];
            const int count = car->bodyPoints(points);
            for (int k = 0; k < count; ++k) {
                if (!within(target, points[k].x, points[k].y, kCarRadius)) continue;
                const Point hit = points[k];
                if (!car->carCrash)
                    stopStartOrBoost(*car, hit, swipe);
                else if (!car->carBreak)
                    towWreck(*spawn, i, hit);
                else
                    repairCar(*car);
                return true;
            }
        }
    }
    return false;
}

// A tap stops a driving car or starts a stopped one; a swipe starts a stopped car
// and boosts it (the car may refuse the boost). The hint near the car goes first,
// so the start-car hint that stopping the car adds stays up.
void Level::stopStartOrBoost(Car& car, Point hit, bool swipe) {
    removeTutorialBubble(hit.x, hit.y);
    if (!swipe) {
        car.moveStop();
    } else {
        if (!car.go) car.moveStop();
        car.speedAccelerate(2.5);
    }
}

// The wreck leaves the map at once; `hit` was taken while it was still in its list.
void Level::towWreck(Spawn& spawn, size_t index, Point hit) {
    CarPtr car = spawn.carArray[index];
    soundManager->clickSound(gameSound);
    showBonus(car->x(), car->y(), kTowFine);
    car->smokeShadow();
    removeCar(spawn, index);
    soundManager->clickSound(gameSound);
    removeTutorialBubble(hit.x, hit.y);
}

void Level::repairCar(Car& car) {
    if (!repairFactor && !repairTap(car.sectorRing, car.x(), car.y())) return;
    removeTutorialBubble(car.x(), car.y());
    if (car.sectorRing) car.sectorRing->removeFromParent();
    car.sectorRing.reset();
    car.smokeShadow();
    car.carRepair();
}

}  // namespace kolvaro
