#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/Geometry.h"
#include "platform/PixelBuffer.h"

namespace kolvaro {

// Large pictures drawn the same way frame after frame (the level's layers and
// vignette, the map's backgrounds), resampled once at their alpha into tiles of
// screen pixels, then drawn by whole-pixel copies. Only the tiles that show are
// made; a tile that holds nothing is neither kept nor drawn, so a picture that is
// mostly clear (a vignette) costs only its border.
class PreparedTiles {
public:
    static constexpr int kTile = 64;  // screen pixels a side
    // Translucent or resampled pictures this large are prepared (a map button, a bar of the level's top).
    static constexpr int kMinPixels = 128 * 128;

    struct Placed {
        const PixelBuffer* pixels;  // a tile, its spans measured
        int x, y;                   // its top left corner on the screen
    };
    // The tiles that draw `pixels` through `m` (source pixels -> screen pixels) at
    // `alpha` on a screen of `width` x `height`, appended to `out`; false when the
    // picture is drawn as it is. A picture drawn at whole pixels is prepared at once
    // (its alpha applied); any other from its second frame running, so a picture
    // whose scale is tweened is never prepared.
    bool tiles(const PixelBuffer& pixels, const Matrix& m, double alpha, int width, int height, std::vector<Placed>& out);
    // Forgets the tiles and pictures no frame drew since the last call.
    void endFrame();
    // Pixels held by the tiles (for tests and benchmarks).
    size_t heldPixels() const;

private:
    struct Key {
        uint64_t version;
        uint32_t alpha;
        std::array<int64_t, 6> matrix;  // the linear part and the fractional shift, in millionths
        auto operator<=>(const Key&) const = default;
    };
    struct Tile {
        PixelBuffer pixels;  // empty: the tile holds nothing
        uint64_t lastFrame = 0;
    };
    struct Entry {
        int gridX = 0, gridY = 0;  // where the tiles' grid starts, relative to the whole-pixel shift
        int column0 = 0, row0 = 0, columns = 0, rows = 0;  // the tiles the picture touches
        std::vector<Tile> tiles;                           // row after row; lastFrame 0: not made
        uint64_t lastFrame = 0;
    };
    // A tile whose top left corner lies at (left, top) relative to the whole-pixel shift.
    void make(Tile& tile, const PixelBuffer& pixels, const Matrix& fractional, double alpha, int left, int top);
    std::map<Key, Entry> entries_;
    uint64_t frame_ = 1;
};

}  // namespace kolvaro
