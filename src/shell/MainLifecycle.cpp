// The root's answers to the app's life cycle (background, foreground, exit), the
// device Back key, the advertising and offer-wall services started on every
// connection, and the answers of the social request dialogs.
#include <algorithm>
#include <ctime>

#include "level/Level.h"
#include "net/ServerConnect.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "shell/Main.h"
#include "social/GiftRules.h"
#include "state/DeviceData.h"
#include "state/SoundManager.h"
#include "ui/Windows.h"

namespace kolvaro {

// ---------------------------------------------------------------- app life cycle

// A running level waits behind the pause window; a tutorial page, pre-level,
// result or pause window already holds it, and a level that is over is left alone.
void Main::onBackground() {
    setNotifications();
    if (frame.levelOnStage && open.level && !frame.pause && !open.level->levelGameOver) addPauseWindow();
    platform_.sound->stopAll();
    sound.menuMusicPlay = false;
    if (services.deviceData) services.deviceData->save();
}

void Main::onForeground() {
    cancelNotifications();
    if (!sound.menuMusicPlay && !frame.levelOnStage && (mainMenuOnStage_ || open.menuOnStage)) {
        sound.menuMusicPlay = true;
        if (services.soundManager) services.soundManager->menuMusic(sound.gameMusic);
    }
    fullScreen();
    refreshAfterAbsence();
}

// What may have changed while the app was away: lives came back, the balance
// moved on another device, the connection dropped.
void Main::refreshAfterAbsence() {
    heartCatchUp();
    if (open.levelMenu) open.levelMenu->heartUpdate();
    refreshFunds();
    if (!services.serverConnect) return;
    if (!session.login) {
        fbServerConnect();
        return;
    }
    if (balanceListener_) services.serverConnect->removeEventListener(balanceListener_);
    balanceListener_ = services.serverConnect->addEventListener(ServerEvent::CURRENT_MONEY, [this](const ServerEvent& e) {
        services.serverConnect->removeEventListener(balanceListener_);
        balanceListener_ = 0;
        wallet.moneyCounter = e.data.value("currentMoney", wallet.moneyCounter);
        refreshFunds();
    });
    services.serverConnect->getCurrentMoney();
}

// Runs once, however the app ends: the exit confirmation's OK, the window closed.
void Main::onExit() {
    if (exited_) return;
    exited_ = true;
    setNotifications();
    platform_.sound->stopAll();
    sound.menuMusicPlay = false;
    if (services.deviceData) services.deviceData->save();
    Log::write("EXIT");
}

void Main::exitGame() {
    onExit();
    // The game ends itself here, outside the platform's exit: its save is on disk before it goes.
    platform_.storage->flush();
    platform_.device.quit();
}

void Main::fullScreen() {
    if (settings.platform == "ANDROID" && platform_.device.supportsImmersive) platform_.device.setFullScreen(true);
    Log::write("FULL SCREEN");
}

// ---------------------------------------------------------------- Back key

namespace {

// The node of an open window that is on the root's display, else null.
template <class W>
const DisplayObject* shown(const std::shared_ptr<W>& window, const DisplayObject& root) {
    return window && window->graphics && window->graphics->parent() == &root ? window->graphics.get() : nullptr;
}

}  // namespace

// The window drawn on top of every other open window, if it is one that Back
// simply closes: a dialog, a lives window, the booster catalogue, the rules pages,
// a social window or the rate prompt.
std::function<void()> Main::topModalWindowCloser() {
    struct Candidate {
        const DisplayObject* node;
        std::function<void()> close;  // null: not closed by Back
    };
    const Candidate candidates[] = {
        {shown(open.smallWindow, *this), [this] { removeSmallWindow(); }},
        {shown(open.heartsWindow, *this), [this] { removeHeartsWindow(); }},
        {shown(open.heartsWindowSmall, *this), [this] { removeHeartsWindowSmall(); }},
        {shown(open.boostersWindow, *this), [this] { removeBoostersWindow(); }},
        {shown(open.rulesWindow, *this), [this] { removeRulesWindow(); }},
        {shown(open.fbPresentWindow, *this), [this] { removeFbPresentWindow(); }},
        {shown(open.fbInviteWindow, *this), [this] { removeFbInviteWindow(); }},
        {shown(open.fbGetPresentWindow, *this), [this] { removeFbGetPresentWindow(); }},
        {shown(open.rateWindow, *this), [this] { removeRateWindow(); }},
        {shown(open.exitWindow, *this), nullptr},
        {shown(open.shopMenu, *this), nullptr},
        {shown(open.pauseWindow, *this), nullptr},
        {shown(open.levelWindow, *this), nullptr},
        {shown(open.chooseBoosterWindow, *this), nullptr},
        {shown(open.tutorialWindow, *this), nullptr},
    };
    const Candidate* top = nullptr;
    long topIndex = -1;
    for (const Candidate& c : candidates) {
        if (!c.node) continue;
        long index = childIndex(c.node);
        if (index > topIndex) {
            topIndex = index;
            top = &c;
        }
    }
    return top ? top->close : nullptr;
}

// The Back key is always consumed, so it never leaves the app. A modal window on
// top is closed and nothing else happens; else the first of the screen checks
// that applies acts.
void Main::onBackKey() {
    Log::write("BACK KEY: " + backKeyAction());
}

std::string Main::backKeyAction() {
    if (auto close = topModalWindowCloser()) {
        close();
        return "window closed";
    }
    if (mainMenuOnStage_) {
        addExitWindow();
        return "exit confirmation";
    }
    if (open.levelMenu && !open.shopMenu) {
        openTitleFromMap();
        return "title screen";
    }
    if (open.shopMenu) {
        removeShopMenu();
        return "shop closed";
    }
    if (!open.level) return "nothing";
    if (!open.levelWindow && !open.chooseBoosterWindow) return pauseOrResume();
    if (open.levelWindow && !open.chooseBoosterWindow) {
        leaveLevelForMap();
        return "result window left";
    }
    if (open.chooseBoosterWindow && !open.pauseWindow) {
        leaveLevelForMap();
        return "pre-level window left";
    }
    return "nothing";
}

// During play: the pause window opens only over a level that runs (not paused by
// a tutorial page, not over); an open one closes and play resumes with its sounds.
// A tutorial page, landed or still sliding in or out, holds the level: Back does nothing.
std::string Main::pauseOrResume() {
    if (open.pauseWindow) {
        resumePlay();
        return "play resumed";
    }
    if (open.tutorialWindow || frame.pause || open.level->levelGameOver) return "nothing";
    addPauseWindow();
    return "pause window";
}

// No life is spent and nothing is reported: the map opens at the furthest level.
void Main::leaveLevelForMap() { openMapFromLevel(progress.mainLevelPackNumber, progress.mainLevelNumber); }

// ---------------------------------------------------------------- services started on connection

void Main::adServiceConnect() {
    if (!services.adService) return;
    if (services.adService->isAndroid())
        services.adService->start(settings.adAppIdAndroid, settings.adSignatureAndroid);
    else if (services.adService->isIOS())
        services.adService->start(settings.adAppIdIos, settings.adSignatureIos);
    services.adService->cacheInterstitial("showAd");
}

void Main::offerWallConnect() {
    if (services.offerWall) services.offerWall->connect(settings.offerWallKey);
}

// ---------------------------------------------------------------- social answers

void Main::addFreeStuff() { wallet.evacuatorStuff += 5; }

void Main::inviteDialogCallback(const std::string& dialogType, const std::vector<std::string>& names) {
    fullScreen();
    if (dialogType != "finished") return;
    addInvitedNames(social.invitedFriendsArray, names);  // each name once, the newest kept
    if (open.levelMenu) open.levelMenu->updateInvitableFriends();
}

void Main::presentDialogCallback(const std::string& dialogType, const std::vector<std::string>&) {
    fullScreen();
    if (dialogType == "finished") {
        // Today's local calendar day; the next gift is offered from the day after.
        std::time_t seconds = static_cast<std::time_t>(now());
        std::tm local{};
        localtime_r(&seconds, &local);
        social.presentDate.fullYear = local.tm_year + 1900;
        social.presentDate.month = local.tm_mon;
        social.presentDate.date = local.tm_mday;
        if (open.friendsBox) open.friendsBox->updateFriendsWindow();
    }
    // Counted after the date: the badge no longer offers the gift just sent.
    if (open.levelMenu) open.levelMenu->updateInvitableFriends();
}

}  // namespace kolvaro
