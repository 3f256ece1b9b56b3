// What the root hands its screens and windows.
#include "shell/Main.h"

#include <initializer_list>

#include "shell/RatePage.h"

namespace kolvaro {

// The root passes itself for four of the fields, top, windows, gameServer and socialHost; the
// service fields take what `services` holds at the time of the call. Designated initialisers must
// follow the declaration order of UiContext, so a new field goes in at its declared place.
UiContext Main::uiContext() {
    return UiContext{.platform = platform_,
                     .top = *this,
                     .windows = *this,
                     .gameServer = *this,
                     .socialHost = *this,
                     .progress = progress,
                     .lives = lives,
                     .wallet = wallet,
                     .ratePrompt = ratePrompt,
                     .identity = identity,
                     .social = social,
                     .screen = screen,
                     .frame = frame,
                     .sound = sound,
                     .texts = texts,
                     .serverConnect = services.serverConnect,
                     .facebookConnect = services.facebookConnect,
                     .starPurchases = services.starPurchases,
                     .soundManager = services.soundManager,
                     .friendPictures = services.friendPictures,
                     .adService = services.adService};
}

// Null while no level is open. `open` keeps the ownership, so the raw pointer must not be held
// past the level's removal.
Level* Main::runningLevel() { return open.level.get(); }

LevelMenu* Main::openLevelMenu() { return open.levelMenu.get(); }

ChooseBoosterWindow* Main::openChooseBoosterWindow() { return open.chooseBoosterWindow.get(); }

// Compares addresses and reads nothing through `window`. Closed kinds are null and skipped, so a
// null `window` gives false, as do the level and the level menu, which are not listed. A new
// window kind must be added here to be found.
bool Main::windowOpen(const void* window) const {
    const OpenScreens& o = open;
    for (const void* shown : std::initializer_list<const void*>{
             o.tutorialWindow.get(), o.chooseBoosterWindow.get(), o.friendsBox.get(), o.levelWindow.get(),
             o.pauseWindow.get(), o.shopMenu.get(), o.smallWindow.get(), o.rateWindow.get(), o.exitWindow.get(),
             o.rulesWindow.get(), o.boostersWindow.get(), o.heartsWindow.get(), o.heartsWindowSmall.get(),
             o.fbPresentWindow.get(), o.fbInviteWindow.get(), o.fbGetPresentWindow.get()})
        if (shown && shown == window) return true;
    return false;
}

void Main::openRatePage() {
    if (services.ratePage) services.ratePage->openRatePage();
}

}  // namespace kolvaro
