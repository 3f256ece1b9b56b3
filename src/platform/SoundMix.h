#pragma once

#include <vector>

namespace kolvaro {

// One sound playing in the mix: its loudest sample (0 to 1 of full scale) and
// whether it is a loop (music, ambience) rather than an effect.
struct MixVoice {
    double peak = 1;
    bool loop = false;
};

// The headroom rule of the mix. Loops play at full gain on their own and are
// lowered under effects; then everything is scaled down together as far as
// needed for the voices' peaks, added up, to stay under the ceiling. So no
// stack of effects on the music can clip, whatever lines up.
class SoundMix {
public:
    static constexpr double kCeiling = 0.98;  // of full scale
    static constexpr double kDuck = 0.6;      // the loops' gain while an effect plays

    // The gain (0 to 1) of each voice, in order.
    static std::vector<double> gains(const std::vector<MixVoice>& voices);
};

}  // namespace kolvaro
