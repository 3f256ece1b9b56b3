#include <cmath>

#include "LevelFixture.h"

namespace kolvaro::testing {
namespace {

class Shake : public LevelFixture {};

// The shake moves the level by whole device pixels on any screen scale, so its
// frames copy the layers; it still moves by up to 8 canvas units each way.
TEST_F(Shake, MovesTheLevelByWholeDevicePixels) {
    for (double screenScale : {1.0, 1.37, 2.0}) {
        SCOPED_TRACE(screenScale);
        makeLevel();
        platform->stage->addChild(root);
        root->scaleX = root->scaleY = screenScale;
        root->addChild(level->graphics);
        setRandom({0.13, 0.71, 0.42, 0.97, 0.05});
        level->quakeTimer = 10;
        bool moved = false;
        for (int i = 0; i < 10; ++i) {
            step();
            Point screen = root->localToGlobal({level->graphics->x, level->graphics->y});
            EXPECT_NEAR(screen.x, std::round(screen.x), 1e-6) << "frame " << i;
            EXPECT_NEAR(screen.y, std::round(screen.y), 1e-6) << "frame " << i;
            EXPECT_LE(std::abs(level->graphics->x - root->levelX), 8 + 0.5 / screenScale);
            EXPECT_LE(std::abs(level->graphics->y - root->levelY), 8 + 0.5 / screenScale);
            moved |= level->graphics->x != root->levelX;
        }
        EXPECT_TRUE(moved);
        level->levelRemover();
        platform->stage->removeChildren();
    }
}

}  // namespace
}  // namespace kolvaro::testing
