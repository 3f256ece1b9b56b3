// Large, mostly clear pictures are kept as the parts that hold something: the parts
// hold every visible pixel, lie apart, and drawn one by one show the whole picture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ArtFolder.h"
#include "platform/ArtLibrary.h"
#include "platform/PictureParts.h"
#include "platform/Renderer.h"

using namespace kolvaro;

namespace {

// A clear picture of w x h with opaque discs of radius r at the centres, their edges soft.
PixelBuffer discs(int w, int h, double r, const std::vector<Point>& centres) {
    PixelBuffer p(w, h);
    p.fill(0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (Point c : centres) {
                double edge = r - std::hypot(x + 0.5 - c.x, y + 0.5 - c.y);
                if (edge <= 0) continue;
                uint32_t a = edge >= 1 ? 255 : uint32_t(edge * 255);
                p.row(y)[x] = a << 24 | (a * 3 / 4) << 16 | (a / 2) << 8 | a / 4;
            }
    p.changed();
    return p;
}

bool inside(const PixelRect& r, int x, int y) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

// A part grown by a pixel on every side meets no other part.
bool apart(const PixelRect& a, const PixelRect& b) {
    return a.x + a.width + 1 <= b.x || b.x + b.width + 1 <= a.x || a.y + a.height + 1 <= b.y || b.y + b.height + 1 <= a.y;
}

PixelBuffer copyOf(const PixelBuffer& whole, const PixelRect& r) {
    PixelBuffer part(r.width, r.height);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) part.row(y)[x] = whole.at(r.x + x, r.y + y);
    part.changed();
    return part;
}

const std::vector<Point> kScattered = {{60, 50}, {300, 70}, {520, 60}, {90, 330}, {420, 300}, {560, 340}, {250, 200}};

}  // namespace

TEST(PictureParts, PartsHoldEveryVisiblePixelAndLieApart) {
    struct Case {
        const char* what;
        PixelBuffer pixels;
        bool cut;
    } cases[] = {
        {"discs scattered over a large clear picture", discs(620, 400, 30, kScattered), true},
        {"a road across the picture and discs apart from it",
         [] {
             PixelBuffer p = discs(620, 400, 25, {{100, 40}, {500, 360}});
             for (int y = 180; y < 230; ++y)
                 for (int x = 0; x < 620; ++x) p.row(y)[x] = 0xffc8b090u;
             p.changed();
             return p;
         }(),
         true},
        {"discs nearer than a few pixels stay one part", discs(620, 400, 150, {{160, 200}, {462, 200}}), false},
        {"a small picture stays whole", discs(200, 200, 10, {{20, 20}, {180, 180}}), false},
        {"an opaque panel stays whole",
         [] {
             PixelBuffer p(400, 300);
             p.fill(0xff2060a0u);
             return p;
         }(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PixelRect> parts = visibleParts(c.pixels);
        const PixelRect whole{0, 0, c.pixels.width(), c.pixels.height()};
        if (!c.cut) {
            EXPECT_EQ(parts, std::vector<PixelRect>{whole});
            continue;
        }
        ASSERT_GT(parts.size(), 1u);
        long kept = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            kept += long(parts[i].width) * parts[i].height;
            for (size_t j = i + 1; j < parts.size(); ++j) EXPECT_TRUE(apart(parts[i], parts[j])) << i << " and " << j;
        }
        EXPECT_LT(kept, long(whole.width) * whole.height / 2);
        int lost = 0;
        for (int y = 0; y < whole.height; ++y)
            for (int x = 0; x < whole.width; ++x)
                if (c.pixels.at(x, y) >> 24)
                    lost += std::none_of(parts.begin(), parts.end(), [&](const PixelRect& r) { return inside(r, x, y); });
        EXPECT_EQ(lost, 0);
    }
}

// At the scales art is drawn at on phones (art at 2 or 1.75 on a screen at 1.6875),
// at a device pixel a unit and enlarged, at whole and fractional places: the parts
// leave the pixels the whole picture leaves. Channels may differ by a rounding step
// (a part's samples start from its own corner); a part left out or misplaced
// differs by far more.
TEST(PictureParts, DrawnOneByOneTheyShowTheWholePicture) {
    const PixelBuffer whole = discs(620, 400, 30, kScattered);
    const std::vector<PixelRect> parts = visibleParts(whole);
    ASSERT_GT(parts.size(), 1u);
    struct Case {
        double scale, x, y, alpha;
    } cases[] = {{1, 13, 7, 1}, {1.6875 / 2, 20.25, 3.5, 1}, {1.6875 / 1.75, -4.5, 11.75, 0.6}, {1.5, -100.3, -60.6, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale));
        PixelBuffer once(700, 500), byParts(700, 500);
        for (PixelBuffer* screen : {&once, &byParts})
            for (int y = 0; y < 500; ++y)
                for (int x = 0; x < 700; ++x) screen->row(y)[x] = 0xff000000u | uint32_t(x * 7 % 256) << 8 | uint32_t(y % 256);
        const Matrix m = Matrix::translation(c.x, c.y) * Matrix::scaling(c.scale, c.scale);
        composite(once, whole, m, c.alpha, 0, 500);
        for (const PixelRect& r : parts) {
            PixelBuffer part = copyOf(whole, r);
            part.spans();
            composite(byParts, part, m * Matrix::translation(r.x, r.y), c.alpha, 0, 500);
        }
        int differ = 0;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 700; ++x)
                for (int shift : {0, 8, 16, 24}) {
                    int d = std::abs(int(once.at(x, y) >> shift & 0xff) - int(byParts.at(x, y) >> shift & 0xff));
                    differ += d > 2;
                }
        EXPECT_EQ(differ, 0);
    }
}

// A symbol whose one piece is mostly clear loads as several pictures holding fewer
// pixels, and measures as the piece does.
TEST(PictureParts, AMostlyClearPieceLoadsInParts) {
    ArtFolder folder;
    std::string circles;
    for (Point c : kScattered)
        circles += "<circle cx='" + std::to_string(c.x) + "' cy='" + std::to_string(c.y) + "' r='30' fill='#2a7a3a'/>";
    folder.write("Meadow", circles);
    ArtLibrary art(folder.dir, 1.0);
    ClipPtr meadow = art.create("Meadow");
    std::vector<const ItemDef*> pictures;
    for (const ItemDef& item : art.symbol("Meadow")->frames.at(0).items)
        if (item.image) pictures.push_back(&item);
    ASSERT_GT(pictures.size(), 1u);
    long pixels = 0;
    for (const ItemDef* p : pictures) pixels += long(p->image->pixelWidth()) * p->image->pixelHeight();
    EXPECT_LT(pixels, 590L * 350 / 2);
    const Rect b = meadow->localBounds();
    EXPECT_NEAR(b.x, 30, 0.01);
    EXPECT_NEAR(b.y, 20, 0.01);
    EXPECT_NEAR(b.right(), 590, 0.01);
    EXPECT_NEAR(b.bottom(), 370, 0.01);
    // Each part stands where its pixels stood: the discs' centres are drawn, the space between them is not.
    auto renderer = Renderer::createHeadless(640, 420, 1.0);
    renderer->renderFrame(*meadow, 0x000000);
    const StraightPixels screen = renderer->readScreen();
    for (Point c : kScattered) {
        EXPECT_EQ(screen.at(int(c.x), int(c.y)), 0xff2a7a3au) << c.x << "," << c.y;
        EXPECT_EQ(screen.at(int(c.x) + 33, int(c.y)), 0xff000000u) << c.x << "," << c.y;
    }
    art.clearCache();
}
