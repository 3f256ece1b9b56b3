#include "level/Sewer.h"

#include <cmath>

#include "level/Level.h"
#include "platform/Platform.h"
#include "shell/SoundManager.h"

namespace kolvaro {

Sewer::Sewer(Level& lvl, Main& parent)
    : level(lvl), parentMC(parent), graphics(lvl.platform().art->create("SewerMC")) {
    level.repairFlag = true;
    graphics->gotoAndStop(1);
    double u = lvl.platform().random->next();
    timer = level.levelNumber <= 10 ? 120 + std::floor(240 * u) : 1000 + std::floor(1000 * u);
}

void Sewer::update() {}

void Sewer::remover() {
    graphics->gotoAndStop(1);
    open = false;
    if (sectorRing) sectorRing->removeFromParent();
    sectorRing.reset();
}

bool Sewer::hitBy(double x, double y) const {
    return fullyOpen() && std::abs(x - graphics->x) < kTapRadius && std::abs(y - graphics->y) < kTapRadius;
}

void Sewer::repairTap() {
    if (!fullyOpen()) return;
    const double mx = graphics->x, my = graphics->y;
    level.soundManager->clickSound(level.gameSound);
    if (!level.repairFactor && sectorRing) {
        sectorRing->nextFrame();
        level.showBonus(mx + 20, my - 20, -10);
        sectorRing->scaleX = sectorRing->scaleY = 0.5;
        level.platform().tweens.to(sectorRing, 0.35, {{TweenProp::ScaleX, 1}, {TweenProp::ScaleY, 1}},
                                   {.ease = Ease::ElasticOut});
        if (sectorRing->currentFrame() != 7) return;
    }
    level.removeTutorialBubble(mx, my);
    remover();
}

}  // namespace kolvaro
