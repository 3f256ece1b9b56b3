#include <cmath>
#include <vector>

#include "LevelFixture.h"

namespace kolvaro::testing {
namespace {

class Shake : public LevelFixture {};

// The shake moves the level by whole device pixels on any screen scale, so its
// frames copy the layers; its offsets stay in [-8, 8) canvas units, draws at the
// ends of the range included.
TEST_F(Shake, MovesTheLevelByWholeDevicePixelsWithinItsRange) {
    const std::vector<double> draws = {0.13, 0.71, 0.42, 0.97, 0.05, 0.99999, 0, 0.99995, 0.00001, 0.9999, 0.5};
    for (double screenScale : {1.0, 1.37, 2.0, 2.25, 3.0, 0.75}) {
        SCOPED_TRACE(screenScale);
        makeLevel();
        platform->stage->addChild(host.canvasNode);
        host.canvasNode->scaleX = host.canvasNode->scaleY = screenScale;
        host.canvasNode->addChild(level->graphics);
        for (double shift : {0.0, 0.3, 0.5, 0.7}) {
            SCOPED_TRACE(shift);
            host.canvasNode->x = host.canvasNode->y = shift;  // the canvas's rest need not stand on a whole pixel
            setRandom(draws);
            level->quakeTimer = 5;
            bool moved = false;
            for (int i = 0; i < 5; ++i) {
                step();
                Point screen = host.canvasNode->localToGlobal({level->graphics->x, level->graphics->y});
                EXPECT_NEAR(screen.x, std::round(screen.x), 1e-6) << "frame " << i;
                EXPECT_NEAR(screen.y, std::round(screen.y), 1e-6) << "frame " << i;
                for (double offset :
                     {level->graphics->x - state.screen.levelX, level->graphics->y - state.screen.levelY}) {
                    EXPECT_GE(offset, -8) << "frame " << i;
                    EXPECT_LT(offset, 8) << "frame " << i;
                }
                moved |= level->graphics->x != state.screen.levelX;
            }
            EXPECT_TRUE(moved);
        }
        level->levelRemover();
        platform->stage->removeChildren();
    }
}

}  // namespace
}  // namespace kolvaro::testing
