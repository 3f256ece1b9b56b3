// The row routines of Blend.h, one set for each instruction path; Blend.cpp
// chooses among them.
#pragma once

#include "platform/Blend.h"

#if defined(__GNUC__) && defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define KOLVARO_BLEND_X86 1
#endif

namespace kolvaro::blend {

#define KOLVARO_BLEND_ROWS                                                                \
    void overRow(uint32_t* dst, const uint32_t* src, int from, int to, uint32_t k);      \
    void overColorRow(uint32_t* dst, uint32_t color, int from, int to);                  \
    void sampleRow(uint32_t* dst, int count, const SampleStep& step);

namespace plain {
KOLVARO_BLEND_ROWS
}
#if defined(__SSE2__)
namespace sse2 {
KOLVARO_BLEND_ROWS
}
#endif
#if defined(KOLVARO_BLEND_X86)
namespace avx2 {
KOLVARO_BLEND_ROWS
}
#endif

#undef KOLVARO_BLEND_ROWS

}  // namespace kolvaro::blend
