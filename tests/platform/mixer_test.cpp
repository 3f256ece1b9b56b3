// The mixer under SDL's dummy audio driver: music streams from its file, other
// sounds come decoded from the worker, and a play never decodes in the call.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/Log.h"
#include "platform/Sound.h"

using namespace kolvaro;

namespace {

const std::string kSounds = std::string(KOLVARO_ASSET_DIR) + "/sounds";

// A mixer on SDL's silent audio device, whatever the machine has.
MixerSound& silent(std::unique_ptr<MixerSound>& holder) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    holder = std::make_unique<MixerSound>(kSounds);
    return *holder;
}

struct Case {
    const char* asset;
    int repeats;
    bool streams;  // the music
};

class Mixer : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (!sound.available()) GTEST_SKIP() << "no audio device";
    }
    std::unique_ptr<MixerSound> holder;
    MixerSound& sound = silent(holder);
};

TEST_P(Mixer, MusicStreamsAndSoundsComeFromTheWorker) {
    const Case& c = GetParam();
    ASSERT_EQ(std::filesystem::file_size(kSounds + "/" + c.asset + ".ogg") > MixerSound::kStreamBytes, c.streams);
    sound.play(c.asset, c.repeats);
    // Music plays the moment it is asked for, with nothing decoded.
    EXPECT_EQ(sound.streaming(), c.streams);
    sound.waitForDecodes();
    EXPECT_EQ(sound.streaming(), c.streams);
    EXPECT_EQ(sound.playingSounds(), c.streams ? 0 : 1);
    sound.stopAll();
    EXPECT_FALSE(sound.streaming());
    EXPECT_EQ(sound.playingSounds(), 0);
}

INSTANTIATE_TEST_SUITE_P(Assets, Mixer,
                         ::testing::Values(Case{"MenuMusic", 5000, true}, Case{"InGameMusic", 5000, true},
                                           Case{"BackAmbient", 5000, false}, Case{"ClickSound", 100, false}),
                         [](const auto& info) { return std::string(info.param.asset); });

TEST(MixerFaults, AMissingSoundIsLoggedByTheFrameLoopAndPlaysNothing) {
    Log::startCapture();
    std::unique_ptr<MixerSound> holder;
    MixerSound& sound = silent(holder);
    if (!sound.available()) GTEST_SKIP() << "no audio device";
    sound.play("NoSuchSound");
    sound.waitForDecodes();
    EXPECT_EQ(sound.playingSounds(), 0);
    sound.play("ClickSound");
    EXPECT_TRUE(Log::capturedContains("SOUND ERROR: no sound asset \"NoSuchSound\""));
    Log::stopCapture();
}

}  // namespace

namespace {

// Sounds, not music, in the folder.
int decodableSounds() {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSounds))
        if (entry.file_size() <= MixerSound::kStreamBytes) ++n;
    return n;
}

}  // namespace

// Nothing decodes until asked; a sound played before the worker has it plays once
// it is ready, and the decoding of every sound after it decodes it no second time.
TEST(MixerDecodes, NothingDecodesUntilAskedAndASoundPlayedFirstDecodesOnce) {
    std::unique_ptr<MixerSound> holder;
    MixerSound& sound = silent(holder);
    if (!sound.available()) GTEST_SKIP() << "no audio device";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(sound.decodes(), 0);
    sound.play("ClickSound", 100);
    sound.decodeAhead({"SwooshSound", "ClickSound"});
    sound.waitForDecodes();
    EXPECT_EQ(sound.playingSounds(), 1);
    EXPECT_EQ(sound.decodes(), decodableSounds());
    sound.play("ClickSound");
    sound.decodeAhead({});
    sound.waitForDecodes();
    EXPECT_EQ(sound.decodes(), decodableSounds());
    EXPECT_EQ(sound.playingSounds(), 2);
}
