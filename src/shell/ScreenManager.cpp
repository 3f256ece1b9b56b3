// The root's screens: the title screen, the level map and the level with its
// layers, the window backdrops, the screen fade, and the result stars with
// their sparkles. The windows are in WindowManager.cpp.
#include <cmath>
#include <utility>

#include "level/Level.h"
#include "level/TouchScreen.h"
#include "levels/LevelData.h"
#include "platform/Bitmap.h"
#include "platform/Clip.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "shell/Main.h"
#include "shell/ScreenArt.h"
#include "state/SoundManager.h"
#include "ui/BoostersWindow.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/LevelMenu.h"
#include "ui/LevelWindow.h"
#include "ui/MainMenu.h"

namespace kolvaro {

namespace {
// Effects are only seen: taps go through them to the cars and buttons below.
void seeThrough(DisplayObject& node) { node.mouseEnabled = node.mouseChildren = false; }
}  // namespace

// ---------------------------------------------------------------- screen fade

void Main::addFader() {
    if (fader_) fader_->removeFromParent();
    fader_ = platform_.art->create("FaderMC");
    fader_->x = screen.levelX;
    fader_->y = screen.levelY;
    fader_->alpha = 1;
    // The fade only hides the change of screen: it takes no taps, so the new
    // screen's buttons work while it fades.
    seeThrough(*fader_);
    addChild(fader_);
    faderOnStage_ = true;
    faderCounter_ = 10;
}

void Main::faderStep() {
    if (faderCounter_ > 0) --faderCounter_;
    if (faderOnStage_ && faderCounter_ <= 0 && fader_) fader_->alpha -= 0.1 * frame.fpsFactor;
    if (faderOnStage_ && (!fader_ || fader_->alpha <= 0)) {
        if (fader_) fader_->removeFromParent();
        fader_.reset();
        faderOnStage_ = false;
    }
}

// ---------------------------------------------------------------- window backdrops

// A backdrop takes the taps meant for what lies under its window.
void Main::addWindowFader(const void* owner) {
    auto backdrop = platform_.art->create("FaderMC");
    backdrop->x = screen.levelX;
    backdrop->y = screen.levelY;
    backdrop->alpha = 0;
    addChild(backdrop);
    faderArray_.push_back({backdrop, owner});
    platform_.tweens.to(backdrop, 0.75, {{TweenProp::Alpha, 0.5}});
}

void Main::removeWindowFader(const void* owner) {
    for (auto it = faderArray_.rbegin(); it != faderArray_.rend(); ++it) {
        if (it->owner != owner) continue;
        it->node->removeFromParent();
        faderArray_.erase(std::next(it).base());
        return;
    }
}

// A window that replaces one of its kind keeps the shown backdrop, which does not fade in again.
void Main::handOverWindowFader(const void* from, const void* to) {
    for (auto it = faderArray_.rbegin(); it != faderArray_.rend(); ++it)
        if (it->owner == from) {
            it->owner = to;
            return;
        }
    addWindowFader(to);
}

// ---------------------------------------------------------------- sparkles and result stars

void Main::addStarFx(double x, double y, double direction, double rotation, double scale) {
    auto holder = make<DisplayObject>();
    auto picture = make<Bitmap>(sprites.starBitmap);
    picture->x = picture->y = -35;
    holder->addChild(picture);
    holder->x = x;
    holder->y = y;
    holder->rotation = rotation;
    holder->scaleX = holder->scaleY = scale;
    seeThrough(*holder);
    addChild(holder);
    open.starFxArray.push_back({holder, direction});
}

void Main::starFxStep() {
    for (size_t i = 0; i < open.starFxArray.size();) {
        StarFx& fx = open.starFxArray[i];
        double d = 6 * platform_.random->next();
        fx.holder->x += d * std::cos(fx.direction);
        fx.holder->y += d * std::sin(fx.direction);
        fx.holder->scaleX -= 0.05;
        fx.holder->scaleY -= 0.05;
        if (fx.holder->scaleX <= 0.1) {
            fx.holder->removeFromParent();
            open.starFxArray.erase(open.starFxArray.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void Main::removeFx() {
    for (auto* list : {&starBigArray_, &starShineArray_}) {
        for (auto& node : *list) node->removeFromParent();
        list->clear();
    }
    for (auto& fx : open.starFxArray) fx.holder->removeFromParent();
    open.starFxArray.clear();
}

void Main::starFall(double xx, double yy, double angle, double delay) {
    if (!open.levelWindow) return;
    xx += open.levelWindow->graphics->x - screen.levelX;

    auto star = platform_.art->create("StarBigMC");
    star->rotation = angle;
    star->x = xx;
    star->y = yy;
    star->scaleX = star->scaleY = 0.35;
    star->alpha = 0;
    seeThrough(*star);
    starBigArray_.push_back(star);
    addChild(star);

    // The ding, the shine and the sparkles belong to the window the star was shown for.
    std::weak_ptr<LevelWindow> shownFor = open.levelWindow;
    std::weak_ptr<DisplayObject> starRef = star;
    TweenOptions grow;
    grow.delay = delay;
    grow.ease = Ease::ElasticOut;
    grow.onStart = [this, shownFor, starRef, xx, yy] {
        auto window = shownFor.lock();
        auto bigStar = starRef.lock();
        if (!window || window != open.levelWindow || !bigStar || bigStar->parent() != this) return;
        if (services.soundManager) services.soundManager->dingSound(sound.gameSound);
        auto shine = platform_.art->create("StarShineMC");
        shine->x = xx;
        shine->y = yy;
        shine->rotation = 360 * platform_.random->next();
        seeThrough(*shine);
        starShineArray_.push_back(shine);
        addChild(shine);
        addChild(bigStar);  // the star over its shine
        int sparkles = static_cast<int>(std::floor(4 + 8 * platform_.random->next()));
        for (int i = 0; i < sparkles; ++i) {
            double turn = 360 * platform_.random->next();
            double direction = 2 * kPi * platform_.random->next();
            double scale = 0.75 + platform_.random->next() / 2;
            double rx = 80 + 30 * platform_.random->next();
            double ry = 80 + 30 * platform_.random->next();
            addStarFx(xx + rx * std::cos(direction), yy + ry * std::sin(direction), direction, turn, scale);
        }
    };
    platform_.tweens.to(star, 0.75, {{TweenProp::ScaleX, 1}, {TweenProp::ScaleY, 1}, {TweenProp::Alpha, 1}}, grow);
}

// ---------------------------------------------------------------- title screen and level map

void Main::addMainMenu() {
    mainMenuOnStage_ = true;
    if (!sound.menuMusicPlay) {
        sound.menuMusicPlay = true;
        if (services.soundManager) services.soundManager->menuMusic(sound.gameMusic);
    }
    mainMenu_ = std::make_shared<MainMenu>(ui);
    mainMenu_->graphics->x = screen.levelX;
    mainMenu_->graphics->y = screen.levelY;
    addChild(mainMenu_->graphics);
    addFader();
}

void Main::removeMainMenu() {
    if (!mainMenu_) return;
    mainMenu_->graphics->removeFromParent();
    mainMenu_->mainMenuRemover();
    mainMenuOnStage_ = false;
    retire(std::move(mainMenu_));
    mainMenu_.reset();
}

void Main::addLevelMenu(double packNumber, double number) {
    if (!sound.menuMusicPlay) {
        sound.menuMusicPlay = true;
        if (services.soundManager) services.soundManager->menuMusic(sound.gameMusic);
    }
    open.levelMenu = std::make_shared<LevelMenu>(ui, packNumber, number);
    open.levelMenu->graphics->x = screen.levelX;
    open.levelMenu->graphics->y = screen.levelY;
    bool whole = std::isfinite(packNumber) && packNumber == std::floor(packNumber) && std::abs(packNumber) < 1e15;
    Log::write("LEVELPACK: " + (whole ? std::to_string(static_cast<int64_t>(packNumber)) : nlohmann::json(packNumber).dump()));
    addChild(open.levelMenu->graphics);
    open.menuOnStage = true;

    offerRateWindow();
    addFader();
}

void Main::removeLevelMenu() {
    if (!open.levelMenu) return;
    removeSmallWindow();
    open.levelMenu->levelMenuRemover();
    open.levelMenu->graphics->removeFromParent();
    retire(std::move(open.levelMenu));
    open.levelMenu.reset();
    open.menuOnStage = false;
}

void Main::updateLevelMenuButtons() {
    // The new map takes the old one's place: windows open over it stay over it.
    long index = open.levelMenu && open.levelMenu->graphics ? childIndex(open.levelMenu->graphics.get()) : -1;
    removeLevelMenu();
    addLevelMenu(progress.mainLevelPackNumber, progress.mainLevelNumber);
    if (index < 0 || !open.levelMenu || !open.levelMenu->graphics) return;
    open.levelMenu->graphics->removeFromParent();
    addChildAt(open.levelMenu->graphics, static_cast<size_t>(std::min<long>(index, static_cast<long>(numChildren()))));
}

// ---------------------------------------------------------------- the level

namespace {
// The frame loop's view of a real level.
class RunningLevel : public LevelStep {
public:
    explicit RunningLevel(std::shared_ptr<Level> level) : level_(std::move(level)) {}
    bool levelReady() const override { return level_->levelReady; }
    void update() override { level_->update(); }

private:
    std::shared_ptr<Level> level_;
};
}  // namespace

void Main::addLevel(double number, const std::string& startEvent) {
    if (!(number >= 1 && number <= kLevelCount) || number != std::floor(number)) {
        Log::write("LEVEL REFUSED: " + nlohmann::json(number).dump() + " is not a level number (1 to " +
                   std::to_string(kLevelCount) + ")");
        return;
    }
    platform_.sound->stopAll();
    sound.menuMusicPlay = false;
    frame.pause = false;

    // The control layers and the invisible touch layer, each at the canvas centre.
    auto centred = [this](const DisplayObject::Ptr& node) {
        node->x = screen.levelX;
        node->y = screen.levelY;
        addChild(node);
    };
    open.buttonScreen = std::make_shared<DisplayObject>();
    centred(open.buttonScreen);
    open.buttonBackScreen = std::make_shared<DisplayObject>();
    centred(open.buttonBackScreen);
    open.touchScreen = std::make_shared<TouchScreen>(levelHost());
    open.touchScreen->alpha = 0;
    centred(open.touchScreen);

    progress.levelNumber = number;
    if (screenArt_) screenArt_->openLevel(static_cast<int>(number));
    open.level = std::make_shared<Level>(levelHost(), static_cast<int>(number), startEvent);
    open.levelStep = std::make_unique<RunningLevel>(open.level);
    centred(open.level->graphics);
    frame.levelOnStage = true;

    // From the bottom: the level, what it only shows, the touch layer, what the player presses.
    addChild(open.buttonBackScreen);
    addChild(open.touchScreen);
    addChild(open.buttonScreen);

    if (open.levelWindow) removeLevelWindow();
    if (number <= 4) addTutorialWindow();
    else addFbWindow(false);
    addFader();
}

// While the next screen waits for its art, taps reach nothing: a button pressed twice
// would act twice (spend a second life).
void Main::openWhenArtMade(std::vector<std::string> art, std::function<bool()> asked, std::function<void()> opening) {
    if (pending_) return;  // the first asked goes
    pending_ = PendingScreen{std::move(art), std::move(asked), std::move(opening)};
    openPendingScreen();
    if (pending_) mouseChildren = false;
}

// The screen asked for opens once the worker has made its art, unless the screen or the
// window that asked has meanwhile gone some other way (the back key).
void Main::openPendingScreen() {
    if (!pending_) return;
    const bool asked = pending_->asked();
    if (asked && screenArt_ && !screenArt_->make(pending_->art)) return;
    const PendingScreen screen = *std::exchange(pending_, std::nullopt);
    mouseChildren = true;
    if (asked) screen.open();
}

void Main::openMapFromLevel(double packNumber, double levelNumber) {
    openWhenArtMade(
        ScreenArt::mapArt(), [this] { return open.level && (open.levelWindow || open.pauseWindow || open.chooseBoosterWindow); },
        [this, packNumber, levelNumber] {
            removeLevel();
            addLevelMenu(packNumber, levelNumber);
            if (open.levelWindow) removeLevelWindow();
            if (open.pauseWindow) removePauseWindow();
            if (open.chooseBoosterWindow) deleteFbWindow();
        });
}

// The map's pictures go before the level makes its own.
void Main::openLevelFromMap(int levelNumber) {
    openWhenArtMade(ScreenArt::levelOpenArt(levelNumber), [this] { return open.levelMenu != nullptr; },
                    [this, levelNumber] {
                        Log::write("LEVEL MENU: START " + std::to_string(levelNumber));
                        removeLevelMenu();
                        addLevel(levelNumber, "start");
                    });
}

void Main::openTitleFromMap() {
    openWhenArtMade(ScreenArt::titleArt(), [this] { return open.levelMenu != nullptr; },
                    [this] {
                        removeLevelMenu();
                        addMainMenu();
                    });
}

void Main::removeLevel() {
    if (!open.level) return;
    open.level->levelRemover();
    platform_.sound->stopAll();
    if (open.touchScreen) {
        open.touchScreen->touchScreenRemover();
        open.touchScreen->removeFromParent();
        retire(std::move(open.touchScreen));
        open.touchScreen.reset();
    }
    if (open.buttonScreen) open.buttonScreen->removeFromParent();
    if (open.buttonBackScreen) open.buttonBackScreen->removeFromParent();
    if (open.level->graphics) open.level->graphics->removeFromParent();
    // The level may be left from the pause window over its tutorial page: the page goes with it.
    closeTutorialWindow();
    retire(std::move(open.level));
    open.level.reset();
    open.levelStep.reset();
    frame.levelOnStage = false;
    frame.pause = false;  // a tutorial page or window that held the level goes with it
    removeFx();
}

}  // namespace kolvaro
