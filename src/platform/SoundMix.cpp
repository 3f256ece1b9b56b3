/*
 * Sums the voices' peaks after ducking, then gives each voice its gain under one shared scale.
 */
#include "platform/SoundMix.h"

#include <algorithm>

namespace kolvaro {

std::vector<double> SoundMix::gains(const std::vector<MixVoice>& voices) {
    const bool effects = std::any_of(voices.begin(), voices.end(), [](const MixVoice& v) { return !v.loop; });
    const double loopGain = effects ? kDuck : 1;
    double sum = 0;
    for (const MixVoice& v : voices) sum += std::clamp(v.peak, 0.0, 1.0) * (v.loop ? loopGain : 1);
    // A full-scale loop and a full-scale effect sum to 1.6, giving 0.6125; a zero sum never
    // reaches the division.
    const double scale = sum > kCeiling ? kCeiling / sum : 1;
    std::vector<double> out;
    out.reserve(voices.size());
    for (const MixVoice& v : voices) out.push_back((v.loop ? loopGain : 1) * scale);
    return out;
}

}  // namespace kolvaro
