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

}  // namespace kolvaro::blend
