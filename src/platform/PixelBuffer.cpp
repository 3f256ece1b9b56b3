#include "platform/PixelBuffer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/Blend.h"

namespace kolvaro {

namespace {

// Pictures are large and come and go with the screens: each is mapped from the system
// by itself, so that a freed one goes back at once instead of staying in the heap,
// which glibc would otherwise do for any size up to the largest picture freed so far.
[[maybe_unused]] const bool kPicturesMapped = [] {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    return true;
}();

}  // namespace

// Storage has a border of one pixel on each side, zeroed like the rest: 4 x 3 pixels take 6 x 5 =
// 30 values. Bilinear sampling reads into the border, so it must stay transparent. Negative sizes
// count as zero.
PixelBuffer::PixelBuffer(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), stride_(width_ + 2),
      data_(static_cast<size_t>(width_ + 2) * static_cast<size_t>(height_ + 2), 0u) {}

void PixelBuffer::fill(uint32_t premultiplied) {
    for (int y = 0; y < height_; ++y) std::fill_n(row(y), width_, premultiplied);
    changed();
}

uint64_t PixelBuffer::newVersion() {
    // One counter serves all buffers, so a number is not handed out twice, even to different
    // buffers or threads.
    static std::atomic<uint64_t> next{0};
    return ++next;
}

// Without this after a rewrite of the pixels, spans() would go on returning runs found in the old
// ones.
void PixelBuffer::changed() {
    spansKnown_ = false;
    version_ = newVersion();
}

// Maps alpha to 0..256 rather than 0..255 so that full alpha is exactly 256 and a shift by 8 loses
// nothing: 0.5 gives 128. An alpha under about 0.0019 rounds to 0.
uint32_t alphaWeight(double alpha) { return static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 256)); }

const std::vector<PixelBuffer::RowSpan>& PixelBuffer::measureSpans() const {
    spans_.assign(static_cast<size_t>(height_), RowSpan{});
    for (int y = 0; y < height_; ++y) {
        const uint32_t* p = row(y);
        RowSpan& span = spans_[static_cast<size_t>(y)];
        int b = 0, e = width_;
        while (b < e && p[b] == 0) ++b;
        while (e > b && p[e - 1] == 0) --e;
        span.begin = b;
        span.end = e;
        auto longestRun = [&](auto inRun, int& runBegin, int& runEnd) {
            for (int x = b; x < e;) {
                if (!inRun(p[x])) {
                    ++x;
                    continue;
                }
                int run = x;
                while (x < e && inRun(p[x])) ++x;
                if (x - run > runEnd - runBegin) {
                    runBegin = run;
                    runEnd = x;
                }
            }
        };
        longestRun([](uint32_t px) { return (px >> 24) == 255; }, span.opaqueBegin, span.opaqueEnd);
        longestRun([](uint32_t px) { return px == 0; }, span.holeBegin, span.holeEnd);
    }
    spansKnown_ = true;
    return spans_;
}

uint32_t PixelBuffer::straight(int x, int y) const {
    uint32_t p = at(x, y), a = p >> 24;
    if (a == 0) return 0;
    if (a == 255) return p;
    // Divides by alpha with rounding: a = 128, c = 64 gives (16320 + 64) / 128 = 128. The cap
    // catches a colour larger than its alpha.
    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
}

void PixelBuffer::loadStraight(const void* pixels, int pitch) {
    for (int y = 0; y < height_; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + y * pitch);
        uint32_t* out = row(y);
        for (int x = 0; x < width_; ++x) {
            uint32_t p = in[x], a = p >> 24;
            // The 127 rounds to nearest: c = 128 at a = 128 gives 16511 / 255 = 64, which
            // straight() turns back into 128.
            auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
            out[x] = a == 255 ? p : (a << 24) | (pm((p >> 16) & 0xff) << 16) | (pm((p >> 8) & 0xff) << 8) | pm(p & 0xff);
        }
    }
    changed();
}

void PixelBuffer::loadPremultiplied(const void* pixels, int pitch) {
    for (int y = 0; y < height_; ++y)
        std::memcpy(row(y), static_cast<const uint8_t*>(pixels) + y * pitch, static_cast<size_t>(width_) * 4);
    changed();
}

void PixelBuffer::storeStraight(void* pixels, int pitch) const {
    for (int y = 0; y < height_; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < width_; ++x) out[x] = straight(x, y);
    }
}

namespace {

using blend::over;
using blend::scale;

}  // namespace

bool isWholePixelShift(const Matrix& m) {
    return std::fabs(m.a - 1) < 1e-9 && std::fabs(m.d - 1) < 1e-9 && std::fabs(m.b) < 1e-9 && std::fabs(m.c) < 1e-9 &&
           std::fabs(m.tx - std::round(m.tx)) < 1e-6 && std::fabs(m.ty - std::round(m.ty)) < 1e-6;
}

PixelBuffer PixelBuffer::withAlpha(double alpha) const {
    PixelBuffer out(width_, height_);
    uint32_t k = alphaWeight(alpha);
    for (int y = 0; y < height_; ++y) {
        const uint32_t* in = row(y);
        uint32_t* o = out.row(y);
        for (int x = 0; x < width_; ++x) o[x] = k == 256 ? in[x] : scale(in[x], k);
    }
    out.changed();
    return out;
}

bool coversOpaquely(const PixelBuffer& source, const Matrix& m, double alpha, int targetWidth, int targetHeight) {
    // A false means not proven: scaled or rotated pictures are refused without a look at their
    // pixels.
    if (alpha < 1 || source.empty() || !isWholePixelShift(m)) return false;
    int ox = static_cast<int>(std::lround(m.tx)), oy = static_cast<int>(std::lround(m.ty));
    if (oy > 0 || oy + source.height() < targetHeight) return false;
    const auto& spans = source.spans();
    for (int y = 0; y < targetHeight; ++y) {
        // Target row y shows source row y - oy; its longest opaque run has to reach from column 0
        // to targetWidth.
        const PixelBuffer::RowSpan& span = spans[static_cast<size_t>(y - oy)];
        if (span.opaqueBegin + ox > 0 || span.opaqueEnd + ox < targetWidth) return false;
    }
    return true;
}

namespace {

// How many of `count` positions start + i * step (16.16) lie at or past `limit`
// once clamped to [-65536, maxX]: those positions come first when step < 0, last otherwise.
int atOrPast(int64_t start, int64_t step, int count, int64_t limit, int64_t maxX) {
    if (limit <= -65536) return count;
    if (limit > maxX) return 0;
    if (step == 0) return start >= limit ? count : 0;
    if (step > 0) {
        const int64_t before = limit <= start ? 0 : (limit - start + step - 1) / step;  // positions short of it
        return count - int(std::min<int64_t>(before, count));
    }
    return start < limit ? 0 : int(std::min<int64_t>((start - limit) / -step + 1, count));
}

// The columns that two source rows hold anything in, [begin, end), and the
// columns [holeBegin, holeEnd) clear in both inside them.
struct HeldColumns {
    int begin, end, holeBegin, holeEnd;
};
HeldColumns heldColumns(const std::vector<PixelBuffer::RowSpan>& spans, int row, int width) {
    HeldColumns held{width, 0, 0, width};
    for (int r : {row, row + 1}) {
        if (r < 0 || r >= static_cast<int>(spans.size())) continue;
        const PixelBuffer::RowSpan& span = spans[static_cast<size_t>(r)];
        if (span.begin >= span.end) continue;  // clear throughout
        held.begin = std::min(held.begin, span.begin);
        held.end = std::max(held.end, span.end);
        held.holeBegin = std::max(held.holeBegin, span.holeBegin);
        held.holeEnd = std::min(held.holeEnd, span.holeEnd);
    }
    return held;
}

// Draws the samples of a row that sample the same two source rows throughout,
// less those whose four taps all lie outside the columns the rows hold or in
// their clear middle (a vignette's): those change no pixel.
void sampleHeld(uint32_t* dst, int count, const blend::SampleStep& step, const HeldColumns& held) {
    const bool forward = step.dfx >= 0;
    // The samples whose clamped position lies in [from, to) (16.16), as [first, end).
    auto between = [&](int64_t from, int64_t to) {
        const int a = atOrPast(step.fx, step.dfx, count, from, step.maxX), z = atOrPast(step.fx, step.dfx, count, to, step.maxX);
        return forward ? std::pair{count - a, count - z} : std::pair{z, a};
    };
    // A tap reaches a held column from column begin - 1 on; both taps lie in the hole up to its last column but one.
    const auto [first, end] = between(int64_t(held.begin - 1) << 16, int64_t(held.end) << 16);
    auto [holeFirst, holeEnd] = held.holeBegin + 1 < held.holeEnd
                                    ? between(int64_t(held.holeBegin) << 16, int64_t(held.holeEnd - 1) << 16)
                                    : std::pair{end, end};
    holeFirst = std::clamp(holeFirst, first, end);
    holeEnd = std::clamp(holeEnd, holeFirst, end);
    for (auto [from, to] : {std::pair{first, holeFirst}, std::pair{holeEnd, end}}) {
        if (from >= to) continue;
        blend::SampleStep part = step;
        part.fx += step.dfx * from;
        blend::sampleRow(dst + from, to - from, part);
    }
}

// The bilinear path: each target row's samples that may touch the picture,
// drawn by the row routine.
void resample(PixelBuffer& target, const PixelBuffer& source, const Matrix& m, uint32_t k, int y0, int y1, int bx0,
              int bx1) {
    Matrix inv = m.inverted();
    if (inv.a == 0 && inv.b == 0 && inv.c == 0 && inv.d == 0) return;  // degenerate: nothing to draw
    const int sw = source.width(), sh = source.height();
    const bool axisAligned = std::fabs(inv.b) < 1e-12 && std::fabs(inv.c) < 1e-12;
    const auto& spans = source.spans();
    const double fixedPoint = 65536.0;
    blend::SampleStep step{source.row(0), source.stride(), 0, 0,
                           static_cast<int64_t>(inv.a * fixedPoint), static_cast<int64_t>(inv.b * fixedPoint),
                           static_cast<int32_t>(std::min<int64_t>((int64_t(sw) << 16) - 1, INT32_MAX)),
                           static_cast<int32_t>(std::min<int64_t>((int64_t(sh) << 16) - 1, INT32_MAX)), k};
    // Samples whose 2 x 2 footprint touches the picture: from -1 to the size (the border is transparent).
    const double lo = -1.0, hiX = sw, hiY = sh;
    for (int y = y0; y < y1; ++y) {
        // Source position of the centre of target pixel (x, y), minus half a pixel for bilinear taps.
        double cy = y + 0.5;
        double sx0 = inv.a * (bx0 + 0.5) + inv.c * cy + inv.tx - 0.5;
        double sy0 = inv.b * (bx0 + 0.5) + inv.d * cy + inv.ty - 0.5;
        // Narrow the span to the x where the sample lies inside [lo, hi) on both axes.
        double t0 = 0, t1 = bx1 - bx0;
        auto clip = [&](double s0, double ds, double hi) {
            if (std::fabs(ds) < 1e-12) {
                if (s0 < lo || s0 >= hi) t1 = -1;
                return;
            }
            double ta = (lo - s0) / ds, tb = (hi - s0) / ds;
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, std::ceil(ta));
            t1 = std::min(t1, std::ceil(tb));
        };
        clip(sx0, inv.a, hiX);
        clip(sy0, inv.b, hiY);
        const int floorRow = static_cast<int>(std::floor(sy0));
        HeldColumns held{};
        if (axisAligned && t0 < t1) {
            // Only the columns where the two source rows this row samples hold anything.
            held = heldColumns(spans, floorRow, sw);
            if (held.begin >= held.end) continue;
            clip(sx0 - (held.begin - 1), inv.a, held.end - (held.begin - 1));
        }
        if (t0 >= t1) continue;
        const int count = static_cast<int>(t1 - t0);
        step.fx = static_cast<int64_t>((sx0 + inv.a * t0) * fixedPoint);
        step.fy = static_cast<int64_t>((sy0 + inv.b * t0) * fixedPoint);
        uint32_t* dst = target.row(y) + bx0 + static_cast<int>(t0);
        if (step.dfy != 0) {
            blend::sampleRow(dst, count, step);
            continue;
        }
        const int row = static_cast<int>(std::clamp<int64_t>(step.fy, -65536, step.maxY) >> 16);
        sampleHeld(dst, count, step, axisAligned && row == floorRow ? held : heldColumns(spans, row, sw));
    }
}

}  // namespace

void composite(PixelBuffer& target, const PixelBuffer& source, const Matrix& m, double alpha, int rowBegin,
               int rowEnd, int columnBegin, int columnEnd) {
    if (source.empty() || target.empty() || alpha <= 0) return;
    uint32_t k = alphaWeight(alpha);
    int sw = source.width(), sh = source.height();
    Rect box = m.applyToRect({0, 0, double(sw), double(sh)});
    int y0 = std::max({rowBegin, 0, static_cast<int>(std::floor(box.y))});
    int y1 = std::min({rowEnd, target.height(), static_cast<int>(std::ceil(box.bottom()))});
    int bx0 = std::max({columnBegin, 0, static_cast<int>(std::floor(box.x))});
    int bx1 = std::min({columnEnd, target.width(), static_cast<int>(std::ceil(box.right()))});
    if (y0 >= y1 || bx0 >= bx1) return;

    // An exact integer translation: rows copied, only their non-transparent
    // pixels blended, opaque runs at full alpha copied as they are.
    if (isWholePixelShift(m)) {
        int ox = static_cast<int>(std::lround(m.tx)), oy = static_cast<int>(std::lround(m.ty));
        const auto& spans = source.spans();
        // The box of a shift a hair off whole pixels reaches a row past the picture's.
        for (int y = std::max(y0, oy); y < std::min(y1, oy + sh); ++y) {
            const PixelBuffer::RowSpan& span = spans[static_cast<size_t>(y - oy)];
            int xs = std::max(bx0, span.begin + ox), xe = std::min(bx1, span.end + ox);
            if (xs >= xe) continue;
            const uint32_t* src = source.row(y - oy) - ox;
            uint32_t* dst = target.row(y);
            int cs = xe, ce = xe;  // the part copied as it is
            if (k == 256) {
                cs = std::clamp(span.opaqueBegin + ox, xs, xe);
                ce = std::clamp(span.opaqueEnd + ox, cs, xe);
                if (ce - cs < 8) cs = ce = xe;  // short runs are not worth the split
            }
            auto blend = [&](int from, int to) {
                if (from < to) blend::overRow(dst, src, from, to, k);
            };
            if (ce > cs) {
                blend(xs, cs);
                std::memcpy(dst + cs, src + cs, static_cast<size_t>(ce - cs) * 4);
                blend(ce, xe);
            } else {
                // Around the row's transparent hole.
                int hs = std::clamp(span.holeBegin + ox, xs, xe), he = std::clamp(span.holeEnd + ox, hs, xe);
                blend(xs, hs);
                blend(he, xe);
            }
        }
        return;
    }

    resample(target, source, m, k, y0, y1, bx0, bx1);
}

namespace {

// Share of the pixel [i, i + 1) that [lo, hi) covers, out of 256.
uint32_t coverage(int i, double lo, double hi) {
    // Pixel 3 against a range of 3.25 to 10 is covered by 0.75, which gives 192.
    double c = std::min(hi, double(i + 1)) - std::max(lo, double(i));
    return c <= 0 ? 0 : c >= 1 ? 256 : static_cast<uint32_t>(std::lround(c * 256));
}

bool axisAligned(const Matrix& m) { return std::fabs(m.b) < 1e-12 && std::fabs(m.c) < 1e-12; }

}  // namespace

TouchedPixels touchedPixels(const PixelBuffer& target, const Matrix& m, int rowBegin, int rowEnd, int columnBegin,
                            int columnEnd) {
    TouchedPixels t;
    t.box = m.applyToRect({0, 0, 1, 1});
    t.y0 = std::max({rowBegin, 0, static_cast<int>(std::floor(t.box.y))});
    t.y1 = std::min({rowEnd, target.height(), static_cast<int>(std::ceil(t.box.bottom()))});
    t.x0 = std::max({columnBegin, 0, static_cast<int>(std::floor(t.box.x))});
    t.x1 = std::min({columnEnd, target.width(), static_cast<int>(std::ceil(t.box.right()))});
    return t;
}

void fillSolid(PixelBuffer& target, uint32_t color, const Matrix& m, double alpha, int rowBegin, int rowEnd,
               int columnBegin, int columnEnd) {
    uint32_t k = alphaWeight(alpha);
    if (target.empty() || k == 0 || color == 0) return;
    const TouchedPixels touched = touchedPixels(target, m, rowBegin, rowEnd, columnBegin, columnEnd);
    if (touched.empty()) return;
    const Rect box = touched.box;
    const int x0 = touched.x0, x1 = touched.x1, y0 = touched.y0, y1 = touched.y1;
    const uint32_t full = k == 256 ? color : scale(color, k);
    if (axisAligned(m)) {
        // Columns the square covers whole; the ones at its edges are covered in part.
        const int inner0 = std::clamp(static_cast<int>(std::ceil(box.x)), x0, x1);
        const int inner1 = std::clamp(static_cast<int>(std::floor(box.right())), inner0, x1);
        for (int y = y0; y < y1; ++y) {
            uint32_t ky = coverage(y, box.y, box.bottom());
            if (ky == 0) continue;
            uint32_t* dst = target.row(y);
            const uint32_t rowColor = ky == 256 ? full : scale(full, ky);
            auto edge = [&](int from, int to) {
                for (int x = from; x < to; ++x) {
                    uint32_t kk = coverage(x, box.x, box.right()) * ky >> 8;
                    if (kk) dst[x] = over(dst[x], kk == 256 ? full : scale(full, kk));
                }
            };
            edge(x0, inner0);
            blend::overColorRow(dst, rowColor, inner0, inner1);
            edge(inner1, x1);
        }
        return;
    }
    Matrix inv = m.inverted();
    if (inv.a == 0 && inv.b == 0 && inv.c == 0 && inv.d == 0) return;
    for (int y = y0; y < y1; ++y) {
        uint32_t* dst = target.row(y);
        for (int x = x0; x < x1; ++x) {
            Point u = inv.apply({x + 0.5, y + 0.5});
            if (u.x >= 0 && u.x < 1 && u.y >= 0 && u.y < 1) dst[x] = over(dst[x], full);
        }
    }
}

bool solidCovers(uint32_t color, const Matrix& m, double alpha, int targetWidth, int targetHeight) {
    // A rotated square is refused because its bounding box reaches beyond the shape itself.
    if (alpha < 1 || (color >> 24) != 255 || !axisAligned(m)) return false;
    Rect box = m.applyToRect({0, 0, 1, 1});
    return box.x <= 0 && box.y <= 0 && box.right() >= targetWidth && box.bottom() >= targetHeight;
}

}  // namespace kolvaro
