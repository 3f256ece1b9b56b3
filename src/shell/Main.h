#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/DisplayObject.h"
#include "shell/OpenScreens.h"
#include "shell/RootServices.h"
#include "social/ProfileSwitch.h"
#include "state/FrameClock.h"
#include "state/Identity.h"
#include "state/Lives.h"
#include "state/Progress.h"
#include "state/RatePrompt.h"
#include "state/SaveHost.h"
#include "state/SavedState.h"
#include "state/ScreenFit.h"
#include "state/ServerSession.h"
#include "state/ServiceSettings.h"
#include "state/SocialLists.h"
#include "state/SoundSwitches.h"
#include "state/SpriteCache.h"
#include "state/TextTable.h"
#include "state/Wallet.h"
#include "ui/GameServer.h"
#include "ui/SocialHost.h"
#include "ui/UiContext.h"
#include "ui/WindowHost.h"

namespace kolvaro {

struct Platform;
class ScreenArt;
class TextField;
class LevelHost;
class RootLevelHost;
class ServerConnect;
struct QueuedReport;
struct SocialUser;
class MainMenu;
class NotificationService;
struct ServerEvent;

// The application root: the top node of the game, owner of the game's state objects
// and the screens, and the one per-frame step. Made once by the splash and kept for
// the whole run.
class Main : public DisplayObject, public SaveHost, public WindowHost, public GameServer, public SocialHost {
public:
    explicit Main(Platform& platform);
    ~Main() override;

    // Runs the start-up once; the splash calls it when the root has been attached.
    void start();

    // --- the game's state
    Progress progress;
    Lives lives;
    Wallet wallet;
    RatePrompt ratePrompt;
    Identity identity;
    SocialLists social;
    ScreenFit screen;
    FrameClock frame;
    SoundSwitches sound;
    TextTable texts;
    SpriteCache sprites;
    ServiceSettings settings;
    ServerSession session;
    // The state objects that the save file's user records hold.
    SavedState savedState();
    // What the save keeper asks of the root.
    ServerConnect* connection() override;
    void askProfile(std::function<void(const SocialUser&)> answer) override;
    // What the running level asks of the game: the state above, the root's layers and windows.
    LevelHost& levelHost();

    // --- the services, the open screens and the effects over them
    Platform& platform_;
    RootServices services;
    OpenScreens open;
    // What the screens and windows are given of the game: its state, the services, the
    // open screens and the root's interfaces.
    UiContext ui = uiContext();
    void openRatePage() override;
    Level* runningLevel() override;
    LevelMenu* openLevelMenu() override;
    ChooseBoosterWindow* openChooseBoosterWindow() override;
    bool windowOpen(const void* window) const override;

    // --- time and frame rate
    // Whole seconds since the Unix epoch (64-bit).
    static int64_t timeStamp();
    int64_t now() const;  // timeStamp() of this root's clock
    int64_t nowMs() const;  // this root's wall clock, whole milliseconds since the Unix epoch
    void stageFrameRate(int fps) override;
    // Re-enters the immersive full-screen mode where the device has it.
    void fullScreen() override;

    // --- per-frame step, lives and notifications
    void update();
    void heartCatchUp();
    void setNotifications();
    void setNotification(const std::string& message, int code, int64_t seconds);

    // --- text table and bitmaps
    void processXML(bool ok, const std::string& text);
    static void verticalAlignTextField(TextField& field);

    // --- screens and windows: opened and closed only through these pairs
    void addMainMenu() override;
    void removeMainMenu() override;
    void addLevelMenu(double packNumber, double levelNumber) override;
    void removeLevelMenu() override;
    void updateLevelMenuButtons() override;
    // A level number outside 1..48 is refused (logged, nothing changes).
    void addLevel(double levelNumber, const std::string& startEvent = "") override;
    void removeLevel() override;
    void openMapFromLevel(double packNumber, double levelNumber) override;
    void openLevelFromMap(int levelNumber) override;
    void openTitleFromMap() override;
    void addFbWindow(bool restartAction = false);
    void removeFbWindow(bool restartAction = false) override;
    void deleteFbWindow() override;
    void addFriendsBoxWindow(const std::string& state = "");
    void removeFriendsBoxWindow();
    void addLevelWindow(double levelNumber, double stars, double totalScore, bool newRecord = false,
                        bool victory = false, int sheriffStarsGot = 0, int lifesGot = 0);
    void removeLevelWindow() override;
    void addPauseWindow();
    void removePauseWindow() override;
    void addShopMenu(const std::string& stuffType = "freeGold") override;
    void removeShopMenu() override;
    void addSmallWindow(const std::string& type, std::function<void()> callback = nullptr,
                        double offerWallFunds = 0) override;
    void removeSmallWindow() override;
    void addRateWindow() override;
    void removeRateWindow() override;
    void addExitWindow();
    void removeExitWindow() override;
    void addRulesWindow() override;
    void removeRulesWindow() override;
    void addBoostersWindow() override;
    void removeBoostersWindow() override;
    void addHeartsWindow() override;
    void removeHeartsWindow() override;
    void addHeartsWindowSmall() override;
    void removeHeartsWindowSmall() override;
    void addFbPresentWindow() override;
    void removeFbPresentWindow() override;
    void addFbInviteWindow() override;
    void removeFbInviteWindow() override;
    void addFbGetPresentWindow() override;
    void removeFbGetPresentWindow() override;
    // Starts play of the open level at once, closing its tutorial page or
    // pre-level window (the runner's `level N`).
    void startPlayAtOnce();
    // The tutorial page's last Start: the page slides out and play starts.
    void swapWindow() override;
    void removeFx();
    // One result star of the open result window: angle in degrees, delay in seconds.
    void starFall(double xx, double yy, double angle, double delay) override;
    void addFader() override;
    // Makes one sparkle on the root's node and appends it to starFxArray.
    void addStarFx(double x, double y, double direction, double rotation, double scale);
    // Quits the app: the exit steps run (once), then the platform quits.
    void exitGame();

    // --- frame.pause and the rate prompt (MainPauseAndRate.cpp)
    // Back to play from the pause window, as its Resume does (also the Back key's): the
    // frame.pause flag cleared, the level's music and ambience started under their switches,
    // the window closed.
    void resumePlay() override;
    // The automatic rate prompt is due: never rated, a day since the last one (rateApp),
    // a level of 10 or more won once, not shown yet for this record, and the last run won.
    bool rateWindowDue() const;
    // Opens the automatic rate prompt when it is due and marks it shown; true when it opened.
    // The level map calls it when it opens; the result window may call it after a won run.
    bool offerRateWindow();
    // Sets rateApp after the save is loaded: not rated and more than a day since rateTime.
    void checkRateDay();

    // --- lifecycle, Back key and service hooks (MainLifecycle.cpp)
    // A Facebook login started from a social window has completed: 5 more evacuators.
    void addFreeStuff();
    // Answers of the invitation and gift request dialogs: "finished" or "canceled", with
    // the names the invitation was sent to (none for gifts).
    void inviteDialogCallback(const std::string& dialogType, const std::vector<std::string>& names = {}) override;
    void presentDialogCallback(const std::string& dialogType, const std::vector<std::string>& names = {}) override;

    // --- game-server connection life cycle (MainConnection.cpp)
    static void onDisconnect();
    void sendScore(double levelNumber, double score, double stars, int sheriffStarsGot, int lifesGot) override;
    void syncUser();
    void fbServerConnect() override;
    void onConnect(const ServerEvent& event);
    void onLogin(const ServerEvent& event);
    void setUser(const ServerEvent& event);
    void pongEvent(const ServerEvent& event);
    void setCurrentMoney(const ServerEvent& event);
    // Gives the connection up: the "internet" dialog when logged in, stamps cleared, a new attempt next frame.
    void socketClose();

    // --- social login and profile switch (MainProfileSwitch.cpp)
    // What every login button calls: tests the place's gate (failed: the "internet"
    // dialog, false), then logs in. Once logged in: `loggedIn` (the screen's own extras;
    // the screen checks it still lives), then the profile is asked for and its answer
    // switches the identity, then `switched` runs. Both belong to the screen, so the
    // switch itself never depends on it.
    bool socialLogin(LoginPlace place, std::function<void()> loggedIn = {},
                     std::function<void()> switched = {}) override;
    // The profile switch: a new id saves the progress under the old identity, takes the
    // new one, reconnects under it and loads its record (the first login takes over the
    // device record); the same id syncs and reloads.
    void switchProfile(const SocialUser& profile, bool rebuildMap);
    // The root's own profile answer (start-up and reconnection): take the id, connect.
    void showInfo(const SocialUser& profile);
    void logLoadedProfile();
    // Closes the game-server socket for a new identity and connects again.
    void reconnectAs();

    // --- store purchase completion (MainStore.cpp)
    void purchaseSuccessfull(const std::string& eventJson);
    void purchaseError(const std::string& description);
    void restoreInfo(const std::string& eventJson);
    // The store's product information: prices kept by product id, then the open shop's labels.
    void productsAnswered(const std::string& json);
    // Reports one completed purchase as a payment; false when nothing could be sent.
    bool shopPurchase(const std::string& productId, const std::string& orderId, const std::string& payload,
                      const std::string& timestamp);
    // Purchases reported to the server and not yet finished with the store, by order id.
    const std::vector<ServerSession::StorePurchase>& unfinishedPurchases() const { return session.storePurchases; }

    // --- inspection
    bool mainMenuOnStage() const { return mainMenuOnStage_; }
    const std::shared_ptr<MainMenu>& mainMenu() const { return mainMenu_; }
    bool faderOnStage() const { return faderOnStage_; }
    int faderCounter() const { return faderCounter_; }
    const DisplayObject::Ptr& fader() const { return fader_; }
    size_t windowFaders() const { return faderArray_.size(); }
    const DisplayObject::Ptr& windowFader(size_t i) const { return faderArray_.at(i).node; }
    const std::vector<DisplayObject::Ptr>& starBigArray() const { return starBigArray_; }
    const std::vector<DisplayObject::Ptr>& starShineArray() const { return starShineArray_; }
    bool started() const { return started_; }

private:
    UiContext uiContext();
    std::unique_ptr<RootLevelHost> levelHost_;  // made once the state above is
    // Start-up's steps, in the order start() takes them.
    void readSettings();
    void requestTexts();
    void measureScreen();
    void resetConnectionState();
    void namePlatform();
    void listenToTheApp();
    void startSound();
    void requestDeviceId();
    void resetLevelTables();
    void readLevelData();
    void setFirstStartDefaults();
    void openServerConnection();
    void startSocialPrompt();
    void countThisStart();
    void buildBitmapCaches();
    // Once a screen after the splash has been on screen a frame: the workers make the
    // art and the sounds the screens after it need.
    void prepareBehindTitle();
    void takeNotifications();

    // A window backdrop and the window it lies under: a window takes away only its own.
    struct WindowFader {
        DisplayObject::Ptr node;
        const void* owner;
    };
    template <class W>
    void openWindow(std::shared_ptr<W>& field, std::shared_ptr<W> window);
    template <class W>
    bool closeWindow(std::shared_ptr<W>& field);
    void placeSliding(const DisplayObject::Ptr& node, double x, double y, std::function<void()> onStart);
    DisplayObject::Ptr snapshotHolder(DisplayObject& page);
    void closeTutorialWindow();
    void afterSocialWindow();
    void addTutorialWindow();
    void addWindowFader(const void* owner);
    void removeWindowFader(const void* owner);
    void handOverWindowFader(const void* from, const void* to);
    // Keeps a closed screen or window alive until the end of the frame, so code of
    // it that is still running (a button's handler, a tween's callback) is safe.
    void retire(std::shared_ptr<void> closed) { retired_.push_back(std::move(closed)); }
    void checkLivesTimer();
    void heartUpdate();
    void frameTime();
    void makeServerConnection();
    void serverStep();
    void requestTimeouts();
    void refreshFunds();
    void startStore();
    void completeStorePurchase(const std::string& productId, const nlohmann::json& receipt);
    void paymentAnswered(const ServerEvent& event);
    const QueuedReport* queuedPayment(const std::string& orderId);
    Wallet::StorePrice reportPrice(const std::string& productId, size_t row, const std::string& orderId);
    // What waits for an answer of the connection that has just ended or been replaced.
    void dropServerWaits();
    void updateOpenScreens();
    void faderStep();
    void starFxStep();
    void cancelNotifications();
    void onBackground();
    void onForeground();
    void onExit();
    void onBackKey();
    void adServiceConnect();
    void offerWallConnect();
    void refreshAfterAbsence();
    std::function<void()> topModalWindowCloser();
    std::string backKeyAction();  // what the press did, for the log
    std::string pauseOrResume();
    void leaveLevelForMap();
    // Opens a screen once its art is made (at once when it is), taps held back meanwhile;
    // `asked` false drops it (the screen or window that asked has gone).
    void openWhenArtMade(std::vector<std::string> art, std::function<bool()> asked, std::function<void()> opening);
    void openPendingScreen();
    void canvasFit();
    void refit();

    bool started_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // asynchronous answers check it
    NotificationService* notifications_ = nullptr;           // null: none on this device
    int fittedWidth_ = -1, fittedHeight_ = -1;
    std::vector<int> handlers_;
    std::shared_ptr<MainMenu> mainMenu_;
    bool mainMenuOnStage_ = false;
    std::vector<WindowFader> faderArray_;
    std::vector<std::shared_ptr<void>> retired_;
    std::unique_ptr<ScreenArt> screenArt_;  // made with the platform's art, in start()
    struct PendingScreen {
        std::vector<std::string> art;
        std::function<bool()> asked;
        std::function<void()> open;
    };
    std::optional<PendingScreen> pending_;  // a screen asked for, waiting for its art
    int framesShown_ = 0;                   // frames a screen after the splash has shown, up to 2
    DisplayObject::Ptr tutorialHolder_;  // the tutorial page's picture while it slides
    DisplayObject::Ptr fader_;
    bool faderOnStage_ = false;
    int faderCounter_ = 0;
    std::vector<DisplayObject::Ptr> starBigArray_, starShineArray_;
    bool exited_ = false;           // the exit steps have run
    int balanceListener_ = 0;       // the balance asked for on return to the foreground
};

}  // namespace kolvaro
