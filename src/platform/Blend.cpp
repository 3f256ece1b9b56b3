/*
 * Blends rows of premultiplied pixels over a destination row: another picture's pixels, a run of
 * one colour, or bilinear samples stepped through a picture. The arithmetic exists one pixel at a
 * time in plain and with SSE2 registers in sse2, and both must give the same bits as over(),
 * scale() and sample(). The public functions at the end forward through one shared table of
 * function pointers, filled on first use and replaced by usePath().
 */
#include <algorithm>

#include "platform/BlendPaths.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kolvaro::blend {

namespace {

// The clamped position of sample i of a row stepped one sample at a time.
template <typename Sample>
void sampleEach(uint32_t* dst, int count, const SampleStep& step, Sample sampled) {
    // Positions step in 64 bits and are narrowed only after clamping, so a long row or a big step
    // cannot wrap. The lower limit -65536 is -1.0: there the taps are columns -1 and 0, so the
    // border pixel must be readable.
    int64_t fx = step.fx, fy = step.fy;
    for (int i = 0; i < count; ++i, fx += step.dfx, fy += step.dfy) {
        const auto x = static_cast<int32_t>(std::clamp<int64_t>(fx, -65536, step.maxX));
        const auto y = static_cast<int32_t>(std::clamp<int64_t>(fy, -65536, step.maxY));
        uint32_t s = sampled(step.base, step.stride, x, y);
        if (!s) continue;
        if (step.k != 256) s = scale(s, step.k);
        dst[i] = over(dst[i], s);
    }
}

}  // namespace

namespace plain {

void overRow(uint32_t* dst, const uint32_t* src, int from, int to, uint32_t k) {
    for (int x = from; x < to; ++x) {
        uint32_t s = src[x];
        if (!s) continue;
        if (k != 256) s = scale(s, k);
        dst[x] = over(dst[x], s);
    }
}

// A clear colour changes nothing and an opaque one replaces what it covers, as in over(), so only
// alphas 1 to 254 need per-pixel work.
void overColorRow(uint32_t* dst, uint32_t color, int from, int to) {
    const uint32_t a = color >> 24;
    if (a == 0 || from >= to) return;
    if (a == 255) {
        std::fill(dst + from, dst + to, color);
        return;
    }
    for (int x = from; x < to; ++x) dst[x] = over(dst[x], color);
}

void sampleRow(uint32_t* dst, int count, const SampleStep& step) {
    sampleEach(dst, count, step, [](const uint32_t* base, int stride, int32_t x, int32_t y) { return sample(base, stride, x, y); });
}

}  // namespace plain

#if defined(__SSE2__)
namespace sse2 {

namespace {

// Each 16-bit channel of two pixels times its 16-bit weight, over 256.
inline __m128i scaled(__m128i channels, __m128i weights) {
    // The low 16 bits of the product are enough: a channel of at most 255 times a weight of at
    // most 256 is at most 65280.
    return _mm_srli_epi16(_mm_mullo_epi16(channels, weights), 8);
}

// The four pixels' alphas spread over their channels, two pixels to a register.
inline __m128i alphas(__m128i channels) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(channels, 0xff), 0xff); }

// blend::sample with the taps two pixels to a register.
inline uint32_t sampleTaps(const uint32_t* base, int stride, int32_t fx, int32_t fy) {
    // The signed shift rounds down, so -65536 gives column -1. Each load below takes two
    // neighbouring pixels, the left tap in the low half.
    const uint32_t* p = base + (fy >> 16) * stride + (fx >> 16);
    const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(top, bottom), _mm_setzero_si128())) == 0xffff) return 0;
    uint32_t wx = (static_cast<uint32_t>(fx) >> 8) & 0xff, wy = (static_cast<uint32_t>(fy) >> 8) & 0xff;
    // Rounding down loses a little, and w11 takes the remainder so that the sum stays 256. With wx
    // = wy = 1 the weights are 254, 0, 0 and 2.
    uint32_t w00 = (256 - wx) * (256 - wy) >> 8, w10 = wx * (256 - wy) >> 8, w01 = (256 - wx) * wy >> 8;
    uint32_t w11 = 256 - w00 - w10 - w01;
    const __m128i zero = _mm_setzero_si128();
    auto weights = [](uint32_t left, uint32_t right) {
        return _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<int16_t>(left)), _mm_set1_epi16(static_cast<int16_t>(right)));
    };
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), weights(w00, w10)),
                                _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), weights(w01, w11)));
    // Folds the right taps' channels onto the left taps'. The division comes after the whole sum,
    // as in sample(); dividing each product first would round differently.
    sum = _mm_srli_epi16(_mm_add_epi16(sum, _mm_srli_si128(sum, 8)), 8);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
}

}  // namespace

void overRow(uint32_t* dst, const uint32_t* src, int from, int to, uint32_t k) {
    int x = from;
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
        // dst * (256 - a - a / 128) / 256 + src, as over() weighs it; a source
        // pixel of no alpha leaves dst as it is, whatever its colour channels hold.
        __m128i alo = alphas(slo), ahi = alphas(shi);
        slo = _mm_andnot_si128(_mm_cmpeq_epi16(alo, zero), slo);
        shi = _mm_andnot_si128(_mm_cmpeq_epi16(ahi, zero), shi);
        // Alpha 0 gives 256 and keeps the pixel below, 128 gives 127, and 255 gives 0, so opaque
        // sources need no branch of their own.
        __m128i wlo = _mm_sub_epi16(_mm_sub_epi16(full, alo), _mm_srli_epi16(alo, 7));
        __m128i whi = _mm_sub_epi16(_mm_sub_epi16(full, ahi), _mm_srli_epi16(ahi, 7));
        __m128i under = _mm_packus_epi16(scaled(_mm_unpacklo_epi8(d, zero), wlo), scaled(_mm_unpackhi_epi8(d, zero), whi));
        // Adds whole 32-bit pixels as over() does, so even a channel that overflows carries into
        // its neighbour the same way.
        __m128i out = _mm_add_epi32(_mm_packus_epi16(slo, shi), under);
        // What lands on an opaque pixel stays opaque.
        __m128i wasOpaque = _mm_cmpeq_epi32(_mm_and_si128(d, opaque), opaque);
        // Half-transparent over opaque shows the need: 128 + (255 * 127 >> 8) is 254, which this
        // lifts back to 255 without touching the colours.
        out = _mm_or_si128(out, _mm_and_si128(wasOpaque, opaque));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), out);
    }
    // Up to three pixels remain: for 0 to 10 the loop stops at 8 and the plain routine blends 8
    // and 9.
    plain::overRow(dst, src, x, to, k);
}

void overColorRow(uint32_t* dst, uint32_t color, int from, int to) {
    const uint32_t a = color >> 24;
    if (a == 0 || a == 255 || from >= to) return plain::overColorRow(dst, color, from, to);
    int x = from;
    const __m128i zero = _mm_setzero_si128(), src = _mm_set1_epi32(static_cast<int>(color));
    // One alpha serves the whole run, so the weight is worked out once: alpha 200 gives 55.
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
    plain::overColorRow(dst, color, x, to);
}

void sampleRow(uint32_t* dst, int count, const SampleStep& step) {
    // Only the mixing of the four taps uses registers; stepping, clamping and blending stay one
    // sample at a time in sampleEach.
    sampleEach(dst, count, step, [](const uint32_t* base, int stride, int32_t x, int32_t y) { return sampleTaps(base, stride, x, y); });
}

}  // namespace sse2
#endif

namespace {

// One path's routines, kept together with the path they really belong to.
struct Rows {
    Path path;
    void (*overRow)(uint32_t*, const uint32_t*, int, int, uint32_t);
    void (*overColorRow)(uint32_t*, uint32_t, int, int);
    void (*sampleRow)(uint32_t*, int, const SampleStep&);
};

// The result can be a lesser path than the one asked for: without processor support, avx2 falls
// through to the cases below it.
Rows rowsOf(Path path) {
    switch (path) {
#if defined(KOLVARO_BLEND_X86)
        case Path::avx2:
            if (runs(Path::avx2)) return {Path::avx2, avx2::overRow, avx2::overColorRow, avx2::sampleRow};
            [[fallthrough]];
#endif
#if defined(__SSE2__)
        case Path::sse2:
            return {Path::sse2, sse2::overRow, sse2::overColorRow, sse2::sampleRow};
#endif
        default:
            return {Path::plain, plain::overRow, plain::overColorRow, plain::sampleRow};
    }
}

// Chosen on the first call, which the language makes safe between threads. The reference lets
// usePath() overwrite the table, and that write has no lock.
Rows& rows() {
    static Rows chosen = rowsOf(Path::avx2);
    return chosen;
}

}  // namespace

bool runs(Path path) {
    switch (path) {
        case Path::plain:
            return true;
        case Path::sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case Path::avx2:
#if defined(KOLVARO_BLEND_X86)
            // Lets the query work even when it is reached before static constructors have run.
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2");
#else
            return false;
#endif
    }
    return false;
}

// Tells what is in use, not what was requested, so a test should read it after usePath().
Path path() { return rows().path; }
void usePath(Path path) { rows() = rowsOf(path); }

void overRow(uint32_t* dst, const uint32_t* src, int from, int to, uint32_t k) {
    if (from < to) rows().overRow(dst, src, from, to, k);
}
// Needs no range check here, since the routines themselves return when from >= to.
void overColorRow(uint32_t* dst, uint32_t color, int from, int to) { rows().overColorRow(dst, color, from, to); }
void sampleRow(uint32_t* dst, int count, const SampleStep& step) {
    // Empty rows stop here; the AVX2 routine's range check relies on count - 1 being a valid last
    // sample.
    if (count > 0) rows().sampleRow(dst, count, step);
}

}  // namespace kolvaro::blend
