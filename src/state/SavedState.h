#pragma once

namespace kolvaro {

class Progress;
class Lives;
class Wallet;
class RatePrompt;
class Identity;
class SocialLists;
class SoundSwitches;

// The state objects that a user record of the save file is read into and written from.
struct SavedState {
    Progress* progress;
    Lives* lives;
    Wallet* wallet;
    RatePrompt* ratePrompt;
    Identity* identity;
    SocialLists* social;
    SoundSwitches* sound;
};

}  // namespace kolvaro
