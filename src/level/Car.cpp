#include "level/Car.h"

#include <algorithm>
#include <cmath>

#include "level/Level.h"
#include "level/Sewer.h"
#include "level/Spawn.h"
#include "platform/Platform.h"
#include "shell/Main.h"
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

const std::vector<BitmapDataPtr>& bodyCache(Main& root, int type) {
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

Car::Car(Main& root, Level& level, Spawn& spawn, const std::string& type) {
    Platform& p = root.platform_;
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
    if (signalCounter > 180 && mainParentMC->platform_.random->next() > 0.95) {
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

void Car::following(double lx, double ly) {
    Point pts[3];
    for (const auto& k : spawnParentMC->carArray) {
        double kc, ks;
        k->headingVector(kc, ks);
        const double rx = k->x() - k->deltaLocator * kc, ry = k->y() - k->deltaLocator * ks;
        bool react = false, endScan = false;
        if (withinRadius(lx, ly, rx, ry, 35)) {
            react = endScan = true;
        } else {
            int n = k->bodyPoints(pts);
            for (int i = 0; i < n && !react; ++i) react = withinRadius(lx, ly, pts[i].x, pts[i].y, 35);
        }
        if (react) {
            if (k->carCrash && carOnScreen)
                stopCrash();
            else
                fastSpeedReducing();
            lightStop = k->lightStop && go;
            selfStopped = true;
        }
        if (endScan || removed()) return;
    }
}

void Car::yielding(double lx, double ly) {
    Level& level = *parentMC;
    Point pts[3];
    for (size_t s = 0; s < level.spawnArray.size(); ++s) {
        if (static_cast<double>(s) == spawnArrayIndex) continue;
        for (const auto& j : level.spawnArray[s]->carArray) {
            if (!j->carShow) continue;
            int n = j->bodyPoints(pts);
            for (int i = 0; i < n; ++i) {
                if (!withinRadius(lx, ly, pts[i].x, pts[i].y, 40)) continue;
                if (degrees(angleBetween(heading(), j->heading())) < 50) fastSpeedReducing();
                if (specialCar && j->specialCar) fastSpeedReducing();
                if (j->carCrash) {
                    if (carOnScreen)
                        stopCrash();
                    else
                        fastSpeedReducing();
                }
                selfStopped = true;
                break;
            }
            if (removed()) return;
        }
    }
}

// A swerve starts only on a straight run: a car in a turn never swerves.
void Car::roadworks() {
    if (repairTour || !forward || right90 || left90 || leftShort90) return;
    for (const auto& cell : parentMC->repairBlockArray) {
        if (cell->currentFrame() != 1) continue;
        const double r = radians(cell->rotation);
        const double tx = cell->x - 96 * std::cos(r), ty = cell->y - 96 * std::sin(r);
        if (std::abs(x() - tx) <= 24 && std::abs(y() - ty) <= 24) {
            repairTour = true;
            repairTourStep_01 = true;
            repairTourStepStart();
            return;
        }
    }
}

void Car::gridEasing() {
    if (!(correctX || correctY) || right90 || left90 || leftShort90 || repairTour || !go || speed <= 0) return;
    const double gx = std::floor(x() / 24 + 0.5) * 24, gy = std::floor(y() / 24 + 0.5) * 24;
    if (std::abs(x() - gx) > 2)
        graphics->x += x() < gx ? 0.125 : -0.125;
    else
        correctX = false;
    if (std::abs(y() - gy) > 2)
        graphics->y += y() < gy ? 0.125 : -0.125;
    else
        correctY = false;
}

void Car::axisFlag() {
    double r = radians(heading());
    while (r < 0) r += 2 * kPi;
    const double eps = 1e-9;
    if (std::abs(r) < eps || std::abs(r - kPi) < eps || std::abs(r - 2 * kPi) < eps)
        correctY = true;
    else
        correctX = true;
}

// One step along an arc of the radius, turning by `sign` (1 clockwise). Once the
// arc has turned `limit` degrees the heading is set exactly `sign * limit` from
// where it began and the call returns true.
bool Car::arcStep(double limit, double radius, double sign) {
    if (rotationCounter < limit) {
        const double d = degrees(speed / radius);
        setHeading(heading() + sign * d);
        rotationCounter += d;
        return false;
    }
    setHeading(rotationStart + sign * limit);
    return true;
}

void Car::turns() {
    struct Turn {
        bool* flag;
        double radius, sign;
    };
    const Turn list[] = {{&right90, 72, 1}, {&left90, 120, -1}, {&leftShort90, 72, -1}};
    for (const Turn& t : list) {
        if (!*t.flag || !arcStep(90, t.radius, t.sign)) continue;
        *t.flag = false;
        forward = true;
        trafficatorOff();
        axisFlag();
    }
}

// Round roadworks: 35 degrees to the left, 70 back to the right, 35 to the left
// again onto the next lane, lamps blinking on the side the car heads for.
void Car::swerve() {
    if (!repairTour) return;
    if (repairTourStep_01) {
        leftTrafficatorsVisible = true;
        if (arcStep(35, 120, -1)) {
            repairTourStep_01 = false;
            repairTourStep_02 = true;
            repairTourStepStart();
            if (!slowCar) leftTrafficatorsVisible = false;
        }
    }
    if (repairTourStep_02) {
        if (rotationCounter > 35) rightTrafficatorsVisible = true;
        if (arcStep(70, 120, 1)) {
            repairTourStep_02 = false;
            repairTourStep_03 = true;
            repairTourStepStart();
        }
    }
    if (repairTourStep_03) {
        rightTrafficatorsVisible = true;
        if (arcStep(35, 130, -1)) {
            repairTourStep_03 = false;
            repairTour = false;
            if (!slowCar) rightTrafficatorsVisible = false;
            axisFlag();
        }
    }
}

void Car::trafficatorBlink() {
    trafficatorCounter += 1;
    if (trafficatorCounter == 20) {
        if (rightTrafficatorsVisible) rightTrafficators->visible = true;
        if (leftTrafficatorsVisible) leftTrafficators->visible = true;
    }
    if (trafficatorCounter == 40) {
        rightTrafficators->visible = false;
        leftTrafficators->visible = false;
        trafficatorCounter = 0;
    }
}

// ---------------------------------------------------------------- motion operations

// A turn cell never acts on a swerving car, so the car stays on the lane grid.
void Car::startTurn(bool& turnFlag) {
    if (removed() || repairTour) return;
    turnFlag = true;
    forward = false;
    rotationStart = heading();
    rotationCounter = 0;
}

void Car::turnRight90() { startTurn(right90); }
void Car::turnLeft90() { startTurn(left90); }
void Car::turnLeftShort90() { startTurn(leftShort90); }

void Car::endBoost() {
    speedPlus = 0;
    if (carAccFx) carAccFx->visible = false;
}

void Car::speedReducing() {
    if (removed()) return;
    if (!carCrash) speed -= 2.5 * acceleration * parentMC->fpsFactor;
    endBoost();
}

void Car::fastSpeedReducing() {
    if (removed()) return;
    if (!carCrash) speed -= 10 * acceleration * parentMC->fpsFactor;
    endBoost();
}

void Car::trafficatorOn(int side) {
    if (removed()) return;
    if (side == 1)
        rightTrafficatorsVisible = true;
    else
        leftTrafficatorsVisible = true;
}

void Car::trafficatorOff() {
    if (slowCar) return;
    rightTrafficatorsVisible = false;
    leftTrafficatorsVisible = false;
}

void Car::repairTourStepStart() {
    rotationStart = heading();
    rotationCounter = 0;
}

// ---------------------------------------------------------------- events

void Car::bounce() {
    graphics->scaleX = graphics->scaleY = 0.75;
    mainParentMC->platform_.tweens.to(graphics, 0.5, {{TweenProp::ScaleX, 1}, {TweenProp::ScaleY, 1}},
                                      {.ease = Ease::ElasticOut});
}

void Car::takeStopSignOff() {
    stopSignOnScreen = false;
    if (stopSign) stopSign->removeFromParent();
    stopSign.reset();
}

ClipPtr Car::placeSign(const char* symbol, const DisplayObject::Ptr& layer) {
    ClipPtr sign = mainParentMC->platform_.art->create(symbol);
    sign->mouseEnabled = false;
    sign->mouseChildren = false;
    sign->x = x();
    sign->y = y();
    if (layer) layer->addChild(sign);
    return sign;
}

void Car::moveStop() {
    if (removed() || carCrash) return;
    Level& level = *parentMC;
    puddleStop = puddleGo;
    for (const auto& ice : level.iceBlockArray) {
        if (ice->currentFrame() == 1 && std::abs(x() - ice->x) < 24 && std::abs(y() - ice->y) < 24) {
            stopAnable = false;
            iceCounter = 35;
        }
    }
    if (onCellOf(level.tunnelArray)) stopAnable = false;
    if (go) {
        if (specialCar && !level.levelGameOver) soundManager->sirenSound(level.gameSound);
        if (stopAnable) stopCrash();
        bounce();
        level.comboClear();
        endBoost();
    } else {
        // The start-car hints go as the car starts.
        level.removeTutorialBubblesOnFrame(Level::kStartCarBubbleFrame);
        soundManager->carStart(level.gameSound);
        go = true;
        // The sign goes at once, so a quick second tap stops the car again with its sign and fine.
        if (stopSignOnScreen) takeStopSignOff();
        bounce();
    }
    stopAnable = true;
}

void Car::stopCrash() {
    if (removed()) return;
    Level& level = *parentMC;
    if (onCellOf(level.tunnelArray)) stopAnable = false;
    if (stopAnable) {
        if (go) {
            // The hint only for a car that really stops.
            if (level.levelNumber <= 10) level.addTutorialBubble(x(), y(), "startCar", true, graphics->bounds());
            if (!stopSignOnScreen) {
                stopSignOnScreen = true;
                soundManager->carStop(level.gameSound);
                stopSign = placeSign("StopSignMC", level.carScreen);
                level.showBonus(x(), y(), specialCar ? -150 : -10 * stopCounter);
            }
        }
        go = false;
    } else {
        stopAnable = true;
        speedReducing();
    }
    endBoost();
}

void Car::speedAccelerate(double speedDelta) {
    if (removed()) return;
    if (speedPlus != 0 || carBreak || selfStopped || lightStop) return;
    Level& level = *parentMC;
    speedPlus = speedDelta;
    speed += speedDelta;
    carAccFx->visible = true;
    smokeTime = 8;
    soundManager->carStart(level.gameSound);
    if (!level.levelGameOver && !accelerate) {
        accelerate = true;
        level.showBonus(x(), y(), level.accPoints);
        level.accPoints += 5;
    }
}

void Car::crash() {
    if (removed()) return;
    Level& level = *parentMC;
    carCrash = true;
    carBreak = false;
    speed = maxSpeed < 2 ? -maxSpeed : -2;
    if (graphicsType == "big")
        rotationDirection = 0;
    else
        rotationDirection = mainParentMC->platform_.random->next() > 0.5 ? 1 : -1;
    go = false;
    rightTrafficatorsVisible = leftTrafficatorsVisible = true;
    if (stopSignOnScreen) takeStopSignOff();
    if (redSign) redSign->removeFromParent();
    redSign = placeSign("RedSignMC", level.graphics);
    endBoost();
}

void Car::manCrash() {
    if (removed()) return;
    Level& level = *parentMC;
    if (level.levelNumber <= 10) level.addTutorialBubble(x(), y(), "removeCar", true, graphics->bounds());
    carCrash = true;
    carBreak = false;
    rotationDirection = 0;
    speed = -1;
    go = false;
    rightTrafficatorsVisible = leftTrafficatorsVisible = true;
    if (stopSignOnScreen) takeStopSignOff();
    if (redSign) redSign->removeFromParent();
    redSign = placeSign("RedSignMC", level.graphics);
    endBoost();
}

void Car::breakCrash() {
    Level& level = *parentMC;
    soundManager->carStop(level.gameSound);
    carCrash = true;
    go = false;
    rightTrafficatorsVisible = leftTrafficatorsVisible = true;
    rotationDirection = 0;
    if (stopSignOnScreen) takeStopSignOff();
    if (sectorRing) sectorRing->removeFromParent();
    sectorRing = placeSign("SectorRingMC", level.graphics);
    sectorRing->gotoAndStop(level.repairFactor ? 8 : 1);
    if (level.levelNumber <= 17) level.addTutorialBubble(x(), y(), "broken", true, graphics->bounds());
}

void Car::carRepair() {
    if (removed()) return;
    rightTrafficatorsVisible = leftTrafficatorsVisible = false;
    carCrash = false;
    carBreak = false;
    slowCar = false;
    go = true;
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

// ---------------------------------------------------------------- effects

void Car::boostSmoke() {
    Level& level = *parentMC;
    const double k = graphicsType == "small" ? 0.65 : 0.8;
    const double h = radians(heading() + 10);
    ClipPtr puff = mainParentMC->platform_.art->create("SmokeFlakeMC");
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

void Car::smokeFlakeCar() {
    const double h = radians(heading());
    smokeBitmapAt(x() + 0.5 * deltaLocator * std::cos(h), y() + 0.5 * deltaLocator * std::sin(h));
}

void Car::smokeShadow() {
    if (removed()) return;
    Random& rnd = *mainParentMC->platform_.random;
    const double h = radians(heading());
    for (int i = 0; i < 8; ++i) {
        const double r1 = rnd.next(), r2 = rnd.next();
        smokeBitmapAt(x() - deltaLocator * (2 * r1 - 1) * std::cos(h), y() - deltaLocator * (2 * r2 - 1) * std::sin(h));
    }
}

void Car::waterSplash() {
    Level& level = *parentMC;
    const double k = graphicsType == "small" ? 0.5 : 0.7;
    const double h = radians(heading());
    ClipPtr splash = mainParentMC->platform_.art->create("WaterFlakeMC");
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
    Main& root = *mainParentMC;
    Random& rnd = *root.platform_.random;
    const double baseX = x() + parentMC->graphics->x, baseY = y() + parentMC->graphics->y;
    for (int i = 0; i < 6; ++i) {
        const double turn = 360 * rnd.next();
        const double scale = 0.75 + rnd.next() / 2;
        const double dir = 2 * kPi * rnd.next();
        root.addStarFx(baseX + 50 * std::cos(dir), baseY + 50 * std::sin(dir), dir, turn, scale);
    }
}

void Car::parentRemover() {
    if (removed()) return;
    if (shadow) shadow->removeFromParent();
    if (redSign) redSign->removeFromParent();
    if (sectorRing) sectorRing->removeFromParent();
    if (stopSignOnScreen) takeStopSignOff();
    mainParentMC->platform_.tweens.killTweensOf(graphics.get());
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

}  // namespace kolvaro
