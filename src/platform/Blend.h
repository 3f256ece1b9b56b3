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

// dst[x] = over(dst[x], src[x] scaled by k / 256) for x in [from, to), four
// pixels at a time where the processor has SSE2; fully transparent source
// pixels leave dst as it is either way.
void overRow(uint32_t* dst, const uint32_t* src, int from, int to, uint32_t k);

// dst[x] = over(dst[x], color) for x in [from, to): a run of one colour, four
// pixels at a time where the processor has SSE2.
void overColorRow(uint32_t* dst, uint32_t color, int from, int to);

}  // namespace kolvaro::blend
