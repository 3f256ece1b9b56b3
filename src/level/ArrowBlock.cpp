#include "level/ArrowBlock.h"

#include "level/Level.h"
#include "platform/Platform.h"

namespace kolvaro {

ArrowBlock::ArrowBlock(Level& lvl, int k)
    : level(lvl), kind(k), actAs(k), graphics(lvl.platform().art->create("RoadBlockEmptyMC")) {
    if (kind == 160) actAs = lvl.platform().random->next() > 0.6 ? 1 : 2;
    else if (kind == 170) actAs = lvl.platform().random->next() > 0.55 ? 11 : 22;
}

void ArrowBlock::update() {}

}  // namespace kolvaro
