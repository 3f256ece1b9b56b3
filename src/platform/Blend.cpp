#include "platform/Blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kolvaro::blend {

#if defined(__SSE2__)
namespace {

// Each 16-bit channel of two pixels times its 16-bit weight, over 256.
inline __m128i scaled(__m128i channels, __m128i weights) {
    return _mm_srli_epi16(_mm_mullo_epi16(channels, weights), 8);
}

// The four pixels' alphas spread over their channels, two pixels to a register.
inline __m128i alphas(__m128i channels) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(channels, 0xff), 0xff); }

}  // namespace
#endif

void overRow(uint32_t* dst, const uint32_t* src, int from, int to, uint32_t k) {
    int x = from;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256), global = _mm_set1_epi16(static_cast<int16_t>(k));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; x + 4 <= to; x += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) continue;
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        if (k != 256) {
            slo = scaled(slo, global);
            shi = scaled(shi, global);
        }
        // dst * (256 - a - a / 128) / 256 + src, as over() weighs it.
        __m128i alo = alphas(slo), ahi = alphas(shi);
        __m128i wlo = _mm_sub_epi16(_mm_sub_epi16(full, alo), _mm_srli_epi16(alo, 7));
        __m128i whi = _mm_sub_epi16(_mm_sub_epi16(full, ahi), _mm_srli_epi16(ahi, 7));
        __m128i under = _mm_packus_epi16(scaled(_mm_unpacklo_epi8(d, zero), wlo), scaled(_mm_unpackhi_epi8(d, zero), whi));
        __m128i out = _mm_add_epi32(_mm_packus_epi16(slo, shi), under);
        // What lands on an opaque pixel stays opaque.
        __m128i wasOpaque = _mm_cmpeq_epi32(_mm_and_si128(d, opaque), opaque);
        out = _mm_or_si128(out, _mm_and_si128(wasOpaque, opaque));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), out);
    }
#endif
    for (; x < to; ++x) {
        uint32_t s = src[x];
        if (!s) continue;
        if (k != 256) s = scale(s, k);
        dst[x] = over(dst[x], s);
    }
}

void overColorRow(uint32_t* dst, uint32_t color, int from, int to) {
    const uint32_t a = color >> 24;
    if (a == 0 || from >= to) return;
    if (a == 255) {
        for (int x = from; x < to; ++x) dst[x] = color;
        return;
    }
    int x = from;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), src = _mm_set1_epi32(static_cast<int>(color));
    const __m128i weight = _mm_set1_epi16(static_cast<int16_t>(256 - a - (a >> 7)));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; x + 4 <= to; x += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        __m128i under = _mm_packus_epi16(scaled(_mm_unpacklo_epi8(d, zero), weight), scaled(_mm_unpackhi_epi8(d, zero), weight));
        __m128i out = _mm_add_epi32(src, under);
        __m128i wasOpaque = _mm_cmpeq_epi32(_mm_and_si128(d, opaque), opaque);
        out = _mm_or_si128(out, _mm_and_si128(wasOpaque, opaque));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), out);
    }
#endif
    for (; x < to; ++x) dst[x] = over(dst[x], color);
}

}  // namespace kolvaro::blend
