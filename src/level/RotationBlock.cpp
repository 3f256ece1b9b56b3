#include "level/RotationBlock.h"

#include "level/Level.h"
#include "platform/Platform.h"

namespace kolvaro {

RotationBlock::RotationBlock(Level& lvl, int k)
    : level(lvl), kind(k), graphics(lvl.platform().art->create("RoadBlockEmptyMC")) {}

void RotationBlock::update() {}

}  // namespace kolvaro
