#include "level/Level.h"

namespace kolvaro {

void Level::levelTouch(double, double, double, double) {}

}  // namespace kolvaro
