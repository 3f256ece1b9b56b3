/*
 * Drives the game frame by frame and gives scripts and the command line shortcuts into it. After
 * start, the other calls reach the game's root through the preloader and refuse while it is null
 * or shows no suitable screen. Level openings that cannot finish at once are remembered as numbers
 * that step checks on later frames, with 0 meaning none. A refusal writes its reason through
 * `error`, which must not be null.
 */
#include "app/Runtime.h"

#include "level/Level.h"
#include "levels/LevelData.h"
#include "platform/Log.h"
#include "shell/Main.h"
#include "shell/Preloader.h"

namespace kolvaro {

// Keeps a reference only, so the platform must outlive the runtime.
Runtime::Runtime(Platform& platform) : platform_(platform) {}

Runtime::~Runtime() = default;

void Runtime::start() {
    preloader_ = std::make_shared<Preloader>(platform_);
    platform_.stage->addChild(preloader_);
    preloader_->start();
}

void Runtime::step(double frameMs) {
    if (platform_.pictures) platform_.pictures->poll();
    platform_.events.runPending();
    platform_.app.frame();
    platform_.tweens.update(frameMs);
    // Level requests are looked at after events, callbacks and tweens, so a level that became open
    // during this frame is logged in the same frame.
    if (pendingLevel_ > 0) {
        std::string error;
        // A refusal leaves the number in place, so the attempt repeats next frame. Passing `play`
        // as true avoids the level map route, so the level is added at once.
        if (openLevel(pendingLevel_, true, &error)) pendingLevel_ = 0;
    }
    if (openingLevel_ > 0 && levelOpen(openingLevel_)) {
        Log::write("LEVEL OPENED: " + std::to_string(openingLevel_));
        openingLevel_ = 0;
    }
}

bool Runtime::openLevel(int n, bool play, std::string* error) {
    if (n < 1 || n > kLevelCount) {
        *error = "there is no level " + std::to_string(n) + " (1 to " + std::to_string(kLevelCount) + ")";
        return false;
    }
    const std::shared_ptr<Main> root = preloader_ ? preloader_->main() : nullptr;
    if (!root || !(root->mainMenuOnStage() || root->open.levelMenu || root->open.level)) {
        *error = "the title screen is not up yet";
        return false;
    }
    // The map opens the level later, so this route returns true before the level exists and leaves
    // the log line to step.
    if (!play && root->open.levelMenu) {
        root->openLevelFromMap(n);
        openingLevel_ = n;
        return true;
    }
    // The direct route first takes down whatever may be showing, including a level already open,
    // so it can also restart the current level.
    root->removeMainMenu();
    root->removeLevelMenu();
    root->deleteFbWindow();
    root->removeLevel();
    root->addLevel(n, "start");
    // Comes after addLevel, so there is a level to start.
    if (play) root->startPlayAtOnce();
    Log::write("LEVEL OPENED: " + std::to_string(n));
    return true;
}

bool Runtime::levelOpen(int n) const {
    const std::shared_ptr<Main> root = preloader_ ? preloader_->main() : nullptr;
    return root && root->open.level && static_cast<int>(root->open.level->levelNumber) == n;
}

namespace {
// The pointer is borrowed from the root, so use it within the call and do not keep it across
// frames. A level that is open but not yet ready is refused too.
Level* runningLevel(const std::shared_ptr<Main>& root, std::string* error) {
    if (root && root->open.level && root->open.level->levelReady) return root->open.level.get();
    *error = "no level is being played";
    return nullptr;
}
}  // namespace

bool Runtime::setLevelClock(double seconds, std::string* error) {
    Level* level = runningLevel(preloader_ ? preloader_->main() : nullptr, error);
    if (!level) return false;
    // The timer counts frames, 60 to a second: 90.5 seconds is stored as 5430, though the log line
    // shows 90.
    level->levelTimer = 60 * seconds;
    Log::write("LEVEL CLOCK: " + std::to_string(static_cast<int>(seconds)) + " s");
    return true;
}

bool Runtime::setLevelScore(double points, std::string* error) {
    Level* level = runningLevel(preloader_ ? preloader_->main() : nullptr, error);
    if (!level) return false;
    level->setScore(points);
    return true;
}

bool Runtime::openWindow(const std::string& name, std::string* error) {
    // Each name maps to the Main method that opens its window. The refusal text below lists the
    // names by hand, so a new entry needs adding there as well.
    static const std::pair<const char*, void (Main::*)()> kWindows[] = {
        {"hearts", &Main::addHeartsWindow}, {"buy-life", &Main::addHeartsWindowSmall}, {"rate", &Main::addRateWindow}};
    // Checked before the name, so an unknown name given too early is refused for the missing title
    // screen.
    const std::shared_ptr<Main> root = shownRoot(error);
    if (!root) return false;
    for (auto [known, opener] : kWindows) {
        if (name != known) continue;
        ((*root).*opener)();
        Log::write("WINDOW OPENED: " + name);
        return true;
    }
    *error = "there is no window \"" + name + "\" (hearts, buy-life, rate)";
    return false;
}

// The started root with a screen up; null, with the reason, before the title screen.
std::shared_ptr<Main> Runtime::shownRoot(std::string* error) const {
    const std::shared_ptr<Main> root = preloader_ ? preloader_->main() : nullptr;
    // Stricter than openLevel, which does not ask whether the root has started.
    if (!root || !root->started() || !(root->mainMenuOnStage() || root->open.level || root->open.levelMenu)) {
        *error = "the title screen is not up yet";
        return nullptr;
    }
    return root;
}

bool Runtime::openShop(std::string* error) {
    const std::shared_ptr<Main> root = shownRoot(error);
    if (!root) return false;
    root->addShopMenu();
    return true;
}

void Runtime::render() {
    if (platform_.renderer) platform_.renderer->renderFrame(*platform_.stage, 0x1b2430);
}

}  // namespace kolvaro
