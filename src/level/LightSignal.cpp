#include "level/LightSignal.h"

#include "level/Level.h"
#include "platform/Platform.h"

namespace kolvaro {

LightSignal::LightSignal(Level& lvl, int a, int n)
    : level(lvl), angle(a), number(n), timer(n == 2 ? 600 : 0),
      graphics(lvl.platform().art->create("LightSignalMC")) {
    graphics->gotoAndStop(angle / 90 + 1);
    if (auto body = graphics->clip("body")) body->gotoAndStop(number == 2 ? 3 : 1);
}

void LightSignal::update() {}

}  // namespace kolvaro
