// The row routines with AVX2, for processors that have it (chosen at run time,
// so that the rest of the program runs anywhere): eight pixels at a time, four
// bilinear samples at a time; the same pixels as the plain routines.
#include "platform/BlendPaths.h"

#if defined(KOLVARO_BLEND_X86)
#include <immintrin.h>

#include <cstdlib>

#define KOLVARO_AVX2 __attribute__((target("avx2")))

namespace kolvaro::blend::avx2 {

namespace {

// Each 16-bit channel times its 16-bit weight, over 256.
KOLVARO_AVX2 inline __m256i scaled(__m256i channels, __m256i weights) {
    return _mm256_srli_epi16(_mm256_mullo_epi16(channels, weights), 8);
}

// A source pixel of no alpha leaves what lies under it as it is, as over() does
// (whatever its colour channels hold); the others weigh what lies under them
// by 256 - a - a / 128. `source` holds 16-bit channels.
KOLVARO_AVX2 inline __m256i underWeights(__m256i& source) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(source, 0xff), 0xff);
    source = _mm256_andnot_si256(_mm256_cmpeq_epi16(a, _mm256_setzero_si256()), source);
    return _mm256_sub_epi16(_mm256_sub_epi16(_mm256_set1_epi16(256), a), _mm256_srli_epi16(a, 7));
}

// What lands on an opaque pixel stays opaque.
KOLVARO_AVX2 inline __m256i keepOpaque(__m256i out, __m256i dst) {
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    return _mm256_or_si256(out, _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_and_si256(dst, opaque), opaque), opaque));
}

KOLVARO_AVX2 inline __m128i keepOpaque(__m128i out, __m128i dst) {
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    return _mm_or_si128(out, _mm_and_si128(_mm_cmpeq_epi32(_mm_and_si128(dst, opaque), opaque), opaque));
}

// The two pixels from each of four places in a picture: places 0, 1 | 2, 3.
KOLVARO_AVX2 inline __m256i pairs(const uint32_t* base, __m128i at) {
    auto two = [base](int first, int second) {
        const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + first));
        return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(base + second)));
    };
    return _mm256_inserti128_si256(_mm256_castsi128_si256(two(_mm_cvtsi128_si32(at), _mm_extract_epi32(at, 1))),
                                   two(_mm_extract_epi32(at, 2), _mm_extract_epi32(at, 3)), 1);
}

// All ones in the lanes before `n` (of eight, or of four), zero in the others.
template <typename V>
KOLVARO_AVX2 inline V lanesBefore(int n) {
    if constexpr (sizeof(V) == 32)
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    else
        return _mm_cmpgt_epi32(_mm_set1_epi32(n), _mm_setr_epi32(0, 1, 2, 3));
}

// Whether every position a row of `count` samples steps through, and its step
// of four samples, fits 32-bit lanes with room to spare.
bool lanesHold(const SampleStep& step, int count) {
    constexpr int64_t kRoom = int64_t(1) << 30;
    auto holds = [&](int64_t start, int64_t delta) {
        return std::llabs(start) < kRoom && std::llabs(start + delta * (count - 1)) < kRoom && std::llabs(delta * 4) < kRoom;
    };
    return holds(step.fx, step.dfx) && holds(step.fy, step.dfy);
}

}  // namespace

namespace {

// Eight source pixels scaled by k / 256 "over" eight pixels.
KOLVARO_AVX2 inline __m256i overEight(__m256i s, __m256i d, uint32_t k) {
    const __m256i zero = _mm256_setzero_si256(), global = _mm256_set1_epi16(static_cast<int16_t>(k));
    __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
    if (k != 256) {
        slo = scaled(slo, global);
        shi = scaled(shi, global);
    }
    const __m256i wlo = underWeights(slo), whi = underWeights(shi);
    const __m256i under = _mm256_packus_epi16(scaled(_mm256_unpacklo_epi8(d, zero), wlo), scaled(_mm256_unpackhi_epi8(d, zero), whi));
    return keepOpaque(_mm256_add_epi32(_mm256_packus_epi16(slo, shi), under), d);
}

}  // namespace

KOLVARO_AVX2 void overRow(uint32_t* dst, const uint32_t* src, int from, int to, uint32_t k) {
    int x = from;
    for (; x + 8 <= to; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        if (_mm256_testz_si256(s, s)) continue;
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), overEight(s, d, k));
    }
    if (x >= to) return;
    // The row's last pixels, fewer than eight, under a mask.
    const __m256i mask = lanesBefore<__m256i>(to - x);
    const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + x), mask);
    if (_mm256_testz_si256(s, s)) return;
    const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + x), mask);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + x), mask, overEight(s, d, k));
}

KOLVARO_AVX2 void overColorRow(uint32_t* dst, uint32_t color, int from, int to) {
    const uint32_t a = color >> 24;
    if (a == 0 || a == 255 || from >= to) return sse2::overColorRow(dst, color, from, to);
    int x = from;
    const __m256i zero = _mm256_setzero_si256(), src = _mm256_set1_epi32(static_cast<int>(color));
    const __m256i weight = _mm256_set1_epi16(static_cast<int16_t>(256 - a - (a >> 7)));
    for (; x + 8 <= to; x += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
        const __m256i under = _mm256_packus_epi16(scaled(_mm256_unpacklo_epi8(d, zero), weight), scaled(_mm256_unpackhi_epi8(d, zero), weight));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), keepOpaque(_mm256_add_epi32(src, under), d));
    }
    sse2::overColorRow(dst, color, x, to);
}

KOLVARO_AVX2 void sampleRow(uint32_t* dst, int count, const SampleStep& step) {
    if (lanesHold(step, count)) {
        int i = 0;
        const __m128i ramp = _mm_setr_epi32(0, 1, 2, 3);
        const auto dfx = static_cast<int32_t>(step.dfx), dfy = static_cast<int32_t>(step.dfy);
        __m128i fx = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(step.fx)), _mm_mullo_epi32(ramp, _mm_set1_epi32(dfx)));
        __m128i fy = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(step.fy)), _mm_mullo_epi32(ramp, _mm_set1_epi32(dfy)));
        const __m128i fx4 = _mm_set1_epi32(dfx * 4), fy4 = _mm_set1_epi32(dfy * 4);
        const __m128i lo = _mm_set1_epi32(-65536), hiX = _mm_set1_epi32(step.maxX), hiY = _mm_set1_epi32(step.maxY);
        const __m128i stride = _mm_set1_epi32(step.stride), fraction = _mm_set1_epi32(0xff), whole = _mm_set1_epi32(256);
        const __m256i zero = _mm256_setzero_si256(), global = _mm256_set1_epi16(static_cast<int16_t>(step.k));
        // A pixel's weights of its left and right taps, each spread over four channels.
        const __m256i firstPixel = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3,  //
                                                    0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3);
        const __m256i secondPixel = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11,  //
                                                     8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11);
        for (; i < count; i += 4, fx = _mm_add_epi32(fx, fx4), fy = _mm_add_epi32(fy, fy4)) {
            const __m128i x = _mm_min_epi32(_mm_max_epi32(fx, lo), hiX), y = _mm_min_epi32(_mm_max_epi32(fy, lo), hiY);
            const __m128i at = _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(y, 16), stride), _mm_srai_epi32(x, 16));
            // Each sample's left and right taps, in its row and the next: samples 0, 1 | 2, 3.
            const __m256i upper = pairs(step.base, at), lower = pairs(step.base + step.stride, at);
            const __m256i taps = _mm256_or_si256(upper, lower);
            if (_mm256_testz_si256(taps, taps)) continue;
            const __m128i wx = _mm_and_si128(_mm_srli_epi32(x, 8), fraction), wy = _mm_and_si128(_mm_srli_epi32(y, 8), fraction);
            const __m128i vx = _mm_sub_epi32(whole, wx), vy = _mm_sub_epi32(whole, wy);
            const __m128i w00 = _mm_srli_epi32(_mm_mullo_epi32(vx, vy), 8), w10 = _mm_srli_epi32(_mm_mullo_epi32(wx, vy), 8);
            const __m128i w01 = _mm_srli_epi32(_mm_mullo_epi32(vx, wy), 8);
            const __m128i w11 = _mm_sub_epi32(_mm_sub_epi32(_mm_sub_epi32(whole, w00), w10), w01);
            const __m256i upperWeights = _mm256_cvtepu32_epi64(_mm_or_si128(w00, _mm_slli_epi32(w10, 16)));
            const __m256i lowerWeights = _mm256_cvtepu32_epi64(_mm_or_si128(w01, _mm_slli_epi32(w11, 16)));
            // Samples 0 | 2, then 1 | 3: the left taps' weighted channels beside the right taps'.
            __m256i even = _mm256_add_epi16(
                _mm256_mullo_epi16(_mm256_unpacklo_epi8(upper, zero), _mm256_shuffle_epi8(upperWeights, firstPixel)),
                _mm256_mullo_epi16(_mm256_unpacklo_epi8(lower, zero), _mm256_shuffle_epi8(lowerWeights, firstPixel)));
            __m256i odd = _mm256_add_epi16(
                _mm256_mullo_epi16(_mm256_unpackhi_epi8(upper, zero), _mm256_shuffle_epi8(upperWeights, secondPixel)),
                _mm256_mullo_epi16(_mm256_unpackhi_epi8(lower, zero), _mm256_shuffle_epi8(lowerWeights, secondPixel)));
            even = _mm256_add_epi16(even, _mm256_srli_si256(even, 8));
            odd = _mm256_add_epi16(odd, _mm256_srli_si256(odd, 8));
            // The samples' channels, 16 bits each: samples 0, 1 | 2, 3.
            __m256i s = _mm256_srli_epi16(_mm256_unpacklo_epi64(even, odd), 8);
            if (step.k != 256) s = scaled(s, global);
            // The row's last samples, fewer than four, land under a mask (their taps lie in the picture: clamped).
            const bool whole = i + 4 <= count;
            const __m128i mask = lanesBefore<__m128i>(count - i);
            const __m128i d = whole ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i))
                                    : _mm_maskload_epi32(reinterpret_cast<const int*>(dst + i), mask);
            const __m256i weights = underWeights(s);
            const __m256i under = scaled(_mm256_cvtepu8_epi16(d), weights);
            // Both packed to bytes: the four samples, then the four pixels under them.
            const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(s, under), 0xd8);
            const __m128i out = _mm_add_epi32(_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1));
            if (whole)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), keepOpaque(out, d));
            else
                _mm_maskstore_epi32(reinterpret_cast<int*>(dst + i), mask, keepOpaque(out, d));
        }
        return;
    }
    sse2::sampleRow(dst, count, step);
}

}  // namespace kolvaro::blend::avx2
#endif
