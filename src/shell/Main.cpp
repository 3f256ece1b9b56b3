/*
 * Sets up the game root, runs its per-frame step and keeps the life count, the screen fit and the
 * local reminders. The life count hangs on lives.heartTime, the wall-clock second at which the
 * next life is due: heartCatchUp pays out a long absence in one go, heartUpdate adds at most one
 * life a frame, and setNotifications turns the same figure into delays. checkLivesTimer has to
 * repair the values before the first two do their sums. Frame lengths come from the monotonic
 * clock instead, so a changed wall clock does not disturb them.
 */
#include "shell/Main.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string_view>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "level/Level.h"
#include "level/TouchScreen.h"
#include "levels/Levels.h"
#include "net/ServerConnect.h"
#include "platform/Bitmap.h"
#include "platform/Clip.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "shell/Preloader.h"
#include "shell/RatePage.h"
#include "shell/RootLevelHost.h"
#include "shell/ScreenArt.h"
#include "social/FacebookConnect.h"
#include "social/FriendPictures.h"
#include "state/DeviceData.h"
#include "state/SoundManager.h"
#include "ui/BoostersWindow.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/HeartsWindow.h"
#include "ui/LevelMenu.h"
#include "ui/LevelWindow.h"
#include "ui/MainMenu.h"
#include "ui/SocialPrompt.h"
#include "ui/StarPurchases.h"

namespace kolvaro {

namespace {

// The clock timeStamp() reads: the newest root's, else the system's.
Clock* gClock = nullptr;

}  // namespace

Main::Main(Platform& platform) : platform_(platform), levelHost_(std::make_unique<RootLevelHost>(*this)) {
    name = "main";
    if (platform_.art) screenArt_ = std::make_unique<ScreenArt>(*platform_.art);
    gClock = platform_.clock.get();
}

LevelHost& Main::levelHost() { return *levelHost_; }

SavedState Main::savedState() { return {&progress, &lives, &wallet, &ratePrompt, &identity, &social, &sound}; }

ServerConnect* Main::connection() { return services.serverConnect.get(); }

void Main::askProfile(std::function<void(const SocialUser&)> answer) {
    // Without a login the answer is dropped uncalled, so a caller must not count on it to go on.
    if (services.facebookConnect && services.facebookConnect->authenticated()) services.facebookConnect->showInfo(std::move(answer));
}

Main::~Main() {
    // The platform is only referenced here and outlives the root, so handlers left in its services
    // could be called for a root that is gone.
    if (platform_.store) {
        platform_.store->setListener({});
        platform_.store->setProductsHandler(nullptr);
    }
    if (platform_.social) platform_.social->setPrompt({});
    for (int id : handlers_) platform_.app.remove(id);
    // Cleared only while it is still this root's clock; one set by a newer root stays in use.
    if (gClock == platform_.clock.get()) gClock = nullptr;
}

// ---------------------------------------------------------------- time

int64_t Main::timeStamp() {
    int64_t ms = gClock ? gClock->wallMs() : SystemClock().wallMs();
    return floorDiv(ms, 1000);
}

int64_t Main::now() const { return floorDiv(platform_.clock->wallMs(), 1000); }

void Main::stageFrameRate(int fps) {
    platform_.device.setFrameRate(fps);
    Log::write("FRAME RATE: " + std::to_string(platform_.device.frameRate()));
}

// ---------------------------------------------------------------- start-up

void Main::canvasFit() {
    screen.gameX = 960;
    screen.gameY = 640;
    screen.levelDeltaX = screen.levelDeltaY = 0;
    if (screen.realX <= 0 || screen.realY <= 0) {
        screen.levelScale = 1;
        return;
    }
    // The larger of the two ratios becomes the scale, and the other axis gets the extra design
    // units. A 1920 x 960 screen compares 2 with 1.5, so levelDeltaX = 1920 * 640 / 960 - 960 =
    // 320 and the scale is 2.
    if (screen.realX / 960 < screen.realY / 640) {
        screen.levelDeltaY = screen.realY * 960 / screen.realX - 640;
        screen.levelScale = screen.realY / 640;
    } else {
        screen.levelDeltaX = screen.realX * 640 / screen.realY - 960;
        screen.levelScale = screen.realX / 960;
    }
}

void Main::refit() {
    if (!platform_.stage) return;
    int w = platform_.stage->screenWidth(), h = platform_.stage->screenHeight();
    // The fitted sizes start at -1, so the first call with a real screen size always fits; later
    // ones act only on a change.
    if (w == fittedWidth_ && h == fittedHeight_) return;
    fittedWidth_ = w;
    fittedHeight_ = h;
    platform_.stage->fitToCanvas(*this);
}

// ---------------------------------------------------------------- per-frame step

void Main::update() {
    refit();

    serverStep();

    // Goes before heartUpdate, which adds heartTimer to the time and relies on it being finite.
    checkLivesTimer();
    heartUpdate();
    frameTime();

    // Pictures go on being prepared while the game is paused or the level is not ready; only the
    // play step below waits for both.
    if (open.level) open.level->picturesStep();
    if (frame.levelOnStage && !frame.pause && open.levelStep && open.levelStep->levelReady()) open.levelStep->update();
    // A window's backdrop over the level hides its frame.pause button and hint bubbles.
    if (open.level) open.level->coverControls(!faderArray_.empty());
    updateOpenScreens();

    faderStep();
    starFxStep();
    if (platform_.sound) platform_.sound->update();

    // What this frame's code closed is destroyed now that none of it runs any more.
    retired_.clear();
    // Then the art no open screen shows is let go.
    if (screenArt_)
        screenArt_->update({.level = open.level ? static_cast<int>(progress.levelNumber) : 0,
                            .mapLevel = open.levelMenu ? static_cast<int>(progress.mainLevelNumber) : 0,
                            .title = mainMenuOnStage_,
                            .mapNext = open.level && (open.levelWindow || open.pauseWindow)});
    openPendingScreen();
    prepareBehindTitle();
}

// Each pointer is tested right before its use, so a window closed by an earlier update in this
// list is skipped.
void Main::updateOpenScreens() {
    if (open.chooseBoosterWindow) open.chooseBoosterWindow->update();
    if (open.heartsWindow) open.heartsWindow->timerUpdate(lives.heartTime - static_cast<double>(now()));
    if (open.levelWindow) open.levelWindow->update();
    if (open.levelMenu) open.levelMenu->update();
    if (mainMenuOnStage_ && mainMenu_) mainMenu_->update();
}

void Main::heartUpdate() {
    double t = static_cast<double>(now());
    // The due second itself does not count yet. Adding a life moves heartTime a full period ahead,
    // so one call never adds two.
    if (t > lives.heartTime && lives.heart < lives.heartMax) {
        ++lives.heart;
        lives.heartTime = t + lives.heartTimer;
        if (open.levelMenu) open.levelMenu->heartUpdate();
    }
    // With full lives the due time is pushed ahead every frame, so the first life lost waits a
    // whole period.
    if (lives.heart >= lives.heartMax) lives.heartTime = t + lives.heartTimer;
    if (open.levelMenu) open.levelMenu->timerUpdate(lives.heartTime - t);
}

void Main::frameTime() {
    int64_t clock = platform_.clock->monotonicMs();
    // A frame shorter than a millisecond counts as one, so the figures stay finite.
    frame.currentTime = std::max<double>(1, static_cast<double>(clock - frame.startTime));
    frame.fpsCounter = 1000 / frame.currentTime;
    frame.startTime = clock;
    // The factor grows as frames get longer: 25 ms is 40 fps and gives 1.5, while 100 ms would
    // give 6 and is held to 3.
    frame.fpsFactor = std::clamp(60 / frame.fpsCounter, 1.0, 3.0);

    ++frame.framesNumber;
    frame.totalFps += frame.fpsCounter;
    if (frame.framesNumber >= 59) {
        double average = std::floor(frame.totalFps / frame.framesNumber);
        frame.framesNumber = 0;
        frame.totalFps = 0;
        if ((open.level || open.levelStep) && average < 40) stageFrameRate(40);
    }
}

// ---------------------------------------------------------------- lives

// Lives, their ceiling and the timer held to values the count can work with.
// Run at start-up and every frame, so a clock turned back or a value changed
// later is repaired as well.
void Main::checkLivesTimer() {
    lives.heart = std::clamp(lives.heart, 0, 999);
    lives.heartMax = std::clamp(lives.heartMax, 1, 99);
    // The period is repaired first because both corrections of heartTime below add it to the
    // current time.
    if (!std::isfinite(lives.heartTimer) || lives.heartTimer < 1) lives.heartTimer = 1200;
    double nowS = static_cast<double>(now());
    if (!std::isfinite(lives.heartTime)) lives.heartTime = nowS + lives.heartTimer;
    // A next life due further ahead than one period (the clock was turned back).
    if (lives.heartTime > nowS + lives.heartTimer) lives.heartTime = nowS + lives.heartTimer;
}

void Main::heartCatchUp() {
    // Saved values are checked first, so nothing below can loop long or overflow.
    checkLivesTimer();
    double nowS = static_cast<double>(now());

    // Each whole period beyond the first that has passed since heartTime gives a life,
    // up to the ceiling; one more period past the ceiling stops the count and sets heartTime.
    double t = nowS - lives.heartTime;
    if (!(t > lives.heartTimer)) return;
    // With a 1200 s timer and t = 3000 this is ceil(1.5) = 2: 3000 and 1800 exceed the timer, 600
    // does not.
    double periods = std::ceil(t / lives.heartTimer - 1);  // times "t > heartTimer" holds in turn
    // A count above the ceiling is allowed, so the difference is held at 0 and no lives are taken
    // away.
    double missing = std::max(0, lives.heartMax - lives.heart);
    if (periods <= missing) {
        // heartTime stays in the past here; if a life is still missing, the next heartUpdate adds
        // the one due at heartTime itself and restarts the timer.
        lives.heart += static_cast<int>(periods);
    } else {
        lives.heart += static_cast<int>(missing);
        lives.heartTime = nowS + (t - (missing + 1) * lives.heartTimer);
    }
}

// ---------------------------------------------------------------- notifications

void Main::setNotifications() {
    double wait = lives.heartTime - static_cast<double>(now());
    if (!std::isfinite(wait)) wait = lives.heartTimer;
    // Converting a double outside the integer's range is undefined, so the wait is bounded before
    // the cast.
    int64_t s = static_cast<int64_t>(std::clamp(wait, -1e12, 1e12));
    if (lives.heart >= lives.heartMax) return;
    // With one life missing only the "all restored" message is set. With 2 of 5 lives, 300 s to
    // wait and a 1200 s timer, the messages come after 300 s and 300 + 1200 * 2 = 2700 s.
    if (lives.heart < lives.heartMax - 1) setNotification("Life is restored!", 1001, s);
    s += static_cast<int64_t>(lives.heartTimer) * (lives.heartMax - lives.heart - 1);
    setNotification("Your lives have restored! Keep playing Kolvaro!", 1002, s);
}

void Main::setNotification(const std::string& message, int code, int64_t seconds) {
    // At least one second, so the fire time lies after the present even where it is cut to whole
    // seconds below.
    seconds = std::max<int64_t>(1, seconds);
    if (!notifications_) return;
    LocalNotification n;
    n.id = std::to_string(code);
    n.title = "Kolvaro";
    n.body = message;
    int64_t wallMs = platform_.clock->wallMs();
    // Android keeps the milliseconds, the others count from the start of the current second: 10 s
    // from 5700 ms gives 15700 or 15000.
    if (settings.platform == "ANDROID")
        n.fireTimeMs = wallMs + 1000 * seconds;
    else
        n.fireTimeMs = (floorDiv(wallMs, 1000) + seconds) * 1000;
    notifications_->schedule(n);
    Log::write("NOTIFICATION: " + n.id + " IN " + std::to_string(seconds) + " S");
}

void Main::cancelNotifications() {
    if (notifications_) notifications_->cancelAll();
}

// ---------------------------------------------------------------- text table

void Main::processXML(bool ok, const std::string& text) {
    const char* file = "xml/textEng.xml";
    std::string problem = ok ? texts.read(text) : "cannot be read";
    // On failure the table is emptied and the main menu is never added; the player sees the reason
    // only if the root's parent is the splash.
    if (!problem.empty()) {
        texts.textXML->reset();
        Log::write(std::string("TEXT FILE ERROR: ") + file + " " + problem);
        if (auto* splash = dynamic_cast<Preloader*>(parent()))
            splash->showMessage("The game cannot start: its text file " + std::string(file) + " " + problem +
                                ". Please reinstall the game.");
        return;
    }
    Log::write("LANG: " + platform_.device.language);
    texts.lang = TextTable::sectionFor(platform_.device.language);
    addMainMenu();
}

void Main::verticalAlignTextField(TextField& field) { kolvaro::verticalAlignTextField(field); }

}  // namespace kolvaro
