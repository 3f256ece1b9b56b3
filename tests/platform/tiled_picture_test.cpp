// Still pictures made once at the screen's pixels: drawn, their tiles show what the
// plain path shows (the content composed whole at art scale, then filtered onto the
// screen once), at any scale and at a fractional origin, and pieces that abut leave no seam.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/BitmapData.h"
#include "platform/DisplayObject.h"
#include "platform/Renderer.h"
#include "platform/TiledPicture.h"

using namespace kolvaro;

namespace {

constexpr int kWidth = 420, kHeight = 300;

// A picture of w x h design units at `scale` whose pixels `paint(x, y)` gives (premultiplied).
template <typename Paint>
std::shared_ptr<Bitmap> picture(int w, int h, double scale, Paint paint) {
    auto data = std::make_shared<BitmapData>(w, h, scale);
    for (int y = 0; y < data->pixelHeight(); ++y)
        for (int x = 0; x < data->pixelWidth(); ++x) data->pixels().row(y)[x] = paint(x, y);
    data->pixels().changed();
    return make<Bitmap>(data);
}

// Ground blocks of two colours, a translucent shadow and a clear corner: what a map's pictures hold.
DisplayObject::Ptr content() {
    auto root = make<DisplayObject>();
    root->addChild(picture(300, 200, 1.0, [](int x, int y) {
        if (x > 260 && y > 170) return 0u;
        if (x > 200 && y < 40) return 0x5a000000u;
        return (x / 37 + y / 23) % 3 == 0 ? 0xff808080u : 0xff3a7a2au;
    }));
    return root;
}

// The content composed whole at the renderer's art scale, then filtered once onto a
// black screen with its corner at device point `origin`, `scale` device pixels a unit.
StraightPixels plain(Renderer& renderer, DisplayObject& node, const Rect& area, double scale, Point origin) {
    auto whole = renderer.createBitmap(area.width, area.height);
    renderer.drawNode(*whole, node, Matrix::translation(-area.x, -area.y));
    whole->pixels().spans();
    PixelBuffer screen(kWidth, kHeight);
    screen.fill(0xff000000u);
    const double art = renderer.artScale();
    composite(screen, whole->pixels(),
              Matrix::translation(origin.x + scale * area.x, origin.y + scale * area.y) * Matrix::scaling(scale / art, scale / art),
              1.0, 0, kHeight);
    return Renderer::readPixels(screen);
}

// The picture on the screen, drawn at the scale and origin it was made for.
StraightPixels drawn(Renderer& renderer, const std::shared_ptr<TiledPicture>& tiled, double scale, Point origin) {
    auto stage = make<DisplayObject>();
    stage->x = origin.x;
    stage->y = origin.y;
    stage->scaleX = stage->scaleY = scale;
    stage->addChild(tiled);
    renderer.renderFrame(*stage, 0x000000);
    return renderer.readScreen();
}

// Channels may differ by a rounding step (the band's filtering starts from another
// pixel than the whole picture's); a tile left out or misplaced differs by far more.
int differing(const StraightPixels& a, const StraightPixels& b, std::string* first) {
    int wrong = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int shift : {0, 8, 16, 24})
                if (std::abs(int(a.at(x, y) >> shift & 0xff) - int(b.at(x, y) >> shift & 0xff)) > 2) {
                    if (wrong++ == 0) *first = std::to_string(x) + "," + std::to_string(y);
                    break;
                }
    return wrong;
}

TiledPicture::View view(double scale, Point origin) { return {scale, origin, 0, 0, kWidth, kHeight}; }

}  // namespace

TEST(TiledPicture, DrawsWhatThePlainCompositionDraws) {
    struct Case {
        const char* what;
        double artScale, scale;
        Point origin;
    } cases[] = {
        {"a device pixel a unit", 1, 1, {-10, -12}},
        {"a phone: art at 2, the screen at 1.6875", 2, 1.6875, {-60, -45}},
        {"the origin between pixels", 2, 1.6875, {-60.25, -44.5}},
        {"shrunk", 2, 0.84375, {13.7, 21.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto renderer = Renderer::createHeadless(kWidth, kHeight, c.artScale);
        DisplayObject::Ptr node = content();
        const Rect area{0, 0, 300, 200};
        auto tiled = TiledPicture::compose(*renderer, area, view(c.scale, c.origin),
                                           [&](BitmapData& band, const Matrix& toBand) { renderer->drawNode(band, *node, toBand); });
        std::string first;
        EXPECT_EQ(differing(drawn(*renderer, tiled, c.scale, c.origin), plain(*renderer, *node, area, c.scale, c.origin), &first), 0)
            << "first at " << first;
        // Tiles that hold nothing are not kept: the clear corner and the screen beyond the picture.
        const int across = (kWidth + TiledPicture::kTile - 1) / TiledPicture::kTile;
        const int down = (kHeight + TiledPicture::kTile - 1) / TiledPicture::kTile;
        EXPECT_LT(tiled->tiles().size(), size_t(across * down));
        for (const TiledPicture::Tile& tile : tiled->tiles()) {
            EXPECT_EQ((tile.x + static_cast<int>(std::floor(c.origin.x))) % TiledPicture::kTile, 0) << "on the screen's grid";
            EXPECT_EQ(tile.pixels.width(), TiledPicture::kTile);
        }
        EXPECT_EQ(renderer->preparedPixels(), 0u) << "drawn by copies, nothing resampled each frame";
    }
}

// The picture moved by a fraction of a pixel (a shake rounds the level's place to whole
// device pixels, the rest need not stand on one): its tiles are still copied, at the
// place nearest the one they were made for.
TEST(TiledPicture, AnOriginOffItsPhaseStillCopies) {
    auto renderer = Renderer::createHeadless(kWidth, kHeight, 2);
    DisplayObject::Ptr node = content();
    const Point made{-60.25, -44.5}, shaken{-53, -50};
    auto tiled = TiledPicture::compose(*renderer, {0, 0, 300, 200}, view(1.6875, made),
                                       [&](BitmapData& band, const Matrix& toBand) { renderer->drawNode(band, *node, toBand); });
    const StraightPixels atRest = drawn(*renderer, tiled, 1.6875, made);
    const StraightPixels moved = drawn(*renderer, tiled, 1.6875, shaken);
    // (-53, -50) is 7.25 and -5.5 from the rest: the tiles stand 7 and -6 whole pixels from where they stood.
    int wrong = 0;
    for (int y = 10; y < kHeight - 10; ++y)
        for (int x = 10; x < kWidth - 10; ++x) wrong += moved.at(x, y) != atRest.at(x - 7, y + 6);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(renderer->preparedPixels(), 0u);
}

// Opaque cells of 48 units side by side, their joins at half device pixels: the picture
// shows their colour everywhere inside, with no lighter line where two cells meet, while
// drawing the same cells one by one at the screen's scale leaves such lines. So at every
// scale the art is rasterised at for a phone.
TEST(TiledPicture, CellsMeetWithoutASeam) {
    constexpr uint32_t kColour = 0xff3a7a2au;
    for (double art : {2.0, 1.75, 1.5}) {
        SCOPED_TRACE("art at " + std::to_string(art));
        auto renderer = Renderer::createHeadless(kWidth, kHeight, art);
        auto cells = make<DisplayObject>();
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 5; ++column) {
                auto cell = picture(48, 48, art, [](int, int) { return kColour; });
                cell->x = 48 * column;
                cell->y = 48 * row;
                cells->addChild(cell);
            }
        const double scale = 1.6875;
        const Point origin{4.5, 3.25};
        auto tiled = TiledPicture::compose(*renderer, {0, 0, 240, 144}, view(scale, origin),
                                           [&](BitmapData& band, const Matrix& toBand) { renderer->drawNode(band, *cells, toBand); });
        const StraightPixels screen = drawn(*renderer, tiled, scale, origin);
        auto seams = [&](const StraightPixels& pixels) {
            int off = 0;
            for (int y = 6; y < int(origin.y + 144 * scale) - 2; ++y)
                for (int x = 7; x < int(origin.x + 240 * scale) - 2; ++x) off += pixels.at(x, y) != kColour;
            return off;
        };
        EXPECT_EQ(seams(screen), 0);

        auto direct = make<DisplayObject>();
        direct->x = origin.x;
        direct->y = origin.y;
        direct->scaleX = direct->scaleY = scale;
        direct->addChild(cells);
        renderer->renderFrame(*direct, 0x000000);
        EXPECT_GT(seams(renderer->readScreen()), 0) << "the cells drawn one by one show their joins";
    }
}
