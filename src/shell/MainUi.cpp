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
                     .serverConnect = serverConnect,
                     .facebookConnect = facebookConnect,
                     .starPurchases = starPurchases,
                     .soundManager = soundManager,
                     .friendPictures = friendPictures,
                     .adService = adService,
                     .level = level,
                     .levelMenu = levelMenu,
                     .chooseBoosterWindow = chooseBoosterWindow,
                     .levelWindow = levelWindow,
                     .pauseWindow = pauseWindow,
                     .shopMenu = shopMenu,
                     .smallWindow = smallWindow,
                     .rateWindow = rateWindow,
                     .exitWindow = exitWindow,
                     .rulesWindow = rulesWindow,
                     .boostersWindow = boostersWindow,
                     .heartsWindow = heartsWindow,
                     .heartsWindowSmall = heartsWindowSmall,
                     .fbPresentWindow = fbPresentWindow,
                     .fbInviteWindow = fbInviteWindow,
                     .fbGetPresentWindow = fbGetPresentWindow};
}

void Main::openRatePage() {
    if (ratePage) ratePage->openRatePage();
}

}  // namespace kolvaro
