/*
 * Moves one pedestrian a step at a time and settles what happens when it meets a car. Each step
 * first fixes the speed, from the level's pace, then from others of the same entry point and, on a
 * crosswalk, from the cars; only then does the position change along the heading. A hit sets
 * manCrash, which replaces walking with a slowing throw and blinking. A near miss waits in a
 * countdown before it pays, so a hit in the meantime can cancel it.
 */
#include "level/Man.h"

#include <algorithm>
#include <cmath>

#include "level/Car.h"
#include "level/Level.h"
#include "level/ManSpawn.h"
#include "level/Spawn.h"
#include "platform/Geometry.h"
#include "platform/Platform.h"
#include "state/SoundManager.h"

namespace kolvaro {

namespace {

constexpr int kStanding = 3, kHitImage = 6;
// The walk cycle by frameNumber 1 to 8.
constexpr int kWalkCycle[9] = {1, 1, 2, 3, 4, 5, 4, 3, 2};

// The reach is a square and strict: offsets of 30 and 30 pass a reach of 35 although the points
// are about 42 apart.
bool within(double x1, double y1, double x2, double y2, double r) {
    return std::abs(x1 - x2) < r && std::abs(y1 - y2) < r;
}

const std::vector<BitmapDataPtr>& kindImages(const Level& level, int kind) {
    switch (kind) {
        case 1: return level.manSpriteArray_01;
        case 2: return level.manSpriteArray_02;
        case 3: return level.manSpriteArray_03;
        case 4: return level.manSpriteArray_04;
        default: return level.manSpriteArray_05;
    }
}

}  // namespace

Man::Man(Level& level, ManSpawn& spawn)
    : graphics(make<DisplayObject>()), parentMC(&level), spawnParentMC(&spawn),
      soundManager(std::make_unique<SoundManager>(level.platform())) {
    graphics->mouseEnabled = false;
    graphics->mouseChildren = false;
    const double r = level.platform().random->next() * 50;
    kind_ = r < 10 ? 1 : r < 20 ? 2 : r < 30 ? 3 : r < 40 ? 4 : 5;
    // Points at the level's own list instead of copying it, so the level must outlive every use of
    // it.
    images = &kindImages(level, kind_);
    manRing = make<Bitmap>(spawn.ringBitmap);
    if (spawn.ringBitmap) {
        manRing->x = -spawn.ringBitmap->width() / 2;
        manRing->y = -spawn.ringBitmap->height() / 2;
    }
    figure = make<Bitmap>();
    figure->x = -12.5;
    figure->y = -12.5;
    graphics->addChild(manRing);
    graphics->addChild(figure);
    show(1);
}

// Defined here because the header only forward-declares SoundManager, and unique_ptr needs the
// full type to destroy it.
Man::~Man() = default;

void Man::show(int n) {
    // An n of 0 wraps to a huge index and, like a number past the list's end, shows no picture.
    const size_t i = static_cast<size_t>(n - 1);
    figure->bitmapData = images && i < images->size() ? (*images)[i] : nullptr;
}

void Man::update() {
    if (!parentMC || !spawnParentMC) return;
    maxSpeed = parentMC->maxSpeed / 3;
    const bool crossing = onCrosswalk();
    if (!manCrash) {
        walkImages();
        checkCounter += 1;
        // On a crosswalk the counter reaches 2 on every second step, so the speed returns only
        // when the cars are looked at again, before the move, and a waiting pedestrian does not
        // creep forward. Elsewhere the counter keeps growing and the speed returns each step.
        if (checkCounter >= 2) speed = maxSpeed;
        keepDistance();
        if (crossing && checkCounter >= 2) {
            lookAtCars();
            checkCounter = 0;
        }
    } else {
        speedReducing();
    }
    const double h = radians(graphics->rotation);
    graphics->x += speed * std::cos(h);
    graphics->y += speed * std::sin(h);
    nearMissReward();
    if (manCrash) blink();
}

bool Man::onCrosswalk() const {
    for (const auto& cross : parentMC->crossArray)
        if (within(graphics->x, graphics->y, cross->x, cross->y, kCrossReach)) return true;
    return false;
}

// 1, 2, 3, 4, 5, 4, 3, 2: a new image every 6 steps at a frame-time factor of 1.
void Man::walkImages() {
    if (speed == 0) {
        // Starting from 4 shortens the wait for the first image change: at a level maxSpeed of 1.4
        // the limit is 6, reached on the second call that finds it walking.
        frameTimer = 4;
        return;
    }
    frameTimer += 1;
    if (frameTimer < 6 / std::min(2.0, parentMC->maxSpeed / 1.4)) return;
    frameNumber += 1;
    show(kWalkCycle[frameNumber]);
    if (frameNumber == 8) frameNumber = 0;
    frameTimer = 0;
}

// The test point lies 35 ahead, so another pedestrian straight ahead stops this one at gaps
// between 20 and 50; one behind does not.
void Man::keepDistance() {
    const double h = radians(graphics->rotation);
    const double lx = graphics->x + deltaLocator * std::cos(h), ly = graphics->y + deltaLocator * std::sin(h);
    for (const auto& other : spawnParentMC->manArray) {
        if (other.get() == this) continue;
        if (within(other->graphics->x, other->graphics->y, lx, ly, kSpacing)) speedReducing();
    }
}

void Man::lookAtCars() {
    for (const auto& spawn : parentMC->spawnArray)
        for (const auto& car : spawn->carArray)
            if (car->carOnScreen) meetCar(*car);
}

void Man::meetCar(Car& car) {
    Level& level = *parentMC;
    double c = 1, s = 0;
    car.headingVector(c, s);
    const double fx = car.x() + car.delta * c, fy = car.y() + car.delta * s;
    const double mx = graphics->x, my = graphics->y;
    // A hit pedestrian earns no near miss, not even from a later car of this look.
    if (!bonusFactor && !manCrash && walking() && car.speed >= 0.75 * level.maxSpeed && bonusTimer == 0 &&
        within(fx, fy, mx, my, kNearMiss)) {
        bonusTimer = std::floor(30 / level.fpsFactor);
        bonusX = (car.x() + mx) / 2;
        bonusY = (car.y() + my) / 2;
        bonusFactor = true;
    }
    if (!manCrash && !car.carCrash && within(fx, fy, mx, my, kHit)) {
        // The hit reach of 25 lies inside the near-miss reach of 35, so a fast car may just have
        // started the countdown; this drops that reward.
        bonusTimer = 0;
        graphics->rotation = car.heading();
        level.quakeTimer = 10;
        speed = 5;
        // speedReducing takes off twice this, 1/3 a step, so the throw ends after 15 steps and
        // about 40 px.
        acceleration = 5.0 / 30;
        crash();
        car.manCrash();
        level.showBonus(mx, my, -375);
    }
    const double h = radians(graphics->rotation);
    const double lx = graphics->x + deltaLocator * std::cos(h), ly = graphics->y + deltaLocator * std::sin(h);
    // Wrecked cars count here too, so a pedestrian also waits for a wreck in its way.
    Point body[3];
    const int n = car.bodyPoints(body);
    for (int i = 0; i < n; ++i) {
        if (!manCrash && walking() && within(lx, ly, body[i].x, body[i].y, kWait)) {
            speed = 0;
            show(kStanding);
        }
    }
}

void Man::nearMissReward() {
    if (bonusTimer <= 0) return;
    bonusTimer -= 1;
    if (bonusTimer == 1) {
        parentMC->showBonus(bonusX, bonusY, 300, true);
        bonusTimer = 0;
    }
}

// Hidden for 30 steps of every 60 after the hit.
void Man::blink() {
    manCrashCounter += 1;
    crashCounter += 1;
    if (manCrashCounter == 30) {
        graphics->visible = false;
    } else if (manCrashCounter == 60) {
        graphics->visible = true;
        manCrashCounter = 0;
    }
}

void Man::crash() {
    // A second call does nothing, so the combo is cleared once per pedestrian.
    if (!parentMC || manCrash) return;
    manCrash = true;
    parentMC->comboClear();
    if (!parentMC->levelGameOver) soundManager->screamSound(parentMC->gameSound);
    show(kHitImage);
}

void Man::speedReducing() {
    if (!manCrash) {
        speed = 0;
        show(kStanding);
        return;
    }
    speed = std::max(0.0, speed - 2 * acceleration);
}

// Once the pointers are null, update and crash return at once.
void Man::parentRemover() {
    parentMC = nullptr;
    spawnParentMC = nullptr;
    manRing.reset();
}

}  // namespace kolvaro
