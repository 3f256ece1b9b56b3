#pragma once

namespace kolvaro {

// The player's sound and music switches.
class SoundSwitches {
public:
    bool gameSound = true;
    bool gameMusic = true;
    bool menuMusicPlay = false;
};

}  // namespace kolvaro
