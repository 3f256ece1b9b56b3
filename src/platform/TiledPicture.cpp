#include "platform/TiledPicture.h"

#include <algorithm>
#include <cmath>

#include "platform/Renderer.h"

namespace kolvaro {

namespace {
// Tile rows composed at once: the art-scale band is this many rows of tiles tall.
constexpr int kBandRows = 2;
// Node units the band reaches past its tiles, so filtering at their edges reads what lies beyond.
constexpr double kMargin = 2;

int tileOf(double pixel) { return static_cast<int>(std::floor(pixel / TiledPicture::kTile)); }

bool holdsNothing(const PixelBuffer& pixels) {
    const auto& spans = pixels.spans();
    return std::all_of(spans.begin(), spans.end(), [](const PixelBuffer::RowSpan& s) { return s.begin == s.end; });
}
}  // namespace

std::shared_ptr<TiledPicture> TiledPicture::compose(Renderer& renderer, const Rect& content, const View& view,
                                                    const DrawBand& draw) {
    auto picture = std::make_shared<TiledPicture>();
    const double s = view.scale, art = renderer.artScale();
    const Point whole{std::floor(view.origin.x), std::floor(view.origin.y)};
    picture->scale_ = s;
    picture->phase_ = {view.origin.x - whole.x, view.origin.y - whole.y};

    // The screen's tiles that the content reaches within the view.
    auto device = [&](double unit, double origin) { return origin + s * unit; };
    const double x0 = std::max<double>(view.x0, std::floor(device(content.x, view.origin.x)));
    const double x1 = std::min<double>(view.x1, std::ceil(device(content.right(), view.origin.x)));
    const double y0 = std::max<double>(view.y0, std::floor(device(content.y, view.origin.y)));
    const double y1 = std::min<double>(view.y1, std::ceil(device(content.bottom(), view.origin.y)));
    if (x0 >= x1 || y0 >= y1) return picture;
    const int column0 = tileOf(x0), column1 = tileOf(x1 - 1) + 1, row0 = tileOf(y0), row1 = tileOf(y1 - 1) + 1;
    auto unitX = [&](double pixel) { return (pixel - view.origin.x) / s; };
    auto unitY = [&](double pixel) { return (pixel - view.origin.y) / s; };
    const Rect area{unitX(column0 * kTile), unitY(row0 * kTile), (column1 - column0) * kTile / s, (row1 - row0) * kTile / s};
    picture->bounds_ = area.intersected(content);

    // Band edges fall on whole art pixels of the content, so the band's pixels are
    // those a whole picture of the content would hold.
    auto onArtPixels = [&](double unit) { return std::floor(unit * art) / art; };
    const double left = onArtPixels(area.x - kMargin);
    BitmapDataPtr band = renderer.createBitmap(std::ceil(area.right() + kMargin - left) + 1,
                                               std::ceil(kBandRows * kTile / s + 2 * kMargin) + 1);
    for (int bandRow = row0; bandRow < row1; bandRow += kBandRows) {
        const double top = onArtPixels(unitY(bandRow * kTile) - kMargin);
        band->pixels().fill(0);
        draw(*band, Matrix::translation(-left, -top));
        band->pixels().changed();
        // Band pixels -> device pixels from the origin's whole pixel.
        const Matrix bandToDevice = Matrix::translation(view.origin.x + s * left - whole.x, view.origin.y + s * top - whole.y) *
                                    Matrix::scaling(s / art, s / art);
        for (int row = bandRow; row < std::min(row1, bandRow + kBandRows); ++row)
            for (int column = column0; column < column1; ++column) {
                Tile tile{column * kTile - int(whole.x), row * kTile - int(whole.y), PixelBuffer(kTile, kTile)};
                composite(tile.pixels, band->pixels(), Matrix::translation(-tile.x, -tile.y) * bandToDevice, 1.0, 0, kTile);
                tile.pixels.changed();
                if (!holdsNothing(tile.pixels)) picture->tiles_.push_back(std::move(tile));
            }
    }
    return picture;
}

uint32_t TiledPicture::pixel(double x, double y) const {
    const int px = static_cast<int>(std::floor(phase_.x + scale_ * (x + 0.5)));
    const int py = static_cast<int>(std::floor(phase_.y + scale_ * (y + 0.5)));
    for (const Tile& tile : tiles_)
        if (px >= tile.x && px < tile.x + kTile && py >= tile.y && py < tile.y + kTile)
            return tile.pixels.straight(px - tile.x, py - tile.y);
    return 0;
}

size_t TiledPicture::heldPixels() const { return tiles_.size() * size_t(kTile) * size_t(kTile); }

void TiledPicture::renderContent(Renderer& renderer, const Matrix& world, double alpha) {
    const Matrix m = renderer.toTarget(world);
    const double tolerance = 1e-9 * scale_;
    const bool atScale = std::fabs(m.a - scale_) < tolerance && std::fabs(m.d - scale_) < tolerance &&
                         std::fabs(m.b) < tolerance && std::fabs(m.c) < tolerance;
    if (atScale) {
        // The origin's pixel that keeps the made phase: copies, whatever the origin's fraction now.
        const double wholeX = std::round(m.tx - phase_.x), wholeY = std::round(m.ty - phase_.y);
        for (const Tile& tile : tiles_)
            renderer.drawPixelsAt(tile.pixels, Matrix::translation(wholeX + tile.x, wholeY + tile.y), alpha);
        return;
    }
    const Matrix deviceToTarget =
        m * Matrix::scaling(1 / scale_, 1 / scale_) * Matrix::translation(-phase_.x, -phase_.y);
    for (const Tile& tile : tiles_)
        renderer.drawPixelsAt(tile.pixels, deviceToTarget * Matrix::translation(tile.x, tile.y), alpha);
}

}  // namespace kolvaro
