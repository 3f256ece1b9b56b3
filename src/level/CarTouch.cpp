// What the player does to a car: a tap stops or starts it (the stop sign and its fine),
// a swipe boosts it.
#include "level/Car.h"

#include <cmath>

#include "level/Level.h"
#include "level/LevelHost.h"
#include "platform/Platform.h"
#include "state/SoundManager.h"

namespace kolvaro {

void Car::bounce() {
    graphics->scaleX = graphics->scaleY = 0.75;
    mainParentMC->platform.tweens.to(graphics, 0.5, {{TweenProp::ScaleX, 1}, {TweenProp::ScaleY, 1}},
                                      {.ease = Ease::ElasticOut});
}

void Car::takeStopSignOff() {
    stopSignOnScreen = false;
    if (stopSign) stopSign->removeFromParent();
    stopSign.reset();
}

ClipPtr Car::placeSign(const char* symbol, const DisplayObject::Ptr& layer) {
    ClipPtr sign = mainParentMC->platform.art->create(symbol);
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

}  // namespace kolvaro
