// The scale the art is rasterised at, by screen size.
#include <gtest/gtest.h>

#include <cmath>

#include "app/PlatformSetup.h"

using namespace kolvaro;

TEST(ArtScale, FollowsTheScreenByQuarters) {
    struct Case {
        int width, height;
        double scale;
    } cases[] = {
        {960, 640, 1},    {1136, 640, 1},   {1200, 800, 1},     // the canvas at 1.25 or less
        {1440, 960, 1.5}, {2400, 1080, 1.75}, {1920, 1280, 2},  // a phone's screen
        {1334, 750, 1},                                         // 1.17: drawn from art at 1
        {3840, 2160, 2},                                        // never finer than 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const double scale = artScaleFor(c.width, c.height);
        EXPECT_DOUBLE_EQ(scale, c.scale);
        // A level's cells and half cells (24 units) land on whole art pixels.
        EXPECT_EQ(24 * scale, std::round(24 * scale));
    }
}
