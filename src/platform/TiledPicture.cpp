/*
 * Renders content into square tiles at a fixed device scale, to be drawn again later. Composer
 * finds the tiles that the content reaches in the view, draws the content one band at a time at
 * art scale, resamples each band into tiles and keeps those that hold something. Tile positions
 * count from the whole pixel of the view's origin and phase_ holds the fraction left over;
 * renderContent and pixel need both to find a tile's place. compose runs the bands in one go,
 * while a caller with its own Composer can take them one by one.
 */
#include "platform/TiledPicture.h"

#include <algorithm>
#include <cmath>

#include "platform/Renderer.h"

namespace kolvaro {

namespace {
// Tile rows composed at once: the art-scale band is this many rows of tiles tall.
constexpr int kBandRows = 1;
// Node units the band reaches past its tiles, so filtering at their edges reads what lies beyond.
constexpr double kMargin = 2;

// Rounds down rather than towards zero, so pixel -1 falls in tile -1 and not in tile 0.
int tileOf(double pixel) { return static_cast<int>(std::floor(pixel / TiledPicture::kTile)); }

bool holdsNothing(const PixelBuffer& pixels) {
    const auto& spans = pixels.spans();
    return std::all_of(spans.begin(), spans.end(), [](const PixelBuffer::RowSpan& s) { return s.begin == s.end; });
}
}  // namespace

TiledPicture::Composer::Composer(Renderer& renderer, const Rect& content, const View& view, DrawBand draw)
    : renderer_(renderer), view_(view), draw_(std::move(draw)), whole_{std::floor(view.origin.x), std::floor(view.origin.y)} {
    const double s = view.scale, art = renderer.artScale();
    picture_->scale_ = s;
    // An origin at 10.3 gives whole_ 10 and phase_ 0.3.
    picture_->phase_ = {view.origin.x - whole_.x, view.origin.y - whole_.y};

    // The screen's tiles that the content reaches within the view.
    auto device = [&](double unit, double origin) { return origin + s * unit; };
    const double x0 = std::max<double>(view.x0, std::floor(device(content.x, view.origin.x)));
    const double x1 = std::min<double>(view.x1, std::ceil(device(content.right(), view.origin.x)));
    const double y0 = std::max<double>(view.y0, std::floor(device(content.y, view.origin.y)));
    const double y1 = std::min<double>(view.y1, std::ceil(device(content.bottom(), view.origin.y)));
    if (x0 >= x1 || y0 >= y1) return;
    column0_ = tileOf(x0);
    // x1 is exclusive, so the last pixel is x1 - 1: if tiles were 100 pixels wide, an x1 of 200
    // would give a column1_ of 2, not 3.
    column1_ = tileOf(x1 - 1) + 1;
    nextRow_ = tileOf(y0);
    row1_ = tileOf(y1 - 1) + 1;
    const Rect area{(column0_ * kTile - view.origin.x) / s, (nextRow_ * kTile - view.origin.y) / s,
                    (column1_ - column0_) * kTile / s, (row1_ - nextRow_) * kTile / s};
    // Whole tiles can reach past the content, so the bounds are cut back to it.
    picture_->bounds_ = area.intersected(content);
    // Band edges fall on whole art pixels of the content, so the band's pixels are
    // those a whole picture of the content would hold.
    left_ = std::floor((area.x - kMargin) * art) / art;
    band_ = renderer.createBitmap(std::ceil(area.right() + kMargin - left_) + 1,
                                  std::ceil(kBandRows * kTile / s + 2 * kMargin) + 1);
}

bool TiledPicture::Composer::composeBand() {
    if (done()) return false;
    const double s = view_.scale, art = renderer_.artScale();
    const double top = std::floor(((nextRow_ * kTile - view_.origin.y) / s - kMargin) * art) / art;
    // One bitmap serves every band, so the pixels of the band before must go first.
    band_->pixels().fill(0);
    draw_(*band_, Matrix::translation(-left_, -top));
    band_->pixels().changed();
    // Band pixels -> device pixels from the origin's whole pixel.
    const Matrix bandToDevice =
        Matrix::translation(view_.origin.x + s * left_ - whole_.x, view_.origin.y + s * top - whole_.y) *
        Matrix::scaling(s / art, s / art);
    // nextRow_ advances here, so the next call starts on the row after this band.
    for (const int end = std::min(row1_, nextRow_ + kBandRows); nextRow_ < end; ++nextRow_)
        for (int column = column0_; column < column1_; ++column) {
            Tile tile{column * kTile - int(whole_.x), nextRow_ * kTile - int(whole_.y), PixelBuffer(kTile, kTile)};
            composite(tile.pixels, band_->pixels(), Matrix::translation(-tile.x, -tile.y) * bandToDevice, 1.0, 0, kTile);
            tile.pixels.changed();
            // An empty tile is not kept; pixel() answers 0 where no tile lies.
            if (!holdsNothing(tile.pixels)) picture_->tiles_.push_back(std::move(tile));
        }
    if (done()) band_.reset();
    return true;
}

std::shared_ptr<TiledPicture> TiledPicture::compose(Renderer& renderer, const Rect& content, const View& view,
                                                    const DrawBand& draw) {
    Composer composer(renderer, content, view, draw);
    while (composer.composeBand()) {
    }
    return composer.picture();
}

uint32_t TiledPicture::pixel(double x, double y) const {
    // Samples at the middle of the unit: phase 0.3, scale 2 and x 5 give 0.3 + 2 * 5.5 = 11.3, so
    // pixel 11.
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
    // Tiles are placed on whole pixels only at the scale they were made for, neither turned nor
    // mirrored. With phase 0.3 and a tx of 50.9, the whole pixel they count from is 50.6 rounded,
    // 51.
    const bool atScale = std::fabs(m.a - scale_) < tolerance && std::fabs(m.d - scale_) < tolerance &&
                         std::fabs(m.b) < tolerance && std::fabs(m.c) < tolerance;
    if (atScale) {
        // The origin's pixel that keeps the made phase: copies, whatever the origin's fraction now.
        const double wholeX = std::round(m.tx - phase_.x), wholeY = std::round(m.ty - phase_.y);
        for (const Tile& tile : tiles_)
            renderer.drawPixelsAt(tile.pixels, Matrix::translation(wholeX + tile.x, wholeY + tile.y), alpha);
        return;
    }
    // Read from the right: take off the phase, divide by the scale to get back to node units, then
    // apply the current matrix.
    const Matrix deviceToTarget =
        m * Matrix::scaling(1 / scale_, 1 / scale_) * Matrix::translation(-phase_.x, -phase_.y);
    for (const Tile& tile : tiles_)
        renderer.drawPixelsAt(tile.pixels, deviceToTarget * Matrix::translation(tile.x, tile.y), alpha);
}

}  // namespace kolvaro
