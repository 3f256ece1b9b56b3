#include "level/ManSpawn.h"

#include "level/Level.h"
#include "platform/Platform.h"

namespace kolvaro {

ManSpawn::ManSpawn(Level& lvl, double px, double py, double h)
    : level(lvl), x(px), y(py), heading(h), graphics(lvl.platform().art->create("ManSpawnMC")) {
    graphics->x = x;
    graphics->y = y;
    graphics->rotation = heading;
}

void ManSpawn::update() {}

}  // namespace kolvaro
