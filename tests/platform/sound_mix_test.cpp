#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/MediaSession.h"
#include "platform/Platform.h"
#include "platform/Sound.h"
#include "platform/SoundMix.h"

namespace kolvaro {
namespace {

// Peaks of the game's own assets (full scale 1): the in-game music, the ambience,
// and effects of about half scale.
constexpr MixVoice kMusic{0.77, true}, kAmbience{0.38, true}, kEffect{0.54, false};

double peakSum(const std::vector<MixVoice>& voices, const std::vector<double>& gains) {
    double sum = 0;
    for (size_t i = 0; i < voices.size(); ++i) sum += voices[i].peak * gains[i];
    return sum;
}

TEST(SoundMix, NoStackOfEffectsOnTheMusicReachesFullScale) {
    struct Case {
        const char* mix;
        std::vector<MixVoice> voices;
        std::vector<double> gains;
    } cases[] = {
        {"music alone: as it is", {kMusic}, {1}},
        {"a quiet effect alone", {{0.3, false}}, {1}},
        {"music and ambience, scaled to fit", {kMusic, kAmbience}, {0.98 / 1.15, 0.98 / 1.15}},
        {"an effect on the music: the music lowered",
         {kMusic, kEffect},
         {0.6 * 0.98 / (0.6 * 0.77 + 0.54), 0.98 / (0.6 * 0.77 + 0.54)}},
        {"a loud effect at full scale", {{1, false}}, {0.98}},
        {"a peak out of range counts as full scale", {{3, false}}, {0.98}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mix);
        const std::vector<double> g = SoundMix::gains(c.voices);
        ASSERT_EQ(g.size(), c.gains.size());
        for (size_t i = 0; i < g.size(); ++i) EXPECT_NEAR(g[i], c.gains[i], 1e-12) << i;
    }
    // Up to twelve effects stacked on the music and the ambience.
    for (size_t n = 0; n <= 12; ++n) {
        SCOPED_TRACE(n);
        std::vector<MixVoice> voices{kMusic, kAmbience};
        voices.insert(voices.end(), n, kEffect);
        const std::vector<double> g = SoundMix::gains(voices);
        EXPECT_LE(peakSum(voices, g), SoundMix::kCeiling + 1e-12);
        if (n > 0) {
            EXPECT_LT(g[0], g[2]) << "the music stands under the effects";
        }
        for (double gain : g) EXPECT_GT(gain, 0);
    }
}

// The game's own sounds through the mixer (SDL's dummy audio): the music (a stream,
// counted at full scale), the
// ambience and a crash, a siren, brakes and more at once stay under full scale,
// and the music comes back up once the effects have ended.
TEST(MixerSoundMix, EffectsStackedOnTheMusicStayUnderFullScale) {
    auto media = MediaSession::start(MediaSession::Drivers::Dummy);
    ASSERT_TRUE(media);
    MixerSound sound(defaultAssetDir() + "/sounds");
    if (!sound.available()) GTEST_SKIP() << "no audio driver";
    sound.waitForDecodes();
    sound.play("InGameMusic", 5000);
    sound.play("BackAmbient", 5000);
    const double loopsAlone = sound.mixPeak();
    EXPECT_LE(loopsAlone, SoundMix::kCeiling);
    for (const char* effect : {"BangSound_01", "SirenSound", "BrakesSound_01", "GasSound_01", "ClickSound"}) {
        sound.play(effect);
        EXPECT_LE(sound.mixPeak(), SoundMix::kCeiling) << effect;
    }
    sound.stopAll();
    EXPECT_DOUBLE_EQ(sound.mixPeak(), 0);

    // A click of a tenth of a second lowers the music; once it has ended the music is back.
    sound.play("InGameMusic", 5000);
    sound.play("BackAmbient", 5000);
    sound.play("ClickSound");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_LT(sound.mixPeak(), loopsAlone - 0.1) << "lowered until the next frame's update";
    sound.update();
    EXPECT_NEAR(sound.mixPeak(), loopsAlone, 0.01);
}

}  // namespace
}  // namespace kolvaro
