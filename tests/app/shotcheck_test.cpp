/*
 * Paints pictures in memory and checks that a flat screen is told from a drawn one. A frame starts
 * as one colour, a callback repaints single pixels, measureVariety takes its figures, and
 * undrawnReason turns those into a text that is empty for a drawn screen. The cases lie on both
 * sides of the limit.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/ShotCheck.h"

using namespace kolvaro;

namespace {

constexpr int kWidth = 960, kHeight = 640;

// A picture of one colour, then `paint` over the pixels it chooses.
StraightPixels picture(uint32_t background, const std::function<void(int x, int y, uint32_t& p)>& paint = {}) {
    StraightPixels out{kWidth, kHeight, std::vector<uint32_t>(size_t(kWidth) * kHeight, background)};
    // Calling an empty std::function throws, so a picture without a painter stays plain
    // background.
    if (paint)
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) paint(x, y, out.argb[size_t(y) * kWidth + size_t(x)]);
    return out;
}

// Colours that change over the given share of the picture's right side: red across it, green down it.
void rainbowFrom(double share, int x, int y, uint32_t& p) {
    // A share of 0.25 gives left 720 and width 240, so red climbs from 0 to 253 at x 959. A share
    // of 1 covers the whole width.
    const int left = int(kWidth * (1 - share)), width = kWidth - left;
    if (x >= left) p = 0xff000000u | uint32_t((x - left) * 255 / width) << 16 | uint32_t(y * 255 / kHeight) << 8 | 0x40;
}

}  // namespace

TEST(ShotCheck, TellsADrawnScreenFromAFlatOne) {
    struct Case {
        const char* name;
        StraightPixels pixels;
        bool drawn;
        const char* says;
    };
    const Case cases[] = {
        {"black", picture(0xff000000u), false, "1 colours"},
        {"flat grass", picture(0xff6cbf3au), false, "1 colours"},
        {"two halves", picture(0xff202020u, [](int x, int, uint32_t& p) { if (x < kWidth / 2) p = 0xfff0f0f0u; }), false,
         "colours"},
        // Noise across the edge of a colour cut still counts as one colour.
        {"grass with noise and a small picture",
         picture(0xff6c7f3au,
                 [](int x, int y, uint32_t& p) {
                     // Adds 0 to 4 to each channel alike. Green starts at 0x7f, so a step of 1
                     // takes it over 0x80, and no channel overflows into its neighbour.
                     p += uint32_t((x * 7 + y * 13) % 5) * 0x010101u;
                     rainbowFrom(0.1, x, y, p);
                 }),
         false, "one colour covers"},
        {"text-sized marks on black",
         picture(0xff000000u, [](int x, int y, uint32_t& p) { if (x % 40 == 0) p = 0xff000000u | uint32_t(y * 0x9e3779b1u) >> 8; }),
         false, "one colour covers"},
        {"three quarters grass, the rest drawn", picture(0xff6cbf3au, [](int x, int y, uint32_t& p) { rainbowFrom(0.25, x, y, p); }),
         true, ""},
        {"drawn all over", picture(0xff000000u, [](int x, int y, uint32_t& p) { rainbowFrom(1, x, y, p); }), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why = undrawnReason(measureVariety(c.pixels));
        EXPECT_EQ(why.empty(), c.drawn) << why;
        // A drawn case expects the empty text, which is found in any string, so this check passes
        // there by itself.
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    // A picture without pixels has to count as undrawn too.
    EXPECT_FALSE(undrawnReason(measureVariety(StraightPixels{})).empty());
}
