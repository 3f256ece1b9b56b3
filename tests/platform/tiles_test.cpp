// Large pictures drawn as tiles of screen pixels, tiles that hold nothing left out,
// and drawing hidden under opaque layers skipped: the screen shows what the plain
// path (each layer composited whole, in order) shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/BitmapData.h"
#include "platform/DisplayObject.h"
#include "platform/Renderer.h"
#include "platform/Shape.h"

using namespace kolvaro;

namespace {

constexpr int kWidth = 400, kHeight = 300;

// A picture of w x h pixels whose pixels `paint(x, y)` gives (premultiplied).
template <typename Paint>
DisplayObject::Ptr picture(int w, int h, Paint paint) {
    auto data = std::make_shared<BitmapData>(w, h, 1.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) data->pixels().row(y)[x] = paint(x, y);
    data->pixels().changed();
    return make<Bitmap>(data);
}

uint32_t grey(uint32_t a, uint32_t v) { return a << 24 | (v * a / 255) << 16 | (v * a / 510) << 8 | (v * a / 765); }

// The level's layers: an opaque ground with roads of another colour, a building
// layer of opaque blocks and translucent shadows on clear ground, and a vignette
// clear in its middle; cars between them.
struct Scene {
    DisplayObject::Ptr root = make<DisplayObject>();
    DisplayObject::Ptr ground, buildings, vignette;
    Scene(double scale, double x, double y) {
        root->addChild(Shape::solid(0xff102030u, {0, 0, double(kWidth), double(kHeight)}));
        ground = picture(420, 320, [](int px, int py) { return (px / 40 + py / 30) % 4 == 0 ? 0xff808080u : 0xff3a7a2au; });
        buildings = picture(420, 320, [](int px, int py) {
            if ((px / 70) % 2 == 1 && (py / 50) % 2 == 1) return 0xffc04020u;                 // a roof
            if ((px / 70) % 2 == 1 && (py / 50) % 2 == 0 && py % 50 > 40) return grey(90, 20);  // its shadow
            return 0u;
        });
        vignette = picture(110, 80, [](int px, int py) {
            const double dx = (px + 0.5 - 55) / 55, dy = (py + 0.5 - 40) / 40, d = dx * dx + dy * dy;
            return d < 0.8 ? 0u : grey(static_cast<uint32_t>(std::min(255.0, (d - 0.8) * 600)), 40);
        });
        for (auto* layer : {&ground, &buildings}) {
            (*layer)->x = x;
            (*layer)->y = y;
            (*layer)->scaleX = (*layer)->scaleY = scale;
        }
        auto car = Shape::solid(0xff2040e0u, {0, 0, 30, 16});
        car->x = 150.5;
        car->y = 120.25;
        root->addChild(ground);
        root->addChild(car);
        root->addChild(buildings);
        vignette->x = -20;
        vignette->y = -15;
        vignette->scaleX = vignette->scaleY = 4.2;
        vignette->alpha = 0.375;
        root->addChild(vignette);
    }
};

// The screen after a few frames (the tiles are made from the second frame), and the
// same tree drawn the plain way into a picture of the screen's size.
struct Drawn {
    StraightPixels screen, plain;
};
Drawn draw(Renderer& renderer, DisplayObject& root, int frames = 3) {
    for (int i = 0; i < frames; ++i) renderer.renderFrame(root, 0x000000);
    auto plain = renderer.createBitmap(kWidth, kHeight);
    renderer.drawNode(*plain, root, Matrix{});
    return {renderer.readScreen(), Renderer::readPixels(plain->pixels())};
}

// Tiles resample from another first column than the whole picture does, so a channel
// may differ by a rounding step; a tile left out or a row wrongly hidden differs by far more.
void expectSame(const StraightPixels& screen, const StraightPixels& plain) {
    ASSERT_EQ(screen.width, plain.width);
    ASSERT_EQ(screen.height, plain.height);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
            const uint32_t a = screen.at(x, y), b = plain.at(x, y);
            for (int shift : {0, 8, 16, 24})
                if (std::abs(int(a >> shift & 0xff) - int(b >> shift & 0xff)) > 2) {
                    if (wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y);
                    break;
                }
        }
    EXPECT_EQ(wrong, 0) << "first at " << first;
}

}  // namespace

TEST(Tiles, LayersDrawnAsTilesShowWhatThePlainPathShows) {
    struct Case {
        const char* what;
        double scale, x, y;
        int threads;
    };
    const Case cases[] = {
        {"whole pixels", 1, -10, -10, 1},
        {"resampled, as on a phone", 0.84375, 3.3, -7.6, 1},
        {"resampled, four bands", 0.84375, 3.3, -7.6, 4},
        {"enlarged, off the tile grid", 1.6875, -91.25, -40.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto renderer = Renderer::createHeadless(kWidth, kHeight, 1.0);
        renderer->setBandThreads(c.threads);
        Scene scene(c.scale, c.x, c.y);
        Drawn drawn = draw(*renderer, *scene.root);
        expectSame(drawn.screen, drawn.plain);
        // The layers move by whole pixels (a shake): the tiles are drawn where they now are.
        for (auto* layer : {&scene.ground, &scene.buildings}) (*layer)->x += 37;
        drawn = draw(*renderer, *scene.root, 1);
        expectSame(drawn.screen, drawn.plain);
    }
}

// What the plain path draws under an opaque layer never shows: the screen keeps
// showing the top layer there, and a layer that only partly covers leaves the rest.
TEST(Tiles, OnlyOpaqueDrawingHidesWhatLiesUnder) {
    auto renderer = Renderer::createHeadless(kWidth, kHeight, 1.0);
    auto root = make<DisplayObject>();
    auto under = Shape::solid(0xffff0000u, {0, 0, double(kWidth), double(kHeight)});
    root->addChild(under);
    // An opaque cover over the left half, a half-transparent one over the right.
    root->addChild(picture(kWidth / 2, kHeight, [](int, int) { return 0xff00ff00u; }));
    auto right = picture(kWidth / 2, kHeight, [](int, int) { return 0x80008000u; });
    right->x = kWidth / 2;
    root->addChild(right);
    Drawn drawn = draw(*renderer, *root);
    expectSame(drawn.screen, drawn.plain);
    EXPECT_EQ(drawn.screen.at(10, 10), 0xff00ff00u);
    EXPECT_GT(drawn.screen.at(kWidth - 10, 10) >> 16 & 0xff, 100u) << "the red under the translucent half shows";
}

// A vignette clear in its middle keeps and draws only the tiles of its border.
TEST(Tiles, AMostlyClearPictureKeepsOnlyItsBorder) {
    auto renderer = Renderer::createHeadless(kWidth, kHeight, 1.0);
    Scene scene(1, 0, 0);
    draw(*renderer, *scene.root);
    // 7 x 5 tiles cover the screen; at least the middle 3 x 2 are clear.
    const size_t tile = PreparedTiles::kTile * PreparedTiles::kTile;
    EXPECT_GT(renderer->preparedPixels(), 0u);
    EXPECT_LE(renderer->preparedPixels(), (7 * 5 - 3 * 2) * tile) << "the clear middle's tiles are kept";
}

// An opaque picture a hair off whole pixels hides what lies under it in the rows it
// covers, and only in those: reading its rows stops at its edges, also where the
// rounded-out box begins or ends a band of rows one row beyond the picture.
TEST(Tiles, AnOpaquePictureAHairOffWholePixelsCoversItsOwnRows) {
    struct Case {
        double y;
        int height;
    } cases[] = {{17 - 1e-8, 40}, {16 + 1e-8, 47}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        auto renderer = Renderer::createHeadless(kWidth, kHeight, 1.0);
        auto root = make<DisplayObject>();
        root->addChild(Shape::solid(0xff102030u, {0, 0, double(kWidth), double(kHeight)}));
        auto block = picture(kWidth, c.height, [](int, int) { return 0xffc04020u; });
        block->y = c.y;
        root->addChild(block);
        renderer->renderFrame(*root, 0x000000);
        const StraightPixels screen = renderer->readScreen();
        const int top = static_cast<int>(std::lround(c.y)), bottom = top + c.height;
        for (int y : {top - 1, top, bottom - 1, bottom})
            EXPECT_EQ(screen.at(200, y), y >= top && y < bottom ? 0xffc04020u : 0xff102030u) << y;
    }
}
