// What the root hands its screens and windows.
#include "shell/Main.h"
#include "shell/RatePage.h"

namespace kolvaro {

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
                     .adService = services.adService,
                     .level = open.level,
                     .levelMenu = open.levelMenu,
                     .chooseBoosterWindow = open.chooseBoosterWindow,
                     .levelWindow = open.levelWindow,
                     .pauseWindow = open.pauseWindow,
                     .shopMenu = open.shopMenu,
                     .smallWindow = open.smallWindow,
                     .rateWindow = open.rateWindow,
                     .exitWindow = open.exitWindow,
                     .rulesWindow = open.rulesWindow,
                     .boostersWindow = open.boostersWindow,
                     .heartsWindow = open.heartsWindow,
                     .heartsWindowSmall = open.heartsWindowSmall,
                     .fbPresentWindow = open.fbPresentWindow,
                     .fbInviteWindow = open.fbInviteWindow,
                     .fbGetPresentWindow = open.fbGetPresentWindow};
}

void Main::openRatePage() {
    if (services.ratePage) services.ratePage->openRatePage();
}

}  // namespace kolvaro
