#include "levels/MapBuilder.h"

#include "level/Level.h"
#include "platform/Platform.h"
#include "shell/Main.h"

namespace kolvaro {

Platform& levelPlatform(const Level& level) { return level.parentMC->platform_; }

MapBuilder::MapBuilder(Level& level) : level_(level) {}

void MapBuilder::build() {}

}  // namespace kolvaro
