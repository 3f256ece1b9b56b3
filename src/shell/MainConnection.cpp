// The root's side of the game-server connection: connecting and reconnecting, the login
// and the sync, the watch over unanswered requests, and the result reports.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "level/Level.h"
#include "net/ServerConnect.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "shell/Main.h"
#include "social/FacebookConnect.h"
#include "state/Base64.h"
#include "state/DeviceData.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/FriendsBox.h"
#include "ui/LevelMenu.h"
#include "ui/LevelWindow.h"
#include "ui/ShopMenu.h"
#include "ui/StarPurchases.h"

namespace kolvaro {

namespace {
// The comparison in requestTimeouts is strict: a request stamped 10000 survives at 12000 and
// closes the socket at 12001.
constexpr int64_t kAnswerTimeoutMs = 2000;
constexpr double kReconnectFrames = 300;
// An attempt still connecting or waiting for its login gets one whole reconnect period
// (about 5 s); the timer replaces it at the period after.
constexpr int64_t kAttemptPatienceMs = 9000;
}  // namespace

int64_t Main::nowMs() const { return platform_.clock->wallMs(); }

void Main::makeServerConnection() {
    ServerRoot root;
    // The connection is given addresses, not copies, so it sees later changes to the login flag,
    // the stamps and the platform name. These members must stay in place for as long as it may use
    // them.
    root.login = &session.login;
    root.stamps = &session.checkConnect;
    root.platform = &settings.platform;
    root.onDisconnect = [] { Main::onDisconnect(); };
    root.onReset = [this] { dropServerWaits(); };
    // The saved queue must not bring back reports the server has answered.
    root.onQueueAnswered = [this] {
        if (services.deviceData && started_) services.deviceData->save();
    };
    services.serverConnect = std::make_unique<ServerConnect>(*platform_.socket, *platform_.clock, std::move(root));
    services.serverConnect->addEventListener(ServerEvent::CONNECTED, [this](const ServerEvent& e) { onConnect(e); });
    services.serverConnect->addEventListener(ServerEvent::LOGGED_IN, [this](const ServerEvent& e) { onLogin(e); });
    services.serverConnect->addEventListener(ServerEvent::GET_USER, [this](const ServerEvent& e) { setUser(e); });
    services.serverConnect->addEventListener(ServerEvent::PONG, [this](const ServerEvent& e) { pongEvent(e); });
    // Every payment answer sets the balance, and finishes the store purchase it credited.
    services.serverConnect->addEventListener(ServerEvent::PAYMENT_RESULT, [this](const ServerEvent& e) { setCurrentMoney(e); });
    services.starPurchases = std::make_unique<StarPurchases>(ui);
}

// ---------------------------------------------------------------- per frame

void Main::serverStep() {
    // The timer also runs while logged in and merely starts over at the limit, so after a dropped
    // login the next attempt comes within one period.
    session.serverUpdateTimer += frame.fpsFactor;
    if (session.serverUpdateTimer > kReconnectFrames) {
        session.serverUpdateTimer = 0;
        if (!session.login) fbServerConnect();
    }
    // Timeouts are checked before the poll, so a connection given up in this frame has its stamps
    // cleared before poll runs.
    requestTimeouts();
    if (services.serverConnect) services.serverConnect->poll();
}

void Main::requestTimeouts() {
    // The result of find is dereferenced unchecked below, so a name added here must be one that
    // checkConnect knows.
    const char* const names[7] = {"saveStat", "getFriendsStats", "sync", "getGlobalStats",
                                  "payment", "currentMoney", "purchase"};
    int64_t nowMs = platform_.clock->wallMs();
    // The pending stamps are logged in a pass of their own, because closing the socket in the next
    // loop clears them.
    for (const char* key : names)
        if (int64_t stamp = *session.checkConnect.find(key))
            Log::write("TIMESTAMP: " + std::to_string(nowMs) + " " +
                       (std::string(key) == "saveStat" ? "savestat" : key) + ": " + std::to_string(stamp));
    for (const char* key : names) {
        // A stamp of 0 means that no answer is awaited.
        int64_t stamp = *session.checkConnect.find(key);
        if (stamp != 0 && nowMs - stamp > kAnswerTimeoutMs) {
            socketClose();
            return;
        }
    }
}

// The login flag is read for the dialog before it is lowered, so the dialog reports the loss of a
// working login and does not come back for an attempt that never logged in.
void Main::socketClose() {
    // The dialog starts an attempt of its own as it opens; that one is left to run.
    if (session.login) addSmallWindow("internet");
    Log::write("SOCKET CLOSE");
    if (services.serverConnect && services.serverConnect->socketConnect()) services.serverConnect->socketClose();
    // The timer is set to the limit, not past it: the next serverStep adds its frame factor, goes
    // over 300 and reconnects at once instead of after a full period.
    session.serverUpdateTimer = kReconnectFrames;
    session.login = false;
    // Old stamps left here would still be over the limit in the next frame and close the new
    // attempt too.
    session.checkConnect.clear();
    dropServerWaits();
}

void Main::dropServerWaits() {
    if (services.starPurchases) services.starPurchases->dropAll();
    if (open.shopMenu) open.shopMenu->dropBalanceWait();
}

// It only lowers the static flag, which needs no Main object; the reconnect itself is left to the
// timer in serverStep.
void Main::onDisconnect() { ServerSession::login = false; }

// The caller sets identity.socialID first, because onConnect logs in with the id it finds when the
// socket opens. This connects directly, without the one-attempt check of fbServerConnect.
void Main::reconnectAs() {
    // No answer of the old identity's connection may count for the new one.
    session.login = false;
    session.checkConnect.clear();
    if (services.starPurchases) services.starPurchases->dropAll();
    if (services.serverConnect) services.serverConnect->connect(settings.serverIP, settings.serverPort);
}

// ---------------------------------------------------------------- connecting

void Main::fbServerConnect() {
    if (!services.serverConnect) return;
    // One attempt at a time: a new one waits until the last has opened and been answered,
    // or has had its time.
    bool busy = services.serverConnect->connecting() || services.serverConnect->loginPending();
    // With a period of about 5000 ms, an attempt begun at 0 is left alone at 5000 and replaced at
    // 10000, the first check past 9000.
    if (busy && nowMs() - session.attemptStartedMs < kAttemptPatienceMs) return;
    session.attemptStartedMs = nowMs();
    if (services.facebookConnect && services.facebookConnect->authenticated()) {
        // The profile comes first so that the login carries the right id: showInfo either switches
        // identity or reconnects under the present one. The weak pointer covers an answer that
        // arrives after the root is gone.
        services.facebookConnect->showInfo([this, alive = std::weak_ptr<int>(alive_)](const SocialUser& profile) {
            if (alive.lock()) showInfo(profile);
        });
    } else {
        services.serverConnect->connect(settings.serverIP, settings.serverPort);
    }
}

void Main::onConnect(const ServerEvent&) {
    Log::write("CONNECTED TO " + settings.serverIP);
    adServiceConnect();
    offerWallConnect();
    Log::write("SOCIAL ID: " + identity.socialID);
    services.serverConnect->login(identity.socialID, identity.deviceID);
    // Restarting the period here gives the login just sent its full time before the timer looks
    // again.
    session.serverUpdateTimer = 0;
}

void Main::onLogin(const ServerEvent& event) {
    const auto& d = event.data;
    // The offer is read before the success check, so a refused login can still update it; an
    // answer without offerId keeps the present one.
    if (d.contains("offerId")) {
        wallet.specialOffer.id = d.value("offerId", 0u);
        wallet.specialOffer.activeTo = d.value("offerActiveTo", uint64_t{0});
        Log::write("OFFER ID " + std::to_string(wallet.specialOffer.id) + " active to " +
                   std::to_string(wallet.specialOffer.activeTo));
    }
    // An answer that has no success field counts as accepted.
    bool success = d.value("success", true);
    Log::write(std::string("SERVER LOGIN AS ") + (success ? "true" : "false") + " " + identity.socialID + " " +
               Log::redact(identity.deviceID));
    // A refused login is no login: reports stay queued and the reconnect timer tries again.
    if (!success) {
        Log::write("SERVER LOGIN REFUSED");
        return;
    }
    session.login = true;
    syncUser();
}

void Main::syncUser() {
    if (!services.serverConnect) return;
    std::vector<LevelStat> stats;
    // This array only feeds the log line; the stats vector is what gets sent.
    auto json = nlohmann::json::array();
    for (size_t i = 1; i <= kLevelCount; ++i) {
        // Levels count from 1, and those without a best score are left out. The negated test also
        // skips a NaN.
        if (!(progress.survivalArray[i] > 0)) continue;
        LevelStat s;
        s.level = static_cast<uint32_t>(i);
        // starsArray holds the stars plus 2, so 5 is sent as 3 and 2 as 0; the 1 of an untouched
        // level would give -1 and is clamped to 0.
        s.stars = static_cast<uint32_t>(std::clamp(progress.starsArray[i] - 2, 0, 3));
        // The cap comes before the cast because converting a double beyond the 32-bit range is
        // undefined: 5000000000 is sent as 4294967295.
        s.score = static_cast<uint32_t>(std::min(progress.survivalArray[i], 4294967295.0));
        stats.push_back(s);
        json.push_back({{"level", s.level}, {"score", s.score}, {"stars", s.stars}});
    }
    Log::write("SYNC : " + json.dump());
    services.serverConnect->syncUser(stats);
}

void Main::setUser(const ServerEvent& event) {
    const auto& d = event.data;
    // The key is checked first because reading a missing key from const JSON is undefined. A
    // missing or malformed list becomes an empty one, and the loop does nothing.
    const auto& list = d.contains("userArray") && d["userArray"].is_array() ? d["userArray"] : nlohmann::json::array();
    Log::write("SET_USER: " + list.dump());
    wallet.moneyCounter = d.value("sheriffStars", 0.0);
    for (const auto& stat : list) {
        auto levelNumber = stat.value("level", int64_t{0});
        // The number indexes both tables below, so it is checked while still signed; a negative
        // one cast to size_t would become huge.
        if (levelNumber < 1 || levelNumber > kLevelCount) {
            Log::write("SET_USER: LEVEL " + std::to_string(levelNumber) + " IGNORED");
            continue;
        }
        auto stars = std::clamp<int64_t>(stat.value("stars", int64_t{0}), 0, 3);
        // This reverses the offset of syncUser: 3 stars are stored as 5, and a level listed with 0
        // stars gets 2, the value level 1 starts with. The listed score replaces the local one
        // even when lower; unlisted levels keep theirs.
        progress.starsArray[static_cast<size_t>(levelNumber)] = static_cast<int>(stars) + 2;
        progress.survivalArray[static_cast<size_t>(levelNumber)] = static_cast<double>(stat.value("score", int64_t{0}));
    }
    refreshFunds();
    // switchProfile raises this flag when the map must show another identity's levels. It is used
    // up once, and stays raised until an answer finds the map open.
    if (social.levelMenuConnect && open.levelMenu) {
        social.levelMenuConnect = false;
        open.levelMenu->updateButtons();
    }
    if (open.friendsBox && services.facebookConnect && services.facebookConnect->authenticated()) open.friendsBox->friendsBoxUpdate();
}

void Main::pongEvent(const ServerEvent&) { Log::write("PONG"); }

void Main::setCurrentMoney(const ServerEvent& event) {
    // An answer without currentMoney keeps the present balance. The balance is set and shown
    // before paymentAnswered runs, so whatever that finishes already sees the new amount.
    wallet.moneyCounter = event.data.value("currentMoney", wallet.moneyCounter);
    refreshFunds();
    paymentAnswered(event);
}

// The balance and lives on what is open; the windows that show them join with their screens.
void Main::refreshFunds() {
    if (open.level) open.level->updateButtons();
    if (open.levelMenu) open.levelMenu->updateFunds();
    if (open.levelWindow) open.levelWindow->updateFunds();
    if (open.chooseBoosterWindow) open.chooseBoosterWindow->updateButtons();
}

// ---------------------------------------------------------------- reports

void Main::sendScore(double levelNumber, double score, double stars, int sheriffStarsGot, int lifesGot) {
    if (!services.serverConnect) return;
    // No login is required here, as reports can wait in the queue. The casts cut fractions, so
    // 1250.9 is reported as 1250, and the time goes along as text in wall-clock milliseconds.
    services.serverConnect->saveStat(static_cast<int>(levelNumber), static_cast<int>(score), static_cast<int>(stars),
                            sheriffStarsGot, lifesGot, std::to_string(nowMs()));
}

}  // namespace kolvaro
