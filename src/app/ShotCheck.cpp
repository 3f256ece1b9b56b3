#include "app/ShotCheck.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace kolvaro {

namespace {

constexpr int kLevels = 16;  // per channel, after cutting to four bits
// A real screen uses hundreds of colours (art, text edges, shading); a flat one a few.
constexpr int kMinColours = 64;
// The largest area of one colour on a real screen (the level map's grass, about three quarters of
// it) stays under this share; a background with little or nothing on it fills nearly all of it.
constexpr double kMaxCommonest = 0.85;

int bucket(uint32_t argb) {
    return int((argb >> 20) & 0xf) * kLevels * kLevels + int((argb >> 12) & 0xf) * kLevels + int((argb >> 4) & 0xf);
}

// Pixels in the bucket and its neighbours a step away on each channel, so that a flat colour
// lying on a bucket edge, or dithered across it, still counts as one colour.
int64_t nearCount(const std::vector<int64_t>& counts, int b) {
    const int r = b / (kLevels * kLevels), g = b / kLevels % kLevels, bl = b % kLevels;
    int64_t sum = 0;
    for (int i = std::max(0, r - 1); i <= std::min(kLevels - 1, r + 1); ++i)
        for (int j = std::max(0, g - 1); j <= std::min(kLevels - 1, g + 1); ++j)
            for (int k = std::max(0, bl - 1); k <= std::min(kLevels - 1, bl + 1); ++k)
                sum += counts[size_t((i * kLevels + j) * kLevels + k)];
    return sum;
}

}  // namespace

PictureVariety measureVariety(const StraightPixels& picture) {
    PictureVariety out;
    if (picture.argb.empty()) return out;
    std::vector<int64_t> counts(kLevels * kLevels * kLevels, 0);
    for (uint32_t p : picture.argb) ++counts[size_t(bucket(p))];
    int64_t commonest = 0;
    for (int b = 0; b < int(counts.size()); ++b) {
        if (counts[size_t(b)] == 0) continue;
        ++out.colours;
        commonest = std::max(commonest, nearCount(counts, b));
    }
    out.commonest = double(commonest) / double(picture.argb.size());
    return out;
}

std::string undrawnReason(const PictureVariety& variety) {
    char text[96];
    if (variety.colours < kMinColours) {
        std::snprintf(text, sizeof text, "%d colours, fewer than %d", variety.colours, kMinColours);
        return text;
    }
    if (variety.commonest > kMaxCommonest) {
        std::snprintf(text, sizeof text, "one colour covers %.0f%% of it, more than %.0f%%", variety.commonest * 100,
                      kMaxCommonest * 100);
        return text;
    }
    return {};
}

}  // namespace kolvaro
