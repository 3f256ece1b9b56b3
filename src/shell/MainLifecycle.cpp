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
    if (frame.levelOnStage && level && !frame.pause && !level->levelGameOver) addPauseWindow();
    platform_.sound->stopAll();
    sound.menuMusicPlay = false;
    if (deviceData) deviceData->save();
}

void Main::onForeground() {
    cancelNotifications();
    if (!sound.menuMusicPlay && !frame.levelOnStage && (mainMenuOnStage_ || menuOnStage)) {
        sound.menuMusicPlay = true;
        if (soundManager) soundManager->menuMusic(sound.gameMusic);
    }
    fullScreen();
    refreshAfterAbsence();
}

// What may have changed while the app was away: lives came back, the balance
// moved on another device, the connection dropped.
void Main::refreshAfterAbsence() {
    heartCatchUp();
    if (levelMenu) levelMenu->heartUpdate();
    refreshFunds();
    if (!serverConnect) return;
    if (!session.login) {
        fbServerConnect();
        return;
    }
    if (balanceListener_) serverConnect->removeEventListener(balanceListener_);
    balanceListener_ = serverConnect->addEventListener(ServerEvent::CURRENT_MONEY, [this](const ServerEvent& e) {
        serverConnect->removeEventListener(balanceListener_);
        balanceListener_ = 0;
        wallet.moneyCounter = e.data.value("currentMoney", wallet.moneyCounter);
        refreshFunds();
    });
    serverConnect->getCurrentMoney();
}

// Runs once, however the app ends: the exit confirmation's OK, the window closed.
void Main::onExit() {
    if (exited_) return;
    exited_ = true;
    setNotifications();
    platform_.sound->stopAll();
    sound.menuMusicPlay = false;
    if (deviceData) deviceData->save();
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
        {shown(smallWindow, *this), [this] { removeSmallWindow(); }},
        {shown(heartsWindow, *this), [this] { removeHeartsWindow(); }},
        {shown(heartsWindowSmall, *this), [this] { removeHeartsWindowSmall(); }},
        {shown(boostersWindow, *this), [this] { removeBoostersWindow(); }},
        {shown(rulesWindow, *this), [this] { removeRulesWindow(); }},
        {shown(fbPresentWindow, *this), [this] { removeFbPresentWindow(); }},
        {shown(fbInviteWindow, *this), [this] { removeFbInviteWindow(); }},
        {shown(fbGetPresentWindow, *this), [this] { removeFbGetPresentWindow(); }},
        {shown(rateWindow, *this), [this] { removeRateWindow(); }},
        {shown(exitWindow, *this), nullptr},
        {shown(shopMenu, *this), nullptr},
        {shown(pauseWindow, *this), nullptr},
        {shown(levelWindow, *this), nullptr},
        {shown(chooseBoosterWindow, *this), nullptr},
        {shown(tutorialWindow, *this), nullptr},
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
    if (levelMenu && !shopMenu) {
        removeLevelMenu();
        addMainMenu();
        return "title screen";
    }
    if (shopMenu) {
        removeShopMenu();
        return "shop closed";
    }
    if (!level) return "nothing";
    if (!levelWindow && !chooseBoosterWindow) return pauseOrResume();
    if (levelWindow && !chooseBoosterWindow) {
        leaveLevelForMap();
        return "result window left";
    }
    if (chooseBoosterWindow && !pauseWindow) {
        leaveLevelForMap();
        return "pre-level window left";
    }
    return "nothing";
}

// During play: the pause window opens only over a level that runs (not paused by
// a tutorial page, not over); an open one closes and play resumes with its sounds.
// A tutorial page, landed or still sliding in or out, holds the level: Back does nothing.
std::string Main::pauseOrResume() {
    if (pauseWindow) {
        resumePlay();
        return "play resumed";
    }
    if (tutorialWindow || frame.pause || level->levelGameOver) return "nothing";
    addPauseWindow();
    return "pause window";
}

// No life is spent and nothing is reported: the map opens at the furthest level.
void Main::leaveLevelForMap() { openMapFromLevel(progress.mainLevelPackNumber, progress.mainLevelNumber); }

// ---------------------------------------------------------------- services started on connection

void Main::adServiceConnect() {
    if (!adService) return;
    if (adService->isAndroid())
        adService->start(settings.adAppIdAndroid, settings.adSignatureAndroid);
    else if (adService->isIOS())
        adService->start(settings.adAppIdIos, settings.adSignatureIos);
    adService->cacheInterstitial("showAd");
}

void Main::offerWallConnect() {
    if (offerWall) offerWall->connect(settings.offerWallKey);
}

// ---------------------------------------------------------------- social answers

void Main::addFreeStuff() { wallet.evacuatorStuff += 5; }

void Main::inviteDialogCallback(const std::string& dialogType, const std::vector<std::string>& names) {
    fullScreen();
    if (dialogType != "finished") return;
    addInvitedNames(social.invitedFriendsArray, names);  // each name once, the newest kept
    if (levelMenu) levelMenu->updateInvitableFriends();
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
        if (friendsBox) friendsBox->updateFriendsWindow();
    }
    // Counted after the date: the badge no longer offers the gift just sent.
    if (levelMenu) levelMenu->updateInvitableFriends();
}

}  // namespace kolvaro
