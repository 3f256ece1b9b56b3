/*
 * Turns a large picture into ready-made screen tiles that can be copied at whole pixels, and keeps
 * them from frame to frame. A lookup finds or creates an entry keyed by picture version, alpha
 * weight and the matrix without its whole-pixel shift, then makes the tiles that show and hands
 * out pointers to them. Once those pointers have been used, endFrame closes the frame: it drops
 * what the frame did not use and advances the counter that marks use.
 */
#include "platform/PreparedTiles.h"

#include <algorithm>
#include <cmath>

namespace kolvaro {

namespace {
// A picture spread over more tiles than this is drawn as it is.
constexpr int kMaxTiles = 1 << 14;

// Floors instead of truncating, so pixel -1 falls in tile -1 and not in tile 0.
int tileOf(double pixel) { return static_cast<int>(std::floor(pixel / PreparedTiles::kTile)); }
}  // namespace

bool PreparedTiles::tiles(const PixelBuffer& pixels, const Matrix& m, double alpha, int width, int height,
                          std::vector<Placed>& out) {
    const bool shift = isWholePixelShift(m);
    if (pixels.empty() || (shift && alphaWeight(alpha) == 256)) return false;  // drawn as it is already
    const Rect sourceBox{0, 0, double(pixels.width()), double(pixels.height())};
    const Rect box = m.applyToRect(sourceBox);
    if (box.width * box.height < kMinPixels) return false;
    // The whole shift stays out of the key, so a picture scrolled by whole pixels finds its old
    // tiles: tx = -10.25 splits into -11 and 0.75.
    const double wholeX = std::floor(m.tx), wholeY = std::floor(m.ty);
    Matrix fractional = m;
    fractional.tx -= wholeX;
    fractional.ty -= wholeY;
    auto millionths = [](double v) { return static_cast<int64_t>(std::llround(v * 1e6)); };
    const Key key{pixels.version(), alphaWeight(alpha),
                  {millionths(fractional.a), millionths(fractional.b), millionths(fractional.c),
                   millionths(fractional.d), millionths(fractional.tx), millionths(fractional.ty)}};
    auto [it, added] = entries_.try_emplace(key);
    Entry& entry = it->second;
    // The picture's place relative to its whole-pixel shift, in tiles.
    const Rect local = fractional.applyToRect(sourceBox);
    if (added) {
        // Tiles lie on the screen's grid of tiles while the picture stays where it is first drawn.
        auto onGrid = [](double whole) { return static_cast<int>(((-static_cast<int64_t>(whole)) % kTile + kTile) % kTile); };
        // For wholeX = 70 this gives 58, and 70 + 58 = 128 is a multiple of 64.
        entry.gridX = onGrid(wholeX);
        entry.gridY = onGrid(wholeY);
        entry.column0 = tileOf(std::floor(local.x) - entry.gridX);
        entry.row0 = tileOf(std::floor(local.y) - entry.gridY);
        entry.columns = tileOf(std::ceil(local.right()) - 1 - entry.gridX) - entry.column0 + 1;
        entry.rows = tileOf(std::ceil(local.bottom()) - 1 - entry.gridY) - entry.row0 + 1;
    }
    entry.lastFrame = frame_;
    // The first lookup of a resampled picture only leaves its entry behind; a later lookup that
    // still finds it makes the tiles.
    if ((!shift && added) || int64_t(entry.columns) * entry.rows > kMaxTiles) return false;
    if (entry.tiles.empty()) entry.tiles.resize(size_t(entry.columns) * size_t(entry.rows));
    // The tiles on the screen.
    const double left = wholeX + entry.gridX, top = wholeY + entry.gridY;  // where tile (0, 0) stands
    // Narrows the picture's tiles to those from the one holding screen column 0 to the one holding
    // column width - 1.
    const int column0 = std::max(entry.column0, tileOf(-left));
    const int column1 = std::min(entry.column0 + entry.columns, tileOf(width - left - 1) + 1);
    const int row0 = std::max(entry.row0, tileOf(-top));
    const int row1 = std::min(entry.row0 + entry.rows, tileOf(height - top - 1) + 1);
    for (int row = row0; row < row1; ++row)
        for (int column = column0; column < column1; ++column) {
            Tile& tile = entry.tiles[size_t(row - entry.row0) * size_t(entry.columns) + size_t(column - entry.column0)];
            if (tile.lastFrame == 0)
                make(tile, pixels, fractional, alpha, entry.gridX + column * kTile, entry.gridY + row * kTile);
            tile.lastFrame = frame_;
            // The pointer holds until endFrame: map entries do not move, and a tile list is sized
            // only once.
            if (!tile.pixels.empty())
                out.push_back({&tile.pixels, int(left) + column * kTile, int(top) + row * kTile});
        }
    return true;
}

void PreparedTiles::make(Tile& tile, const PixelBuffer& pixels, const Matrix& fractional, double alpha, int left,
                         int top) {
    tile.pixels = PixelBuffer(kTile, kTile);
    composite(tile.pixels, pixels, Matrix::translation(-left, -top) * fractional, alpha, 0, kTile);
    tile.pixels.changed();
    const auto& spans = tile.pixels.spans();
    // The caller still marks a clear tile as made, so it holds no pixels yet is not composited
    // again while in use.
    if (std::all_of(spans.begin(), spans.end(), [](const PixelBuffer::RowSpan& s) { return s.begin == s.end; }))
        tile.pixels = PixelBuffer();
}

void PreparedTiles::endFrame() {
    std::erase_if(entries_, [&](const auto& entry) { return entry.second.lastFrame != frame_; });
    // Back at lastFrame 0, a tile that left the screen is made anew when it returns.
    for (auto& [key, entry] : entries_)
        for (Tile& tile : entry.tiles)
            if (tile.lastFrame != 0 && tile.lastFrame != frame_) tile = Tile{};
    ++frame_;
}

size_t PreparedTiles::heldPixels() const {
    size_t held = 0;
    for (const auto& [key, entry] : entries_)
        for (const Tile& tile : entry.tiles) held += size_t(tile.pixels.width()) * size_t(tile.pixels.height());
    return held;
}

}  // namespace kolvaro
