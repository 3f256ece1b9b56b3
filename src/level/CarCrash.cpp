// Wrecks and breakdowns: a crash between cars, a pedestrian struck, a breakdown, and
// the repair that sets a broken-down car going again.
#include "level/Car.h"

#include "level/Level.h"
#include "level/LevelHost.h"
#include "platform/Platform.h"
#include "state/SoundManager.h"

namespace kolvaro {

void Car::crash() {
    if (removed()) return;
    Level& level = *parentMC;
    carCrash = true;
    carBreak = false;
    speed = maxSpeed < 2 ? -maxSpeed : -2;
    if (graphicsType == "big")
        rotationDirection = 0;
    else
        rotationDirection = mainParentMC->platform.random->next() > 0.5 ? 1 : -1;
    becomeWreck(level);
}

void Car::manCrash() {
    if (removed()) return;
    Level& level = *parentMC;
    if (level.levelNumber <= 10) level.addTutorialBubble(x(), y(), "removeCar", true, graphics->bounds());
    carCrash = true;
    carBreak = false;
    rotationDirection = 0;
    speed = -1;
    becomeWreck(level);
}

// A wreck stands still with its hazard lights on and a red sign over it until it is towed.
void Car::becomeWreck(Level& level) {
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

}  // namespace kolvaro
