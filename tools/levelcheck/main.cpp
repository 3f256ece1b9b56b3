// levelcheck: checks the 48 built-in level definitions (see LevelChecker.h, LaneWalker.h and
// BuildingBounds.h).
// Prints every finding as "level N, row R, column C: ..." and exits with status 1 on any.
#include <iostream>
#include <vector>

#include "BuildingBounds.h"
#include "LevelChecker.h"
#include "TrafficRun.h"
#include "support/TestDoubles.h"
#include "levels/LevelData.h"

int main() {
    int findings = 0;
    auto platform = kolvaro::Platform::forTests(960, 640);
    // Measured once up front, as the boxes do not depend on the level and serve each
    // checkBuildings call.
    const auto buildingBoxes = levelcheck::measureBuildings(*platform);
    // The inputs hold references to the grids, not copies. They stay valid after the loop because
    // levelDefinition returns references into a static table.
    std::vector<levelcheck::LevelInput> all;
    for (int number = 1; number <= kolvaro::kLevelCount; ++number) {
        const kolvaro::LevelDefinition& definition = kolvaro::levelDefinition(number);
        // The row is picked by its position, not by its level field, so kLevelTable must stay in
        // level order: level 1 reads index 0.
        const levelcheck::LevelExpectation& expected = levelcheck::kLevelTable[static_cast<std::size_t>(number - 1)];
        levelcheck::LevelInput input{definition.time, definition.starBase, definition.level, definition.layer};
        all.push_back(input);
        std::vector<levelcheck::Finding> found = levelcheck::checkLevel(expected, input);
        for (const levelcheck::Finding& f : levelcheck::driveLanes(number)) found.push_back(f);
        for (const levelcheck::Finding& f : levelcheck::checkBuildings(definition.level, buildingBoxes)) found.push_back(f);
        for (const levelcheck::Finding& f : found) {
            std::cout << "level " << number;
            // Row -1 marks a finding about the level as a whole, which is printed without a place.
            if (f.row >= 0) std::cout << ", row " << f.row << ", column " << f.column;
            std::cout << ": " << f.message << "\n";
            ++findings;
        }
    }
    // Has to wait until the loop has gathered each level, since a code missing from one level may
    // be used by another.
    for (const levelcheck::Finding& f : levelcheck::checkCodeUse(all)) {
        std::cout << "all levels: " << f.message << "\n";
        ++findings;
    }
    if (findings) {
        std::cout << findings << " finding(s) in the level data\n";
        return 1;
    }
    std::cout << "all " << kolvaro::kLevelCount << " levels pass\n";
    return 0;
}
