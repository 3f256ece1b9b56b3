#include "level/Sewer.h"

#include <cmath>

#include "level/Level.h"
#include "platform/Platform.h"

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

}  // namespace kolvaro
