// The root's start-up, in the order the game relies on.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "levels/Levels.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/Platform.h"
#include "shell/Main.h"
#include "shell/RatePage.h"
#include "shell/ScreenArt.h"
#include "social/FacebookConnect.h"
#include "social/FriendPictures.h"
#include "state/DeviceData.h"
#include "state/SoundManager.h"
#include "ui/SocialPrompt.h"

namespace kolvaro {

void Main::start() {
    if (started_) return;  // start-up runs once
    started_ = true;
    readSettings();
    // A desktop window stays a window (F11 toggles full screen).
    if (platform_.device.os != "desktop") platform_.device.setFullScreen(true);
    requestTexts();
    measureScreen();
    resetConnectionState();
    namePlatform();
    // The social bridge joins with its feature.
    startStore();
    services.ratePage = std::make_unique<RatePage>(platform_.settings, platform_.urlOpener.get());
    services.deviceData = std::make_unique<DeviceData>(platform_, savedState(), settings, *this);
    identity.date = SavedDate{};
    social.presentDate = SavedDate{};
    listenToTheApp();
    startSound();
    requestDeviceId();
    resetLevelTables();
    readLevelData();
    setFirstStartDefaults();
    startSocialPrompt();
    services.facebookConnect = std::make_unique<FacebookConnect>(
        platform_.social.get(), FacebookConnect::Settings{settings.appID, platform_.settings.text("recordPostLink"),
                                                          platform_.settings.text("recordPostPicture")});
    services.friendPictures = std::make_unique<FriendPictures>(platform_.pictures.get(),
                                                      platform_.settings.graphHost());
    services.deviceData->load(true);
    openServerConnection();
    countThisStart();
    fbServerConnect();
    heartCatchUp();  // lives that came back while the app was closed
    frame.startTime = platform_.clock->monotonicMs();
    screen.levelX = 480;  // the canvas centre
    screen.levelY = 320;
    checkRateDay();
    canvasFit();
    // Started on every connection to the game server.
    services.adService = platform_.adverts.get();
    services.offerWall = platform_.offerWall.get();
    buildBitmapCaches();
    takeNotifications();
    Log::write("START-UP DONE");
}

// A social network that asks the player asks through the game's prompt panel.
void Main::startSocialPrompt() {
    if (!platform_.social) return;
    services.socialPrompt = std::make_unique<SocialPrompt>(ui);
    std::weak_ptr<int> alive = alive_;
    platform_.social->setPrompt([this, alive](const std::string& question, const std::string& yes,
                                              const std::string& no, std::function<void(bool)> answer) {
        if (alive.lock()) services.socialPrompt->ask(question, yes, no, std::move(answer));
    });
}

void Main::readSettings() {
    const Settings& configured = platform_.settings;
    settings.serverIP = configured.serverHost();
    settings.serverPort = configured.serverPort();
    settings.appID = configured.text("appID");
    settings.googlePlayRSAKey = configured.text("googlePlayRSAKey");
    settings.adAppIdAndroid = configured.text("adAppIdAndroid");
    settings.adSignatureAndroid = configured.text("adSignatureAndroid");
    settings.adAppIdIos = configured.text("adAppIdIos");
    settings.adSignatureIos = configured.text("adSignatureIos");
}

// The text file; the title screen opens when it has arrived.
void Main::requestTexts() {
    std::weak_ptr<int> alive = alive_;
    platform_.loadAsset("xml/textEng.xml", [this, alive](bool ok, std::string text) {
        if (alive.lock()) processXML(ok, text);
    });
}

// The screen's size, long side first.
void Main::measureScreen() {
    screen.realX = std::max(platform_.device.screenWidth, platform_.device.screenHeight);
    screen.realY = std::min(platform_.device.screenWidth, platform_.device.screenHeight);
}

void Main::resetConnectionState() {
    session.checkConnect.clear();
    session.login = false;
}

void Main::namePlatform() {
    const Device& device = platform_.device;
    if (device.os == "ios")
        settings.platform = (screen.realX == 1024 || screen.realX == 2048 || screen.realX == 2732) ? "IPAD" : "IPHONE";
    else
        settings.platform = "ANDROID";
    // Immersive mode changes nothing on the screens we run on; its size is the screen's.
    if (settings.platform == "ANDROID" && device.supportsImmersive) measureScreen();
}

// Lifecycle, Back key and the per-frame step (touches arrive as single pointer events already).
void Main::listenToTheApp() {
    handlers_.push_back(platform_.app.on(AppEvent::Exit, [this] { onExit(); }));
    handlers_.push_back(platform_.app.on(AppEvent::Background, [this] { onBackground(); }));
    handlers_.push_back(platform_.app.on(AppEvent::Foreground, [this] { onForeground(); }));
    handlers_.push_back(platform_.app.on(AppEvent::BackKey, [this] { onBackKey(); }));
    handlers_.push_back(platform_.app.onFrame([this] { update(); }));
}

void Main::startSound() {
    platform_.sound->setAmbient(true);
    services.soundManager = std::make_unique<SoundManager>(platform_);
}

// The device id (answered later on Android, known at once elsewhere) and the offer-wall key.
void Main::requestDeviceId() {
    const Settings& configured = platform_.settings;
    if (settings.platform == "ANDROID") {
        std::weak_ptr<int> alive = alive_;
        if (platform_.deviceId)
            platform_.deviceId->requestId([this, alive](std::string id) {
                if (!alive.lock()) return;
                identity.deviceID = std::move(id);
                Log::write("DEVICE ID RECEIVED: " + Log::redact(identity.deviceID));
            });
        settings.offerWallKey = configured.text("offerWallKeyAndroid");
    } else {
        identity.deviceID = platform_.deviceId ? platform_.deviceId->keptId() : "";
        settings.offerWallKey = configured.text("offerWallKeyIos");
    }
    Log::write("DEVICE ID: " + Log::redact(identity.deviceID));
}

void Main::resetLevelTables() {
    for (size_t i = 0; i < 96; ++i) {
        progress.starsArray[i] = i == 1 ? 2 : 1;
        progress.survivalArray[i] = 0;
        progress.boostersArray[i] = {0, 0, 0};
        open.friendWindowObjectArray[i].clear();
    }
}

void Main::readLevelData() {
    Levels levels(progress.levelArray, progress.layerArray);
    levels.levelConstructor();
    progress.timeArray = levels.timeArray;
    progress.jamArray = levels.jamArray;
    progress.colorStarsArray = levels.colorStarsArray;
    Log::write("LEVEL ARRAY: " + nlohmann::json(progress.levelArray).dump());
}

// What a first start begins with; the save file, read next, replaces it.
void Main::setFirstStartDefaults() {
    lives.heartTime = static_cast<double>(now()) + lives.heartTimer;
    lives.heart = 5;
    lives.heartMax = 5;
    progress.packArray = {true, false, false};
    progress.levelNumberArray = {1, 1, 1};
    wallet.moneyCounter = 250;
    wallet.saleTime = static_cast<double>(now());
}

// The game-server connection, with the offline queue the save file kept.
void Main::openServerConnection() {
    makeServerConnection();
    services.deviceData->restoreQueue();
}

// The first-day sale ends after a day; one more start of the app.
void Main::countThisStart() {
    if (static_cast<double>(now()) - wallet.saleTime > 86400) wallet.saleSign = false;
    progress.gamePlay += 1;
}

// Pictures of pedestrians, cars, shadows and the badge star, drawn once.
void Main::buildBitmapCaches() { sprites.build(*platform_.art, platform_.renderer.get()); }

void Main::prepareBehindTitle() {
    if (framesShown_ >= 2 || !(mainMenuOnStage_ || open.levelMenu || open.level)) return;
    if (++framesShown_ < 2) return;
    if (screenArt_) screenArt_->makeBehindTitle();
    // The title's buttons click and its windows swoosh.
    if (platform_.sound) platform_.sound->decodeAhead({"ClickSound", "SwooshSound"});
}

// Local notifications where the device has them; pending ones are cancelled.
void Main::takeNotifications() {
    if (settings.platform == "ANDROID" ? platform_.device.supportsLocalNotifications : true)
        notifications_ = platform_.notifications.get();
    cancelNotifications();
}

}  // namespace kolvaro
