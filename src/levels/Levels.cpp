#include "levels/Levels.h"

#include "levels/LevelData.h"
#include "shell/Main.h"

namespace kolvaro {

Levels::Levels(Main& root) : root_(root) {}

void Levels::levelConstructor() {
    for (int n = 1; n <= kLevelCount; ++n) {
        const LevelDefinition& definition = levelDefinition(n);
        root_.progress.levelArray[static_cast<size_t>(n - 1)] = definition.level;
        root_.progress.layerArray[static_cast<size_t>(n - 1)] = definition.layer;
        timeArray[static_cast<size_t>(n)] = definition.time;
        jamArray[static_cast<size_t>(n)] = definition.jam;
        colorStarsArray[static_cast<size_t>(n)] = definition.goals;
    }
}

}  // namespace kolvaro
