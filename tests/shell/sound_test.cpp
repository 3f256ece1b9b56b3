/*
 * Checks which asset each SoundManager method plays, how often it repeats, and that a switched-off
 * call does nothing. Tables hold pointers to the methods, a scripted random source fixes the draw
 * that picks a variant, and a recording sound keeps the calls instead of playing them. The last
 * test then looks on disk for the file behind each asset name collected that way.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/Random.h"
#include "platform/Sound.h"
#include "state/SoundManager.h"
#include "support/TestDoubles.h"

using namespace kolvaro;

namespace {
using Op = void (SoundManager::*)(bool);

struct Catalogue {
    RecordingSound sound;
    ScriptedRandom random{{0}};
    // Members are initialised in the order they are declared, so sound and random have to stand
    // above the manager that is built from them.
    SoundManager manager{sound, random};
    // Runs one method with a fixed draw and returns the asset it played. If it did not make
    // exactly one call, the result is a text such as "(0 calls)", which matches no asset and shows
    // the count in the failure message.
    std::string play(Op op, double r) {
        random.set({r});
        sound.calls.clear();
        (manager.*op)(true);
        return sound.calls.size() == 1 ? sound.calls[0].asset : "(" + std::to_string(sound.calls.size()) + " calls)";
    }
};
}  // namespace

TEST(SoundManager, BandsPickEachAsset) {
    struct Case {
        const char* name;
        Op op;
        double r;
        const char* asset;
    };
    // A band includes its lower bound and excludes its upper one. The bang sounds split at 0.3 and
    // 0.7, so 0.29 gives the first, 0.3 and 0.69 the second, and 0.7 the third.
    const Case cases[] = {
        {"bang", &SoundManager::bangSound, 0.0, "BangSound_01"},
        {"bang", &SoundManager::bangSound, 0.29, "BangSound_01"},
        {"bang", &SoundManager::bangSound, 0.3, "BangSound_02"},
        {"bang", &SoundManager::bangSound, 0.69, "BangSound_02"},
        {"bang", &SoundManager::bangSound, 0.7, "BangSound_03"},
        {"bang", &SoundManager::bangSound, 0.999, "BangSound_03"},
        {"signal", &SoundManager::signalSound, 0.1, "SignalSound_01"},
        {"signal", &SoundManager::signalSound, 0.5, "SignalSound_02"},
        {"signal", &SoundManager::signalSound, 0.8, "SignalSound_03"},
        {"scream", &SoundManager::screamSound, 0.1, "ScreamSound_01"},
        {"scream", &SoundManager::screamSound, 0.5, "ScreamSound_02"},
        {"scream", &SoundManager::screamSound, 0.8, "ScreamSound_03"},
        {"brakes", &SoundManager::carStop, 0.0, "BrakesSound_01"},
        {"brakes", &SoundManager::carStop, 0.2, "BrakesSound_02"},
        {"brakes", &SoundManager::carStop, 0.45, "BrakesSound_03"},
        {"brakes", &SoundManager::carStop, 0.6, "BrakesSound_04"},
        {"brakes", &SoundManager::carStop, 0.99, "BrakesSound_05"},
        {"gas", &SoundManager::carStart, 0.19, "GasSound_01"},
        {"gas", &SoundManager::carStart, 0.39, "GasSound_02"},
        {"gas", &SoundManager::carStart, 0.4, "GasSound_03"},
        {"gas", &SoundManager::carStart, 0.79, "GasSound_04"},
        {"gas", &SoundManager::carStart, 0.8, "GasSound_05"},
        {"bonus", &SoundManager::bonusSound, 0.49, "YeahSound"},
        {"bonus", &SoundManager::bonusSound, 0.5, "YahooSound"},
        {"cheers", &SoundManager::cheersSound, 0.33, "CheersSound_01"},
        {"cheers", &SoundManager::cheersSound, 0.34, "CheersSound_02"},
        {"cheers", &SoundManager::cheersSound, 0.67, "CheersSound_03"},
        // A source that strays outside [0, 1) still picks a real asset.
        {"gas", &SoundManager::carStart, 1.0, "GasSound_05"},
        {"bang", &SoundManager::bangSound, -0.5, "BangSound_01"},
    };
    // One catalogue serves all rows, because play() sets the draw and empties the call list each
    // time.
    Catalogue c;
    for (const auto& k : cases) EXPECT_EQ(c.play(k.op, k.r), k.asset) << k.name << " r=" << k.r;
}

TEST(SoundManager, LoopsRepeat5000TimesEffectsOnce) {
    Catalogue c;
    c.manager.menuMusic(true);
    c.manager.inGameMusic(true);
    c.manager.backAmbient(true);
    c.manager.dingSound(true);
    c.manager.menuMusic(true);  // a second loop overlaps the first
    // The loop below indexes five calls, so a shorter list has to end the test here.
    ASSERT_EQ(c.sound.calls.size(), 5u);
    const char* assets[] = {"MenuMusic", "InGameMusic", "BackAmbient", "DingSound", "MenuMusic"};
    const int repeats[] = {5000, 5000, 5000, 1, 5000};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(c.sound.calls[i].asset, assets[i]);
        EXPECT_EQ(c.sound.calls[i].repeats, repeats[i]);
    }
    EXPECT_EQ(c.sound.stops, 0) << "the catalogue never stops a sound";
}

TEST(SoundManager, SwitchOffPlaysNothingAndDrawsNothing) {
    Catalogue c;
    const Op ops[] = {&SoundManager::menuMusic,   &SoundManager::inGameMusic, &SoundManager::backAmbient,
                      &SoundManager::bangSound,   &SoundManager::carStop,     &SoundManager::carStart,
                      &SoundManager::sirenSound,  &SoundManager::signalSound, &SoundManager::screamSound,
                      &SoundManager::sewerSound,  &SoundManager::clockSound,  &SoundManager::bonusSound,
                      &SoundManager::dingSound,   &SoundManager::clickSound,  &SoundManager::swooshSound,
                      &SoundManager::knockSound,  &SoundManager::cheersSound, &SoundManager::ohNoSound};
    for (Op op : ops) (c.manager.*op)(false);
    EXPECT_TRUE(c.sound.calls.empty());
    // A muted sound must not use up a random value either, not even in the methods that choose
    // between variants.
    EXPECT_EQ(c.random.draws(), 0u);
    // The same methods with the switch on make one call each, 18 in all, which shows that the
    // silence above came from the switch.
    for (Op op : ops) (c.manager.*op)(true);
    EXPECT_EQ(c.sound.calls.size(), std::size(ops));
}

TEST(SoundManager, EveryAssetExists) {
    Catalogue c;
    // These eleven have a single asset, so one draw of 0 is enough for each.
    const Op ops[] = {&SoundManager::menuMusic,  &SoundManager::inGameMusic, &SoundManager::backAmbient,
                      &SoundManager::sirenSound, &SoundManager::sewerSound,  &SoundManager::clockSound,
                      &SoundManager::dingSound,  &SoundManager::clickSound,  &SoundManager::swooshSound,
                      &SoundManager::knockSound, &SoundManager::ohNoSound};
    std::vector<std::string> assets;
    for (Op op : ops) assets.push_back(c.play(op, 0));
    // Steps of 0.05 are much finer than the bands in the table above, whose narrowest are about
    // 0.2 wide, so each variant comes up, mostly several times.
    for (Op op : {&SoundManager::bangSound, &SoundManager::carStop, &SoundManager::carStart, &SoundManager::signalSound,
                  &SoundManager::screamSound, &SoundManager::bonusSound, &SoundManager::cheersSound})
        for (double r = 0; r < 1; r += 0.05) assets.push_back(c.play(op, r));
    for (const auto& a : assets) {
        std::string path = std::string(KOLVARO_ASSET_DIR) + "/sounds/" + a + ".ogg";
        // This only proves that the file can be opened; its content is not read. A "(n calls)"
        // text from play() fails here too, as no such file exists.
        EXPECT_TRUE(std::ifstream(path).good()) << path;
    }
}
