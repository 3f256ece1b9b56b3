#include "level/Sewer.h"

#include <cmath>

#include "level/Car.h"
#include "level/Level.h"
#include "level/LevelHost.h"
#include "platform/Bitmap.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "state/SoundManager.h"

namespace kolvaro {

Sewer::Sewer(Level& lvl, LevelHost& parent)
    : parentMC(&lvl), mainParentMC(&parent), graphics(lvl.platform().art->create("SewerMC")),
      soundManager(std::make_unique<SoundManager>(lvl.platform())) {
    graphics->mouseEnabled = false;
    graphics->mouseChildren = false;
    graphics->gotoAndStop(1);
    // The ring is made with the map, so opening during play builds no art.
    sectorRing = lvl.platform().art->create("SectorRingMC");
    sectorRing->mouseEnabled = false;
    sectorRing->mouseChildren = false;
    drawOpeningTime();
    lvl.repairFlag = true;
}

Sewer::~Sewer() = default;

void Sewer::drawOpeningTime() {
    const double u = parentMC->platform().random->next();
    sewerTime = parentMC->levelNumber <= 10 ? static_cast<int>(std::floor(u * 240)) + 120
                                            : static_cast<int>(std::floor(u * 1000)) + 1000;
}

void Sewer::update() {
    if (!parentMC) return;
    if (playing_) finishOpening();
    sewerTimer += 1;
    if (sewerTimer >= sewerTime && graphics->currentFrame() == 1 && !occupied) open();
    if (sewerOpen) smoke();
    occupied = false;
}

// One picture per step; from the second-to-last picture it shows the last and is open.
void Sewer::finishOpening() {
    const int last = graphics->totalFrames();
    if (graphics->currentFrame() < last - 1) {
        graphics->nextFrame();
        return;
    }
    playing_ = false;
    graphics->gotoAndStop(last);
    Level& level = *parentMC;
    sectorRing->gotoAndStop(level.repairFactor ? 8 : 1);
    sectorRing->scaleX = sectorRing->scaleY = 1;
    sectorRing->x = graphics->x;
    sectorRing->y = graphics->y;
    level.graphics->addChild(sectorRing);
    sewerOpen = true;
}

// An opening that falls due while a car is close waits until the manhole is clear.
void Sewer::open() {
    graphics->gotoAndStop(2);
    playing_ = true;
    Log::write("SEWER OPEN");
    soundManager->sewerSound(parentMC->gameSound);
    if (parentMC->levelNumber <= 10)
        sewerTime = kNever;
    else
        drawOpeningTime();
}

void Sewer::smoke() {
    if (++smokeCounter <= 4) return;
    smokeCounter = 0;
    Level& level = *parentMC;
    auto puff = make<Bitmap>(level.smokeFlakeBitmap);
    puff->mouseEnabled = false;
    puff->scaleX = puff->scaleY = 1.5;
    const double half = level.smokeFlakeBitmap ? 0.75 * level.smokeFlakeBitmap->width() : 24;
    puff->x = graphics->x - half;
    puff->y = graphics->y - half;
    level.carScreen->addChild(puff);
    level.carSmokeArray.push_back(puff);
}

void Sewer::remover() {
    playing_ = false;
    graphics->gotoAndStop(1);
    sewerTimer = 0;
    sewerOpen = false;
    sectorRing->removeFromParent();
}

void Sewer::restart() {
    sewerTimer = 0;
    sewerOpen = false;
    occupied = false;
    if (parentMC && parentMC->levelNumber <= 10) sewerTime = 240;
    remover();
}

// Every close moving car marks the manhole; the manhole's own step clears the
// mark. Wrecks and standing cars do not hold it shut, or a jam beside it would
// keep it closed for good.
void Sewer::meetCar(Car& car, double x, double y, double cosH, double sinH) {
    const double mx = graphics->x, my = graphics->y;
    if (opening()) {
        const double bx = mx - 72 * cosH, by = my - 48 * sinH;
        if (std::abs(x - bx) < 24 && std::abs(y - by) < 24) car.fastSpeedReducing();
    } else if (!car.carCrash && car.speed > 0 && std::abs(mx - x) < 100 && std::abs(my - y) < 100) {
        occupied = true;
    }
}

bool Sewer::hitBy(double x, double y) const {
    return fullyOpen() && std::abs(x - graphics->x) < kTapRadius && std::abs(y - graphics->y) < kTapRadius;
}

void Sewer::repairTap() {
    if (!parentMC || !fullyOpen()) return;
    Level& level = *parentMC;
    const double mx = graphics->x, my = graphics->y;
    if (level.repairFactor)
        level.soundManager->clickSound(level.gameSound);
    else if (!level.repairTap(sectorRing, mx, my))
        return;
    level.removeTutorialBubble(mx, my);
    remover();
}

}  // namespace kolvaro
