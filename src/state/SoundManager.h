#pragma once

#include <string>

namespace kolvaro {

struct Platform;
class Random;
class SoundService;

// The catalogue of the game's sounds: one operation per effect or loop. Each
// takes its switch; when it is off nothing plays. Variants are picked by a
// uniform draw. Nothing here ever stops a sound.
class SoundManager {
public:
    static constexpr int kLoopRepeats = 5000;

    explicit SoundManager(Platform& platform);
    SoundManager(SoundService& sound, Random& random);

    // Loops.
    void menuMusic(bool on);
    void inGameMusic(bool on);
    void backAmbient(bool on);
    // Effects with variants.
    void bangSound(bool on);
    void carStop(bool on);
    void carStart(bool on);
    void signalSound(bool on);
    void screamSound(bool on);
    void bonusSound(bool on);
    void cheersSound(bool on);
    // Single effects.
    void sirenSound(bool on);
    void sewerSound(bool on);
    void clockSound(bool on);
    void dingSound(bool on);
    void clickSound(bool on);
    void swooshSound(bool on);
    void knockSound(bool on);
    void ohNoSound(bool on);

private:
    void play(bool on, const std::string& asset, int repeats = 1);
    // r = factor x a uniform draw; the asset of the band r falls in.
    void pickThree(bool on, const std::string& stem);  // below 3, 3 to 7, from 7 (of 10)
    void pickFive(bool on, const std::string& stem);   // bands of 2 (of 10)

    SoundService& sound_;
    Random& random_;
};

}  // namespace kolvaro
