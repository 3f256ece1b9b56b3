// The row routines have a plain, an SSE2 and an AVX2 form, chosen by what the
// processor runs: each draws exactly the pixels the plain one draws, and the
// bilinear path skips only samples that change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/Blend.h"
#include "platform/Geometry.h"
#include "platform/PixelBuffer.h"

using namespace kolvaro;

namespace {

// The paths this processor runs, the plain one first.
std::vector<blend::Path> paths() {
    // Kept in order from plain to widest, which the tests use: back() is the path expected to be
    // in use at the start, and index 0 is the plain result the others are compared with.
    std::vector<blend::Path> out;
    for (blend::Path p : {blend::Path::plain, blend::Path::sse2, blend::Path::avx2})
        if (blend::runs(p)) out.push_back(p);
    return out;
}

const char* nameOf(blend::Path p) { return p == blend::Path::plain ? "plain" : p == blend::Path::sse2 ? "SSE2" : "AVX2"; }

// Each test draws through every path in turn and leaves the fastest in use.
class BlendPaths : public testing::Test {
protected:
    void TearDown() override { blend::usePath(fastest_); }
    // Read while the fixture is built, before the test body switches paths. The path is a global
    // setting, so without the restore in TearDown the next test would start on whichever path came
    // last.
    const blend::Path fastest_ = blend::path();
};

// Pixels as pictures hold them, premultiplied (a fifth clear, some opaque), or any
// 32 bits at all: every path must agree on those too.
struct Pixels {
    // The caller seeds this, so a failing case draws the same pixels when run again.
    std::mt19937 random;
    bool premultiplied = true;
    uint32_t operator()() {
        if (!premultiplied) return static_cast<uint32_t>(random());
        const uint32_t pick = random() % 10;
        // Picks 0 and 1 give a clear pixel, 2 to 4 an opaque one, and 5 to 9 any alpha. Clear and
        // opaque pixels are made common because blending code tends to have shortcuts for them.
        const uint32_t a = pick < 2 ? 0 : pick < 5 ? 255 : random() % 256;
        // A premultiplied channel never exceeds its alpha, hence the modulo a + 1; a clear pixel
        // has all channels at 0.
        auto channel = [&] { return a ? static_cast<uint32_t>(random() % (a + 1)) : 0u; };
        return a << 24 | channel() << 16 | channel() << 8 | channel();
    }
    std::vector<uint32_t> row(int n) {
        std::vector<uint32_t> out(static_cast<size_t>(n));
        for (auto& p : out) p = (*this)();
        return out;
    }
};

// What a routine draws over a given row through one path.
template <typename Draw>
std::vector<uint32_t> drawnBy(blend::Path path, std::vector<uint32_t> dst, Draw draw) {
    // The row came in by value, so each path starts from the same pixels. The chosen path stays in
    // use afterwards.
    blend::usePath(path);
    draw(dst.data());
    return dst;
}

}  // namespace

TEST_F(BlendPaths, RowsBlendAsThePlainRoutineDoes) {
    ASSERT_EQ(blend::path(), paths().back()) << "the widest path the processor runs is in use";
    // An alpha of 256 is full strength. SSE2 works on 4 pixels at a time and AVX2 on 8, so the
    // spans include an empty one, lengths just below and at 8, starts that are no multiple of 4,
    // and a long one with a remainder: 203 = 25 x 8 + 3.
    for (bool premultiplied : {true, false})
        for (uint32_t k : {256u, 255u, 200u, 96u, 1u})
            for (auto [from, to] : {std::pair{0, 0}, {0, 1}, {0, 7}, {0, 8}, {3, 12}, {1, 40}, {5, 64}, {0, 203}}) {
                SCOPED_TRACE(testing::Message() << (premultiplied ? "premultiplied" : "any bits") << ", alpha " << k
                                                << ", pixels " << from << " to " << to);
                Pixels pixels{std::mt19937(k * 1000 + to), premultiplied};
                // The rows run 8 pixels past the span and are compared whole. A vector path that
                // wrote before the start, or up to a full AVX2 register past the end, would differ
                // from the plain result.
                const std::vector<uint32_t> src = pixels.row(to + 8), dst = pixels.row(to + 8);
                const uint32_t color = pixels();
                const auto overPlain = drawnBy(blend::Path::plain, dst, [&](uint32_t* d) { blend::overRow(d, src.data(), from, to, k); });
                const auto colorPlain = drawnBy(blend::Path::plain, dst, [&](uint32_t* d) { blend::overColorRow(d, color, from, to); });
                for (blend::Path path : paths()) {
                    SCOPED_TRACE(nameOf(path));
                    EXPECT_EQ(drawnBy(path, dst, [&](uint32_t* d) { blend::overRow(d, src.data(), from, to, k); }), overPlain);
                    EXPECT_EQ(drawnBy(path, dst, [&](uint32_t* d) { blend::overColorRow(d, color, from, to); }), colorPlain);
                }
            }
}

TEST_F(BlendPaths, SampledRowsLandAsThePlainRoutineLandsThem) {
    struct Case {
        const char* what;
        double x, y, dx, dy;  // source pixels
        uint32_t k;
    };
    const Case cases[] = {
        {"shrunk, as sprites on a phone", 2.3, 5.7, 1.185, 0, 256},
        {"shrunk at an alpha", 0.1, 3.25, 1.185, 0, 140},
        {"enlarged", 4.6, 9.9, 0.25, 0, 256},
        {"mirrored", 37.9, 6.1, -1.185, 0, 256},
        {"turned", 3.0, 1.0, 0.93, 0.37, 256},
        {"turned backwards at an alpha", 38.5, 18.2, -0.81, -0.52, 77},
        {"from beyond the edges (clamped)", -3.5, -2.5, 1.4, 0.9, 256},
        {"off the bottom right (clamped)", 36.0, 18.0, 0.6, 0.3, 256},
    };
    constexpr int kWidth = 40, kHeight = 20;
    // The sample counts fall below, on and above multiples of 4 and 8, so the vector loops and
    // their leftovers both get work.
    for (bool premultiplied : {true, false})
        for (const Case& c : cases)
            for (int count : {1, 3, 4, 5, 8, 17, 33}) {
                SCOPED_TRACE(testing::Message() << c.what << ", " << count << " samples"
                                                << (premultiplied ? "" : ", any bits"));
                Pixels pixels{std::mt19937(count), premultiplied};
                PixelBuffer source(kWidth, kHeight);
                // Columns 4, 13, 22 and 31 are clear, so a row mixes samples that change nothing
                // with samples that do.
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) source.row(y)[x] = x % 9 == 4 ? 0 : pixels();
                // Positions and steps are fixed point with 16 fraction bits: a step of 1.185
                // becomes 77660. The limits are the last positions inside the picture, 40 x 65536
                // - 1 = 2621439 across, and samples beyond them are clamped to the edge.
                const blend::SampleStep step{source.row(0), source.stride(),
                                             std::llround(c.x * 65536), std::llround(c.y * 65536),
                                             std::llround(c.dx * 65536), std::llround(c.dy * 65536),
                                             (kWidth << 16) - 1, (kHeight << 16) - 1, c.k};
                const std::vector<uint32_t> dst = pixels.row(count);
                const auto plain = drawnBy(blend::Path::plain, dst, [&](uint32_t* d) { blend::sampleRow(d, count, step); });
                // A shorter row may happen to meet only samples that leave the target as it was,
                // so it is not required to change.
                if (count >= 8) {
                    EXPECT_NE(plain, dst) << "the row draws something";
                }
                for (blend::Path path : paths()) {
                    SCOPED_TRACE(nameOf(path));
                    EXPECT_EQ(drawnBy(path, dst, [&](uint32_t* d) { blend::sampleRow(d, count, step); }), plain);
                }
            }
}

// A picture with clear margins and a clear middle lands exactly as the same art
// inside a wider picture whose rows hold something at both far ends (nothing of its
// own is skipped there); scales whose inverse is a binary fraction keep both
// pictures' sample positions equal.
TEST_F(BlendPaths, SkippingClearColumnsChangesNoPixel) {
    constexpr int w = 48, h = 30, margin = 40;
    PixelBuffer art(w, h), wide(w + 2 * margin, h);
    Pixels pixels{std::mt19937(3)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            const double d = dx * dx + dy * dy;
            // Holds a ring of pixels: the corners and the middle of the ellipse stay clear, and
            // slanted gaps cut through the ring, so the clear stretches differ from row to row.
            const bool held = d > 0.3 && d < 0.8 && (y + x / 7) % 5 != 0;
            // The lowest alpha bit is set so that a held pixel is never clear by chance: a random
            // 0 becomes 0x01000000.
            art.row(y)[x] = wide.row(y)[x + margin] = held ? pixels() | 0x01000000u : 0;
        }
        // With something in the first and last column, no row of the wide picture has a clear end
        // that could be skipped.
        wide.row(y)[0] = wide.row(y)[w + 2 * margin - 1] = 0x80402010u;
    }
    struct Case {
        double scale, tx, ty, alpha;
        int columnBegin, columnEnd;
    };
    const Case cases[] = {
        {0.5, 3.25, 2.5, 1.0, 0, kAllColumns},  {2.0, -5.5, -3.25, 0.6, 0, kAllColumns},
        {4.0, 0.75, 1.0, 1.0, 30, 150},         {-0.5, 40.25, 0.5, 1.0, 0, kAllColumns},
        {-2.0, 120.5, -7.75, 0.3, 0, kAllColumns}, {0.25, 1.5, 0.25, 1.0, 2, 9},
    };
    for (const Case& c : cases)
        for (blend::Path path : paths()) {
            SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", " << nameOf(path));
            blend::usePath(path);
            const int tw = 210, th = 130;
            PixelBuffer skipping(tw, th), sampling(tw, th);
            for (PixelBuffer* target : {&skipping, &sampling}) target->fill(0xff204060u);
            // A negative scale mirrors across only; the vertical scale stays positive.
            const Matrix m = Matrix::translation(c.tx, c.ty) * Matrix::scaling(c.scale, std::fabs(c.scale));
            composite(skipping, art, m, c.alpha, 0, th, c.columnBegin, c.columnEnd);
            // The extra shift puts column 40 of the wide picture where column 0 of the art lands,
            // so both calls sample the same art at the same positions.
            composite(sampling, wide, m * Matrix::translation(-margin, 0), c.alpha, 0, th, c.columnBegin, c.columnEnd);
            // Compared within the art's own box: the wide picture's ends land outside it.
            const Rect box = m.applyToRect({0, 0, double(w), double(h)});
            // Counting drawn pixels as well guards against an empty match: two targets that were
            // never touched would also show no difference.
            int differing = 0, drawn = 0;
            for (int y = 0; y < th; ++y)
                for (int x = std::max(0, int(box.x)); x < std::min(tw, int(box.right())); ++x) {
                    differing += skipping.at(x, y) != sampling.at(x, y);
                    drawn += skipping.at(x, y) != 0xff204060u;
                }
            EXPECT_EQ(differing, 0);
            EXPECT_GT(drawn, 0);
        }
}

// Whole pictures through every path: shrunk, turned, mirrored, clipped, at an alpha.
TEST_F(BlendPaths, PicturesLandAsThePlainPathLandsThem) {
    constexpr int w = 94, h = 54;
    PixelBuffer sprite(w, h);
    Pixels pixels{std::mt19937(9)};
    // The left edge of the held pixels shifts between columns 6, 7 and 8 from row to row, which
    // leaves margins of uneven width.
    for (int y = 4; y < h - 4; ++y)
        for (int x = 6 + y % 3; x < w - 5; ++x) sprite.row(y)[x] = pixels();
    struct Case {
        const char* what;
        Matrix m;
        double alpha;
        // The limits are in target pixels. A row end of 1000 lies beyond the 70 rows of the
        // background and simply means all of them.
        int rowBegin, rowEnd, columnBegin, columnEnd;
    };
    // The inverse of 0.84375 is about 1.185, the step of the shrunk sample rows above. The sprite
    // becomes about 79 x 46 and still fits inside the background.
    const Matrix shrunk = Matrix::translation(20.3, 11.6) * Matrix::scaling(0.84375, 0.84375);
    // The copied cases have scale 1 and whole-pixel shifts, so every sample falls exactly on a
    // source pixel, while the others need blending between neighbours.
    const Case cases[] = {
        {"shrunk", shrunk, 1.0, 0, 1000, 0, kAllColumns},
        {"shrunk, in a band and a column clip", shrunk, 0.5, 17, 40, 33, 71},
        {"turned", Matrix::translation(60, 10.5) * Matrix::rotation(33) * Matrix::scaling(0.84375, 0.84375), 1.0, 0, 1000, 0, kAllColumns},
        {"mirrored", Matrix::translation(100.5, 3) * Matrix::scaling(-0.84375, 0.84375), 0.8, 0, 1000, 0, kAllColumns},
        {"copied", Matrix::translation(7, 9), 1.0, 0, 1000, 0, kAllColumns},
        {"copied at an alpha", Matrix::translation(-3, 2), 0.375, 0, 1000, 5, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelBuffer background(120, 70);
        // The top ten rows keep their random alpha and the rest are made opaque, so the paths are
        // compared over both kinds of target.
        for (int y = 0; y < background.height(); ++y)
            for (int x = 0; x < background.width(); ++x) background.row(y)[x] = y < 10 ? pixels() : 0xff000000u | pixels();
        std::vector<PixelBuffer> drawn;
        for (blend::Path path : paths()) {
            blend::usePath(path);
            // Each path draws on its own copy of one background; the plain path comes first and so
            // ends up in drawn[0].
            drawn.push_back(background);
            composite(drawn.back(), sprite, c.m, c.alpha, c.rowBegin, c.rowEnd, c.columnBegin, c.columnEnd);
        }
        for (size_t i = 0; i < drawn.size(); ++i) {
            SCOPED_TRACE(nameOf(paths()[i]));
            // Besides matching the plain path, each picture must have changed more than 100
            // pixels, so a path that draws nothing fails even though all agree.
            int differing = 0, changed = 0;
            for (int y = 0; y < background.height(); ++y)
                for (int x = 0; x < background.width(); ++x) {
                    differing += drawn[i].at(x, y) != drawn[0].at(x, y);
                    changed += drawn[i].at(x, y) != background.at(x, y);
                }
            EXPECT_EQ(differing, 0);
            EXPECT_GT(changed, 100);
        }
    }
}
