/*
 * Copies each built-in level definition into the caller's grids, through the two references, and
 * into this object's own per-level arrays.
 */
#include "levels/Levels.h"

#include <cstddef>

#include "levels/LevelData.h"

namespace kolvaro {

Levels::Levels(LevelGrids& levelArray, LevelGrids& layerArray) : levelArray_(levelArray), layerArray_(layerArray) {}

void Levels::levelConstructor() {
    for (int n = 1; n <= kLevelCount; ++n) {
        const LevelDefinition& definition = levelDefinition(n);
        // Level 1 fills grid index 0 but array slot 1, so slot 0 stays zero.
        levelArray_[static_cast<size_t>(n - 1)] = definition.level;
        layerArray_[static_cast<size_t>(n - 1)] = definition.layer;
        timeArray[static_cast<size_t>(n)] = definition.time;
        jamArray[static_cast<size_t>(n)] = definition.jam;
        colorStarsArray[static_cast<size_t>(n)] = definition.goals;
    }
}

}  // namespace kolvaro
