// Blending onto the screen: what lands on opaque pixels stays opaque, so pictures
// flattened from opaque layers are known to hide what lies under them.
#include <gtest/gtest.h>

#include "platform/PixelBuffer.h"

using namespace kolvaro;

TEST(Compositing, WhatLandsOnOpaquePixelsStaysOpaque) {
    struct Case {
        const char* what;
        uint32_t source;  // premultiplied
        double alpha;
        Matrix placement;
    };
    const Case cases[] = {
        {"half-transparent red, copied", 0x80800000u, 1.0, Matrix::translation(2, 1)},
        {"faint red, copied", 0x01010000u, 1.0, Matrix::translation(2, 1)},
        {"opaque red at half alpha", 0xffff0000u, 0.5, Matrix::translation(2, 1)},
        {"nearly opaque red, enlarged", 0xfefe0000u, 1.0, Matrix{1.5, 0, 0, 1.5, 0.25, 0.25}},
        {"half-transparent red at a third, enlarged", 0x80800000u, 0.33, Matrix{1.5, 0, 0, 1.5, 0.25, 0.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelBuffer target(8, 6), source(4, 4);
        target.fill(0xff0000ffu);
        source.fill(c.source);
        composite(target, source, c.placement, c.alpha, 0, target.height());
        target.changed();
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) ASSERT_EQ(target.at(x, y) >> 24, 255u) << x << "," << y;
        EXPECT_TRUE(coversOpaquely(target, Matrix{}, 1.0, target.width(), target.height()));
    }

    // The colour still mixes: half red over blue is half of each.
    PixelBuffer target(1, 1), source(1, 1);
    target.fill(0xff0000ffu);
    source.fill(0x80800000u);
    composite(target, source, Matrix{}, 1.0, 0, 1);
    uint32_t p = target.at(0, 0);
    EXPECT_NEAR(int(p >> 16 & 0xff), 128, 1);
    EXPECT_NEAR(int(p & 0xff), 127, 1);
}
