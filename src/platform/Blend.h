// Premultiplied pixel arithmetic shared by the drawing routines.
#pragma once

#include <cstdint>

namespace kolvaro::blend {

// Scales the four channels of a premultiplied pixel by k / 256.
inline uint32_t scale(uint32_t p, uint32_t k) {
    uint32_t rb = ((p & 0x00ff00ffu) * k >> 8) & 0x00ff00ffu;
    uint32_t ag = (((p >> 8) & 0x00ff00ffu) * k) & 0xff00ff00u;
    return rb | ag;
}

// Premultiplied "over": src + dst * (1 - srcA). What lands on an opaque pixel
// stays opaque (the fixed-point weight would leave its alpha at 254), so that
// flattened pictures are known to hide what lies under them.
inline uint32_t over(uint32_t dst, uint32_t src) {
    uint32_t a = src >> 24;
    if (a == 255) return src;
    if (a == 0) return dst;
    uint32_t out = src + scale(dst, 256 - a - (a >> 7));
    return dst >= 0xff000000u ? out | 0xff000000u : out;
}

// Bilinear sample at 16.16 fixed-point source coordinates (pixel centres at +0.5)
// of a picture whose rows lie `stride` pixels apart, with a transparent border
// around it: each channel is the sum of the four taps' channels times their
// weights, over 256.
inline uint32_t sample(const uint32_t* base, int stride, int32_t fx, int32_t fy) {
    const uint32_t* p = base + (fy >> 16) * stride + (fx >> 16);
    uint32_t p00 = p[0], p10 = p[1], p01 = p[stride], p11 = p[stride + 1];
    if ((p00 | p10 | p01 | p11) == 0) return 0;
    // Weights out of 256; they sum to exactly 256, so opaque stays opaque.
    uint32_t wx = (static_cast<uint32_t>(fx) >> 8) & 0xff, wy = (static_cast<uint32_t>(fy) >> 8) & 0xff;
    uint32_t w00 = (256 - wx) * (256 - wy) >> 8, w10 = wx * (256 - wy) >> 8, w01 = (256 - wx) * wy >> 8;
    uint32_t w11 = 256 - w00 - w10 - w01;
    // A channel's four products sum to at most 255 * 256: sixteen bits hold it.
    uint32_t rb = (p00 & 0x00ff00ffu) * w00 + (p10 & 0x00ff00ffu) * w10 + (p01 & 0x00ff00ffu) * w01 +
                  (p11 & 0x00ff00ffu) * w11;
    uint32_t ag = ((p00 >> 8) & 0x00ff00ffu) * w00 + ((p10 >> 8) & 0x00ff00ffu) * w10 +
                  ((p01 >> 8) & 0x00ff00ffu) * w01 + ((p11 >> 8) & 0x00ff00ffu) * w11;
    return ((rb >> 8) & 0x00ff00ffu) | (ag & 0xff00ff00u);
}

// dst[x] = over(dst[x], src[x] scaled by k / 256) for x in [from, to); fully
// transparent source pixels leave dst as it is.
void overRow(uint32_t* dst, const uint32_t* src, int from, int to, uint32_t k);

// dst[x] = over(dst[x], color) for x in [from, to): a run of one colour.
void overColorRow(uint32_t* dst, uint32_t color, int from, int to);

// A row of bilinear samples stepping through a picture: sample i lies at
// (fx + i * dfx, fy + i * dfy), 16.16 fixed point, each coordinate clamped to
// [-65536, maxX] and [-65536, maxY] (the picture's border guards the taps).
struct SampleStep {
    const uint32_t* base;  // the picture's pixel (0, 0)
    int stride;
    int64_t fx, fy, dfx, dfy;
    int32_t maxX, maxY;
    uint32_t k;  // global alpha, out of 256
};
// dst[i] = over(dst[i], sample i scaled by k / 256) for i in [0, count).
void sampleRow(uint32_t* dst, int count, const SampleStep& step);

// The instructions the row routines use. Each gives the same pixels; the widest
// the processor runs is chosen at start.
enum class Path { plain, sse2, avx2 };
bool runs(Path path);
Path path();
// For tests that compare the paths; no other thread may draw meanwhile.
void usePath(Path path);

}  // namespace kolvaro::blend
