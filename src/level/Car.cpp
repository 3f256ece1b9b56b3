// A car's kinds, its making and removal, its body geometry, and its step: the counters,
// what it drives over (bonus blocks, manholes, puddles), its speed, breakdown and horn.
#include "level/Car.h"

#include <algorithm>
#include <cmath>

#include "level/Level.h"
#include "level/LevelHost.h"
#include "level/Sewer.h"
#include "level/Spawn.h"
#include "platform/Platform.h"
#include "state/SoundManager.h"

namespace kolvaro {

namespace {

struct TypeSpec {
    const char* name;
    double delta, deltaLocator, testBox, shadowDelta;
    int sizeClass;     // lamp and shadow picture
    int bodyChoices;   // 0: entry 0 without a draw
    bool special;
    double bonusBase;  // bonus-block points before the police factor
};

constexpr TypeSpec kTypes[] = {
    {"small", 5, 50, 2, 4, 0, 14, false, 100},   {"medium", 20, 60, 2, 5, 1, 14, false, 100},
    {"big", 40, 85, 3, 6, 2, 6, false, 100},     {"police", 5, 45, 2, 4, 0, 0, true, 150},
    {"ambulance", 20, 60, 2, 5, 1, 0, true, 200}, {"fire", 40, 80, 3, 6, 2, 0, true, 250},
};

int typeIndex(const std::string& type) {
    for (int i = 0; i < 6; ++i)
        if (type == kTypes[i].name) return i;
    return 0;
}

const std::vector<BitmapDataPtr>& bodyCache(LevelHost& root, int type) {
    switch (type) {
        case 0: return root.sprites.carSpriteArray_01;
        case 1: return root.sprites.carSpriteArray_02;
        case 2: return root.sprites.carSpriteArray_03;
        case 3: return root.sprites.carSpriteArray_04;
        case 4: return root.sprites.carSpriteArray_05;
        default: return root.sprites.carSpriteArray_06;
    }
}

BitmapDataPtr entry(const std::vector<BitmapDataPtr>& list, size_t i) {
    return i < list.size() ? list[i] : nullptr;
}

double bitmapWidth(const std::shared_ptr<Bitmap>& b) { return b && b->bitmapData ? b->bitmapData->width() : 0; }
double bitmapHeight(const std::shared_ptr<Bitmap>& b) { return b && b->bitmapData ? b->bitmapData->height() : 0; }

}  // namespace

Car::Car(LevelHost& root, Level& level, Spawn& spawn, const std::string& type) {
    Platform& p = root.platform;
    parentMC = &level;
    mainParentMC = &root;
    spawnParentMC = &spawn;
    graphicsType = type;
    // The flame is centred on its own origin.
    carAccFx = p.art->create("CarAccFxMC");
    carBreakTime = 300;
    for (size_t i = 0; i < level.spawnArray.size(); ++i)
        if (level.spawnArray[i].get() == &spawn) spawnArrayIndex = static_cast<double>(i);
    soundManager = std::make_unique<SoundManager>(p);
    const int t = typeIndex(type);
    const TypeSpec& kind = kTypes[t];
    delta = kind.delta;
    deltaLocator = kind.deltaLocator;
    testBox = kind.testBox;
    shadowDelta = kind.shadowDelta;
    specialCar = kind.special;
    size_t bodyIndex = 0;
    if (kind.bodyChoices > 0)
        bodyIndex = static_cast<size_t>(std::floor(p.random->next() * kind.bodyChoices));
    body = make<Bitmap>(entry(bodyCache(root, t), bodyIndex));
    auto lamp = entry(root.sprites.trafficatorsArray, static_cast<size_t>(kind.sizeClass));
    leftTrafficators = make<Bitmap>(lamp);
    rightTrafficators = make<Bitmap>(lamp);
    // The body centred on the car's point, the lamps along its sides.
    const double bw = bitmapWidth(body), bh = bitmapHeight(body);
    body->x = -bw / 2;
    body->y = -bh / 2;
    leftTrafficators->x = -bitmapWidth(leftTrafficators) / 2;
    leftTrafficators->y = 2 - bh;
    rightTrafficators->x = -bitmapWidth(rightTrafficators) / 2;
    rightTrafficators->y = -2;
    // Some big cars from level 15 on break down after a while, unless breakdowns are off.
    if (p.random->next() > 0.8 && t == 2 && level.levelNumber >= 15 && !level.superRepairFactor) {
        slowCar = true;
        carBreak = true;
    }
    maxSpeed = level.maxSpeed;
    speed = maxSpeed;
    acceleration = maxSpeed / 30;
    forward = true;
    shadow = make<DisplayObject>();
    shadow->mouseEnabled = false;
    shadow->mouseChildren = false;
    auto shadowPicture = make<Bitmap>(entry(root.sprites.shadowSpriteArray, static_cast<size_t>(kind.sizeClass)));
    shadowPicture->x = -bitmapWidth(shadowPicture) / 2;
    shadowPicture->y = -bitmapHeight(shadowPicture) / 2;
    shadow->addChild(shadowPicture);
    if (level.shadowScreen) level.shadowScreen->addChild(shadow);
    levelX = level.levelX;
    levelY = level.levelY;
    // The flame's right edge at the rear end of the body.
    graphics = make<DisplayObject>();
    graphics->addChild(body);
    graphics->addChild(leftTrafficators);
    graphics->addChild(rightTrafficators);
    graphics->addChild(carAccFx);
    Rect flame = carAccFx->localBounds();
    carAccFx->x = -bw / 2 - (flame.x + flame.width);
    carAccFx->visible = false;
    leftTrafficators->visible = false;
    rightTrafficators->visible = false;
    graphics->mouseEnabled = false;
    graphics->mouseChildren = false;
    // A car that will break down blinks both lamps from the start.
    rightTrafficatorsVisible = leftTrafficatorsVisible = slowCar;
}

Car::~Car() = default;

void Car::parentRemover() {
    if (removed()) return;
    if (shadow) shadow->removeFromParent();
    if (redSign) redSign->removeFromParent();
    if (sectorRing) sectorRing->removeFromParent();
    if (stopSignOnScreen) takeStopSignOff();
    mainParentMC->platform.tweens.killTweensOf(graphics.get());
    shadow.reset();
    stopSign.reset();
    redSign.reset();
    sectorRing.reset();
    leftTrafficators.reset();
    rightTrafficators.reset();
    carAccFx.reset();
    parentMC = nullptr;
    spawnParentMC = nullptr;
}

void Car::setHeading(double h) {
    while (h > 180) h -= 360;
    while (h < -180) h += 360;
    graphics->rotation = h;
}

void Car::headingVector(double& c, double& s) const {
    if (graphics->rotation != cachedHeading_) {
        cachedHeading_ = graphics->rotation;
        const double h = radians(cachedHeading_);
        cachedCos_ = std::cos(h);
        cachedSin_ = std::sin(h);
    }
    c = cachedCos_;
    s = cachedSin_;
}

int Car::bodyPoints(Point out[3]) const {
    double c, s;
    headingVector(c, s);
    const double cx = graphics->x, cy = graphics->y, dc = delta * c, ds = delta * s;
    out[0] = {cx + dc, cy + ds};
    out[1] = {cx - dc, cy - ds};
    if (testBox == 3) {
        out[2] = {cx, cy};
        return 3;
    }
    return 2;
}

bool Car::onCellOf(const std::vector<ClipPtr>& cells) const {
    for (const auto& c : cells)
        if (std::abs(graphics->x - c->x) < 24 && std::abs(graphics->y - c->y) < 24) return true;
    return false;
}

// ---------------------------------------------------------------- the step

// One step of the car: its counters, what it drives over where the step starts
// (bonus blocks, manholes, puddles), then driving or wreck motion, the move along
// its heading, the lane grid, turns and swerves.
void Car::update() {
    if (removed()) return;
    startStep();
    countStanding();
    carryWreckSigns();
    fineStep();
    const double x0 = x(), y0 = y(), h0 = heading();
    if (iceCounter > 0) iceCounter -= 1;
    trafficatorBlink();
    puddleGo = onCellOf(parentMC->puddleArray);
    bonusStep(x0, y0, h0);
    if (removed()) return;
    manholeStep(x0, y0, h0);
    splashStep();
    screenFlags();
    if (!carCrash) {
        if (!drivingStep()) return;
    } else {
        wreckStep();
    }
    const double h = radians(heading());
    graphics->x += speed * std::cos(h);
    graphics->y += speed * std::sin(h);
    gridEasing();
    turns();
    swerve();
    shadow->x = x() + shadowDelta;
    shadow->y = y() + shadowDelta;
    shadow->rotation = heading();
    if (speed > maxSpeed / 2 || !go) lightStop = false;
}

void Car::startStep() {
    selfStopped = false;
    maxSpeed = parentMC->maxSpeed + speedPlus;
    acceleration = maxSpeed / 30;
}

// Wrecks count too, but the hint is only for a car a tap can start.
// Stopped, wrecked and broken-down cars all count their standing steps.
void Car::countStanding() {
    if (go) return;
    startCounter += 1;
    if (startCounter == 900 && parentMC->levelNumber <= 5)
        parentMC->addTutorialBubble(x(), y(), "startCar", true, graphics->bounds());
}

// A wreck still sliding takes its signs along.
void Car::carryWreckSigns() {
    if (!carCrash || speed == 0) return;
    for (auto* sign : {&redSign, &sectorRing})
        if (*sign) {
            (*sign)->x = x();
            (*sign)->y = y();
        }
}

// Cars brake hard on the square before an open manhole, and a closed manhole
// learns whether a car is near enough to stop it opening.
void Car::manholeStep(double x0, double y0, double h0) {
    const double ch0 = std::cos(radians(h0)), sh0 = std::sin(radians(h0));
    for (const auto& sewer : parentMC->sewerArray) sewer->meetCar(*this, x0, y0, ch0, sh0);
}

// A stop on a puddle skids; a car on water or ice throws a splash now and then.
void Car::splashStep() {
    if (!puddleGo) puddleStop = false;
    if (puddleGo || iceCounter > 0) {
        waterCounter += 1;
        if (waterCounter >= 8 && speed >= 0.7 * maxSpeed) waterSplash();
    }
}

// carShow stays set once the car has been on screen.
void Car::screenFlags() {
    if (-levelX / 2 < x() && x() < levelX / 2 && -levelY / 2 < y() && y() < levelY / 2) {
        carShow = true;
        carOnScreen = true;
    } else {
        carOnScreen = false;
    }
}

// The step of a car that is not wrecked; false when the car was removed during it.
bool Car::drivingStep() {
    breakdownStep();
    if (stopSignOnScreen && stopSign) {
        stopSign->x = x();
        stopSign->y = y();
    }
    speedStep();
    const double h = radians(heading());
    const double lx = x() + deltaLocator * std::cos(h), ly = y() + deltaLocator * std::sin(h);
    following(lx, ly);
    if (removed()) return false;
    yielding(lx, ly);
    if (removed()) return false;
    roadworks();
    hornStep();
    exhaustStep();
    return true;
}

// A car due to break down counts its driving steps and breaks down on screen.
void Car::breakdownStep() {
    if (carBreak && speed > 0 && go) carBreakTimer += 1;
    if (carBreak && carOnScreen && speed > 0 && carBreakTimer >= carBreakTime) breakCrash();
}

// A car held up for over three seconds sometimes sounds its horn.
void Car::hornStep() {
    if (speed <= 0)
        speed = 0;
    else
        signalCounter = 0;
    if (speed != 0) return;
    signalCounter += 1;
    if (signalCounter > 180 && mainParentMC->platform.random->next() > 0.95) {
        signalCounter = 0;
        if (!parentMC->levelGameOver) soundManager->signalSound(parentMC->gameSound);
    }
}

// Smoke behind a boosted car and from one about to break down; the stop sign goes once the car drives.
void Car::exhaustStep() {
    smokeCounter += 1;
    if (speedPlus > 0 && smokeCounter > 3 && smokeTime > 0) {
        boostSmoke();
        smokeCounter = 0;
        smokeTime -= 1;
    }
    if (stopSignOnScreen && go) takeStopSignOff();
    if (slowCar) {
        smokeCounter += 1;
        if (smokeCounter > 5) {
            smokeFlakeCar();
            smokeCounter = 0;
        }
    }
}

// A wreck spins to a stop as it slides back; a broken-down car rolls to a stop. Both smoke.
void Car::wreckStep() {
    if (!carBreak) {
        if (speed < 0) speed += 1.2 * acceleration;
        if (speed > 0) speed = 0;
        setHeading(heading() + rotationDirection * speed / 2);
    } else {
        if (speed > 0) speed -= 2 * acceleration;
        if (speed < 0) speed = 0;
    }
    smokeCounter += 1;
    if (smokeCounter > 5) {
        smokeFlakeCar();
        smokeCounter = 0;
    }
}

void Car::speedStep() {
    const double f = parentMC->fpsFactor;
    if (go && speed < maxSpeed) speed += acceleration * f;
    if (go && speed > maxSpeed) speed -= 2 * acceleration * f;
    if (speed > maxSpeed) speed = maxSpeed;
    if (!go && speed > 0) speed -= puddleStop ? acceleration / 4 * f : 2 * acceleration * f;
}

// A car is paid once for each block its centre enters; the sign is released in the
// cell beyond the block that paid, so a row of adjacent blocks pays once per block.
// The sign remembers its block: the cell beyond one block of a row is the next
// block, and a bare flag released there would pay that block again on every step.
void Car::bonusStep(double x0, double y0, double h0) {
    Level& level = *parentMC;
    const double ch = std::cos(radians(h0)), sh = std::sin(radians(h0));
    const TypeSpec& kind = kTypes[typeIndex(graphicsType)];
    for (const auto& block : level.bonusBlockArray) {
        const double bx = block->x, by = block->y;
        if (!(bonusSign && block.get() == bonusBlock) && std::abs(x0 - bx) < 24 && std::abs(y0 - by) < 24) {
            bonusSign = true;
            bonusBlock = block.get();
            if (!level.levelGameOver && !level.comboCarStop) level.comboCounter += 1;
            double c = 0;
            if (level.comboCounter > 1) {
                level.comboShow();
                c = (level.comboCounter - 1) * level.comboFactor;
            }
            const double base = kind.special ? kind.bonusBase * level.policeFactor : kind.bonusBase;
            level.showBonus(x(), y(), base + 10 * c);
            if (removed()) return;
        }
        if (bonusSign && block.get() == bonusBlock && std::abs(x0 - (bx + 48 * ch)) < 24 &&
            std::abs(y0 - (by + 48 * sh)) < 24)
            bonusSign = false;
    }
}

void Car::fineStep() {
    if (speed < maxSpeed / 4 && !lightStop) {
        stopFineCounter += 1;
        if (stopFineCounter >= 180) {
            if (stopCounter < 20) stopCounter += 1;
            parentMC->showBonus(x(), y(), -10 * stopCounter);
            stopFineCounter = 0;
        }
    } else {
        stopFineCounter = 0;
    }
}

}  // namespace kolvaro
