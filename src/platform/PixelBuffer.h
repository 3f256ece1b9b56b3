#pragma once

#include <cstdint>
#include <vector>

#include "platform/Geometry.h"

namespace kolvaro {

// A picture in memory: premultiplied ARGB (0xAARRGGBB), with a one-pixel
// transparent border around it so that filtered sampling needs no edge checks.
class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    uint32_t* row(int y) { return data_.data() + (y + 1) * stride_ + 1; }
    const uint32_t* row(int y) const { return data_.data() + (y + 1) * stride_ + 1; }
    int stride() const { return stride_; }
    uint32_t at(int x, int y) const { return row(y)[x]; }
    void fill(uint32_t premultiplied);
    // Straight-alpha ARGB of one pixel.
    uint32_t straight(int x, int y) const;

    // Fills from straight-alpha or premultiplied ARGB rows.
    void loadStraight(const void* pixels, int pitch);
    void loadPremultiplied(const void* pixels, int pitch);
    // Writes straight-alpha ARGB rows (for PNG files and readback).
    void storeStraight(void* pixels, int pitch) const;

    // What each row holds, so drawing can skip what changes no pixel: its
    // non-transparent pixels lie in [begin, end), [opaqueBegin, opaqueEnd) is its
    // longest run of opaque pixels and [holeBegin, holeEnd) its longest run of
    // transparent ones inside [begin, end) (empty runs: begin == end).
    struct RowSpan {
        int begin = 0, end = 0;
        int opaqueBegin = 0, opaqueEnd = 0;
        int holeBegin = 0, holeEnd = 0;
    };
    // Measured on first use after a change; whoever writes pixels through row()
    // calls changed(). Not for use while other threads draw from this picture.
    const std::vector<RowSpan>& spans() const { return spansKnown_ ? spans_ : measureSpans(); }
    void changed();
    // Differs between pictures and after every change (copies share it).
    uint64_t version() const { return version_; }
    // A copy with every pixel scaled by the alpha, as drawing at that alpha does.
    PixelBuffer withAlpha(double alpha) const;

private:
    int width_ = 0, height_ = 0, stride_ = 0;
    std::vector<uint32_t> data_;
    mutable std::vector<RowSpan> spans_;
    mutable bool spansKnown_ = false;
    uint64_t version_ = newVersion();
    static uint64_t newVersion();
    const std::vector<RowSpan>& measureSpans() const;
};

// Whether a matrix only moves by whole pixels.
bool isWholePixelShift(const Matrix& m);
// The fixed-point alpha (out of 256) drawing uses for an alpha in [0, 1].
uint32_t alphaWeight(double alpha);

// Draws `source` into `target` through `sourceToTarget` (source pixel space to
// target pixel space) with a global alpha, premultiplied "over" blending and
// bilinear filtering; an integer translation copies pixels exactly.
// Only target rows in [rowBegin, rowEnd) and columns in [columnBegin, columnEnd)
// are touched (a clip). The source's spans() must be known (measured) before
// threads draw from it.
constexpr int kAllColumns = 1 << 30;
void composite(PixelBuffer& target, const PixelBuffer& source, const Matrix& sourceToTarget, double alpha,
               int rowBegin, int rowEnd, int columnBegin = 0, int columnEnd = kAllColumns);

// The target pixels the unit square mapped by `unitToTarget` touches, within rows
// [rowBegin, rowEnd) and columns [columnBegin, columnEnd): columns [x0, x1), rows [y0, y1);
// `box` is the mapped square's extent.
struct TouchedPixels {
    Rect box;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool empty() const { return y0 >= y1 || x0 >= x1; }
};
TouchedPixels touchedPixels(const PixelBuffer& target, const Matrix& unitToTarget, int rowBegin, int rowEnd,
                            int columnBegin = 0, int columnEnd = kAllColumns);

// Fills the unit square mapped by `unitToTarget` with one premultiplied colour at a
// global alpha. Edges that fall inside a pixel of an axis-aligned square cover it
// in proportion; a turned square fills the pixels whose centres it holds.
// Only target rows in [rowBegin, rowEnd) and columns in [columnBegin, columnEnd) are touched.
void fillSolid(PixelBuffer& target, uint32_t color, const Matrix& unitToTarget, double alpha, int rowBegin,
               int rowEnd, int columnBegin = 0, int columnEnd = kAllColumns);
// Whether such a fill covers every pixel of a target of the given size opaquely.
bool solidCovers(uint32_t color, const Matrix& unitToTarget, double alpha, int targetWidth, int targetHeight);

// Whether drawing `source` through the matrix at the alpha covers every pixel of
// a target of the given size with opaque pixels (what lies under it cannot show).
bool coversOpaquely(const PixelBuffer& source, const Matrix& sourceToTarget, double alpha, int targetWidth,
                    int targetHeight);

}  // namespace kolvaro
