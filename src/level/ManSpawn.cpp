#include "level/ManSpawn.h"

#include "level/Level.h"
#include "levels/MapBuilder.h"
#include "platform/Platform.h"

namespace kolvaro {

ManSpawn::ManSpawn(Level& lvl, double px, double py, double h)
    : level(lvl), x(px), y(py), heading(h), graphics(levelPlatform(lvl).art->create("ManSpawnMC")) {
    graphics->x = x;
    graphics->y = y;
    graphics->rotation = heading;
}

void ManSpawn::update() {}

}  // namespace kolvaro
