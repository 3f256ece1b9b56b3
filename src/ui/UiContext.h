#pragma once

#include <cstdint>
#include <memory>

#include "state/FrameClock.h"
#include "state/Identity.h"
#include "state/Lives.h"
#include "state/Progress.h"
#include "state/RatePrompt.h"
#include "state/ScreenFit.h"
#include "state/ServerSession.h"
#include "state/SocialLists.h"
#include "state/SoundSwitches.h"
#include "state/TextTable.h"
#include "state/Wallet.h"
#include "ui/GameServer.h"
#include "ui/SocialHost.h"
#include "ui/WindowHost.h"

namespace kolvaro {

struct Platform;
class DisplayObject;
class AdService;
class ServerConnect;
class FacebookConnect;
class FriendPictures;
class SoundManager;
class StarPurchases;

// What a screen or window is given of the game around it: the platform, the game's state
// (read only where no window changes it), the services it works with, and the root's
// interfaces for the rest, the open screens among them. The root makes one and hands it to
// every screen and window it opens; the window tests make their own (tests/ui/UiWorld.h).
struct UiContext {
    Platform& platform;
    DisplayObject& top;  // the root's node, over every screen
    WindowHost& windows;
    GameServer& gameServer;
    SocialHost& socialHost;

    Progress& progress;
    Lives& lives;
    Wallet& wallet;
    RatePrompt& ratePrompt;
    const Identity& identity;
    SocialLists& social;
    const ScreenFit& screen;
    FrameClock& frame;
    SoundSwitches& sound;
    const TextTable& texts;

    // The services, each empty where the game runs without it (tests swap some).
    std::unique_ptr<ServerConnect>& serverConnect;
    std::unique_ptr<FacebookConnect>& facebookConnect;
    std::unique_ptr<StarPurchases>& starPurchases;
    std::unique_ptr<SoundManager>& soundManager;
    std::unique_ptr<FriendPictures>& friendPictures;
    AdService*& adService;

    // Whole seconds and milliseconds since the Unix epoch on the platform's clock.
    int64_t now() const;
    int64_t nowMs() const;
};

}  // namespace kolvaro
