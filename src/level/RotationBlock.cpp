#include "level/RotationBlock.h"

#include "level/Level.h"
#include "levels/MapBuilder.h"
#include "platform/Platform.h"

namespace kolvaro {

RotationBlock::RotationBlock(Level& lvl, int k)
    : level(lvl), kind(k), graphics(levelPlatform(lvl).art->create("RoadBlockEmptyMC")) {}

void RotationBlock::update() {}

}  // namespace kolvaro
