/*
 * Turns each game sound into an asset name and hands it to the sound service when its switch `on`
 * is true. Sounds with several recordings draw one at random through `unit`, and all of them end
 * in `play`.
 */
#include "state/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "platform/Platform.h"

namespace kolvaro {

namespace {

// A uniform draw kept inside [0, 1), whatever the source returns.
double unit(Random& random) {
    double r = random.next();
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(r >= 0)) return 0;
    return std::min(r, std::nextafter(1.0, 0.0));
}

// The stem "BangSound" with 2 gives "BangSound_02"; the fixed 0 suits numbers below 10.
std::string numbered(const std::string& stem, int n) { return stem + "_0" + std::to_string(n); }

}  // namespace

// Both service pointers are dereferenced here, so they must be set beforehand.
SoundManager::SoundManager(Platform& platform) : SoundManager(*platform.sound, *platform.random) {}

SoundManager::SoundManager(SoundService& sound, Random& random) : sound_(sound), random_(random) {}

void SoundManager::play(bool on, const std::string& asset, int repeats) {
    if (!on) return;
    sound_.play(asset, repeats);
}

void SoundManager::pickThree(bool on, const std::string& stem) {
    // Returning before the draw means a muted sound uses up no random number.
    if (!on) return;
    double r = 10 * unit(random_);
    // For a uniform draw the chances are 30, 40 and 30 percent.
    play(on, numbered(stem, r < 3 ? 1 : r < 7 ? 2 : 3));
}

void SoundManager::pickFive(bool on, const std::string& stem) {
    if (!on) return;
    double r = 10 * unit(random_);
    // Each recording covers a width of 2: a draw of 7.4 gives 3.7, cut to 3, so number 4.
    play(on, numbered(stem, std::clamp(static_cast<int>(r / 2) + 1, 1, 5)));
}

void SoundManager::menuMusic(bool on) { play(on, "MenuMusic", kLoopRepeats); }
void SoundManager::inGameMusic(bool on) { play(on, "InGameMusic", kLoopRepeats); }
void SoundManager::backAmbient(bool on) { play(on, "BackAmbient", kLoopRepeats); }

void SoundManager::bangSound(bool on) { pickThree(on, "BangSound"); }
void SoundManager::carStop(bool on) { pickFive(on, "BrakesSound"); }
void SoundManager::carStart(bool on) { pickFive(on, "GasSound"); }
void SoundManager::signalSound(bool on) { pickThree(on, "SignalSound"); }
void SoundManager::screamSound(bool on) { pickThree(on, "ScreamSound"); }

void SoundManager::bonusSound(bool on) {
    if (!on) return;
    play(on, 10 * unit(random_) < 5 ? "YeahSound" : "YahooSound");
}

void SoundManager::cheersSound(bool on) {
    if (!on) return;
    double r = 3 * unit(random_);
    // Equal thirds, unlike pickThree, which favours the middle recording.
    play(on, numbered("CheersSound", r < 1 ? 1 : r < 2 ? 2 : 3));
}

void SoundManager::sirenSound(bool on) { play(on, "SirenSound"); }
void SoundManager::sewerSound(bool on) { play(on, "SewerSound"); }
void SoundManager::clockSound(bool on) { play(on, "ClockSound"); }
void SoundManager::dingSound(bool on) { play(on, "DingSound"); }
void SoundManager::clickSound(bool on) { play(on, "ClickSound"); }
void SoundManager::swooshSound(bool on) { play(on, "SwooshSound"); }
void SoundManager::knockSound(bool on) { play(on, "KnockSound"); }
void SoundManager::ohNoSound(bool on) { play(on, "OhNoSound"); }

}  // namespace kolvaro
