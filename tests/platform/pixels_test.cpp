// Blending onto the screen: what lands on opaque pixels stays opaque, so pictures
// flattened from opaque layers are known to hide what lies under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/Blend.h"
#include "platform/Geometry.h"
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

// The row blend that takes four pixels at a time gives exactly what the
// one-pixel "over" gives, tails and global alpha included.
TEST(Compositing, RowBlendMatchesThePixelBlend) {
    std::mt19937 random(7);
    auto premultiplied = [&] {
        uint32_t a = random() % 5 == 0 ? 0 : random() % 256;
        auto channel = [&] { return a ? static_cast<uint32_t>(random() % (a + 1)) : 0u; };
        return a << 24 | channel() << 16 | channel() << 8 | channel();
    };
    for (uint32_t k : {256u, 200u, 77u, 1u})
        for (int length : {0, 1, 3, 4, 5, 17, 64}) {
            SCOPED_TRACE(testing::Message() << "alpha " << k << ", " << length << " pixels");
            std::vector<uint32_t> src(length), dst(length);
            for (int i = 0; i < length; ++i) {
                src[i] = premultiplied();
                dst[i] = random() % 3 == 0 ? 0xff000000u | (random() & 0xffffff) : premultiplied();
            }
            std::vector<uint32_t> expected = dst;
            for (int i = 0; i < length; ++i)
                if (src[i]) expected[i] = blend::over(expected[i], k == 256 ? src[i] : blend::scale(src[i], k));
            blend::overRow(dst.data(), src.data(), 0, length, k);
            EXPECT_EQ(dst, expected);
        }
}

// A run of one colour (a fill, a painted panel) blends as the one-pixel "over" does.
TEST(Compositing, ColourRunMatchesThePixelBlend) {
    std::mt19937 random(11);
    for (uint32_t color : {0x00000000u, 0x01010101u, 0x7f203040u, 0x80800000u, 0xfe10fe20u, 0xff336699u})
        for (int length : {0, 1, 3, 4, 5, 17, 64}) {
            SCOPED_TRACE(testing::Message() << std::hex << color << std::dec << ", " << length << " pixels");
            std::vector<uint32_t> dst(length);
            for (auto& d : dst) {
                uint32_t a = random() % 256;
                auto channel = [&] { return static_cast<uint32_t>(random() % (a + 1)); };
                d = random() % 3 == 0 ? 0xff000000u | (random() & 0xffffff) : a << 24 | channel() << 16 | channel() << 8 | channel();
            }
            std::vector<uint32_t> expected = dst;
            for (auto& e : expected) e = blend::over(e, color);
            blend::overColorRow(dst.data(), color, 0, length);
            EXPECT_EQ(dst, expected);
        }
}

// An enlarged picture clear in its middle (a vignette) lands exactly as when its
// middle is not its widest clear run: the same art with a wider clear gap to its
// right and a dot beyond the gap, which lands off the target (compared within the
// ring's own box).
TEST(Compositing, EnlargedPictureWithAClearMiddleLandsAsWhenEverySampleIsTaken) {
    const int w = 64, h = 40, gap = 96;
    PixelBuffer ring(w, h), besideGap(w + gap + 1, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            double d = dx * dx + dy * dy;
            uint32_t a = d < 0.45 ? 0 : uint32_t(std::min(255.0, 96 + (d - 0.45) * 400));  // a hard inner edge
            ring.row(y)[x] = besideGap.row(y)[x] = a << 24 | (a / 3) << 16 | (a / 5) << 8 | (a / 2);
        }
        besideGap.row(y)[w + gap] = 0xff000000u;
    }
    for (PixelBuffer* source : {&ring, &besideGap}) {
        source->changed();
        source->spans();
    }
    ASSERT_GT(ring.spans()[h / 2].holeEnd - ring.spans()[h / 2].holeBegin, w / 2);
    ASSERT_EQ(besideGap.spans()[h / 2].holeBegin, w);
    struct Case {
        double scale, tx, ty, alpha;
    };
    const Case cases[] = {{4.0, 0, 0, 0.375}, {7.3125, -13.25, -7.5, 1.0}, {2.5, 3.7, 1.25, 0.5}, {1.0, 0.5, 0.5, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale));
        const int tw = int(w * c.scale) + 8, th = int(h * c.scale) + 8;
        PixelBuffer skipping(tw, th), sampling(tw, th);
        for (PixelBuffer* target : {&skipping, &sampling})
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x) target->row(y)[x] = 0xff204060u;
        const Matrix m = Matrix::translation(c.tx, c.ty) * Matrix::scaling(c.scale, c.scale);
        composite(skipping, ring, m, c.alpha, 0, th);
        composite(sampling, besideGap, m, c.alpha, 0, th);
        // The wider picture also lands right of the ring's own box.
        const int boxRight = int(std::floor(w * c.scale + c.tx));
        int differing = 0, drawn = 0;
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                differing += x < boxRight && skipping.at(x, y) != sampling.at(x, y);
                drawn += skipping.at(x, y) != 0xff204060u;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(drawn, tw * th / 4);
    }
}

// A shift a hair off whole pixels (what a sum of fractional places leaves) is copied as
// the whole shift it rounds to, and reads no row beyond the picture.
TEST(Compositing, AShiftAHairOffWholePixelsCopiesThePicturesRowsOnly) {
    PixelBuffer source(5, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) source.row(y)[x] = 0xff000000u | uint32_t(40 * y + x);
    source.changed();
    for (double hair : {-1e-8, 1e-8}) {
        SCOPED_TRACE(hair);
        PixelBuffer target(12, 10);
        target.fill(0xff0000ffu);
        composite(target, source, Matrix::translation(3 + hair, 2 + hair), 1.0, 0, target.height());
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool inside = x >= 3 && x < 8 && y >= 2 && y < 6;
                EXPECT_EQ(target.at(x, y), inside ? source.at(x - 3, y - 2) : 0xff0000ffu) << x << "," << y;
            }
    }
}
