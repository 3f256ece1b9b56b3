// The root's screens and windows: adding and removing them, the window
// backdrops, the screen fade and the result-star sparkles.
#include <cmath>

#include "level/Level.h"
#include "level/TouchScreen.h"
#include "platform/Bitmap.h"
#include "platform/Clip.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "shell/Main.h"
#include "shell/SoundManager.h"
#include "ui/MainMenu.h"
#include "ui/SmallWindow.h"

namespace kolvaro {

// ---------------------------------------------------------------- screen fade and sparkles

void Main::addFader() {
    if (fader_) fader_->removeFromParent();
    fader_ = platform_.art->create("FaderMC");
    fader_->x = levelX;
    fader_->y = levelY;
    fader_->alpha = 1;
    addChild(fader_);
    faderOnStage_ = true;
    faderCounter_ = 10;
}

void Main::faderStep() {
    if (faderCounter_ > 0) --faderCounter_;
    if (faderOnStage_ && faderCounter_ <= 0 && fader_) fader_->alpha -= 0.1 * fpsFactor;
    if (faderOnStage_ && (!fader_ || fader_->alpha <= 0)) {
        if (fader_) fader_->removeFromParent();
        fader_.reset();
        faderOnStage_ = false;
    }
}

void Main::addWindowFader() {
    auto backdrop = platform_.art->create("FaderMC");
    backdrop->x = levelX;
    backdrop->y = levelY;
    backdrop->alpha = 0;
    addChild(backdrop);
    faderArray_.push_back(backdrop);
    platform_.tweens.to(backdrop, 0.75, {{TweenProp::Alpha, 0.5}});
}

void Main::removeWindowFader() {
    if (faderArray_.empty()) return;
    faderArray_.back()->removeFromParent();
    faderArray_.pop_back();
}

void Main::addStarFx(double x, double y, double direction, double rotation, double scale) {
    auto holder = make<DisplayObject>();
    auto picture = make<Bitmap>(starBitmap);
    picture->x = picture->y = -35;
    holder->addChild(picture);
    holder->x = x;
    holder->y = y;
    holder->rotation = rotation;
    holder->scaleX = holder->scaleY = scale;
    holder->mouseEnabled = holder->mouseChildren = false;
    addChild(holder);
    starFxArray.push_back({holder, direction});
}

void Main::starFxStep() {
    for (size_t i = 0; i < starFxArray.size();) {
        StarFx& fx = starFxArray[i];
        double d = 6 * platform_.random->next();
        fx.holder->x += d * std::cos(fx.direction);
        fx.holder->y += d * std::sin(fx.direction);
        fx.holder->scaleX -= 0.05;
        fx.holder->scaleY -= 0.05;
        if (fx.holder->scaleX <= 0.1) {
            fx.holder->removeFromParent();
            starFxArray.erase(starFxArray.begin() + static_cast<long>(i));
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
    for (auto& fx : starFxArray) fx.holder->removeFromParent();
    starFxArray.clear();
}

void Main::starFall(double, double, double, double) {
    // Result stars belong to the result window, which comes with its screen.
    if (!levelWindow) return;
}

// ---------------------------------------------------------------- screens

void Main::addMainMenu() {
    mainMenuOnStage_ = true;
    if (!menuMusicPlay) {
        menuMusicPlay = true;
        if (soundManager) soundManager->menuMusic(gameMusic);
    }
    mainMenu_ = std::make_shared<MainMenu>(*this);
    mainMenu_->graphics->x = levelX;
    mainMenu_->graphics->y = levelY;
    addChild(mainMenu_->graphics);
    addFader();
}

void Main::removeMainMenu() {
    if (!mainMenu_) return;
    mainMenu_->graphics->removeFromParent();
    mainMenu_->mainMenuRemover();
    mainMenuOnStage_ = false;
    mainMenu_.reset();
}

// The other screens and windows come with their own code; until then their
// operations change nothing.
void Main::addLevelMenu(double, double) {}
void Main::removeLevelMenu() {}
void Main::updateLevelMenuButtons() {}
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
    platform_.sound->stopAll();
    menuMusicPlay = false;
    pause = false;

    // The control layers and the invisible touch layer, each at the canvas centre.
    auto centred = [this](const DisplayObject::Ptr& node) {
        node->x = levelX;
        node->y = levelY;
        addChild(node);
    };
    buttonScreen = std::make_shared<DisplayObject>();
    centred(buttonScreen);
    buttonBackScreen = std::make_shared<DisplayObject>();
    centred(buttonBackScreen);
    touchScreen = std::make_shared<TouchScreen>(*this);
    touchScreen->alpha = 0;
    centred(touchScreen);

    levelNumber = number;
    level = std::make_shared<Level>(*this, static_cast<int>(number), startEvent);
    levelStep = std::make_unique<RunningLevel>(level);
    centred(level->graphics);
    levelOnStage = true;

    // From the bottom: the level, what it only shows, the touch layer, what the player presses.
    addChild(buttonBackScreen);
    addChild(touchScreen);
    addChild(buttonScreen);

    if (levelWindow) removeLevelWindow();
    if (number <= 4) addTutorialWindow();
    else addFbWindow(false);
    addFader();
}

void Main::removeLevel() {
    if (!level) return;
    level->levelRemover();
    platform_.sound->stopAll();
    if (touchScreen) {
        touchScreen->touchScreenRemover();
        touchScreen->removeFromParent();
        touchScreen.reset();
    }
    if (buttonScreen) buttonScreen->removeFromParent();
    if (buttonBackScreen) buttonBackScreen->removeFromParent();
    if (level->graphics) level->graphics->removeFromParent();
    level.reset();
    levelStep.reset();
    levelOnStage = false;
    removeFx();
}

void Main::addTutorialWindow() {}
void Main::addFbWindow(bool) {}
void Main::removeFbWindow(bool) {}
void Main::deleteFbWindow() {}
void Main::addFriendsBoxWindow(const std::string&) {}
void Main::removeFriendsBoxWindow() {}
void Main::addLevelWindow(double, double, double, bool, bool, int, int) {}
void Main::removeLevelWindow() {}
// Until the pause window comes, pausing only stops the level.
void Main::addPauseWindow() {
    pause = true;
    Log::write("PAUSE");
}
void Main::removePauseWindow() { pause = false; }
void Main::addShopMenu(const std::string&) {}
void Main::removeShopMenu() {}
void Main::addSmallWindow(const std::string& type, std::function<void()> callback, double offerWallFunds) {
    addWindowFader();
    if (smallWindow) removeSmallWindow();
    smallWindow = std::make_shared<SmallWindow>(*this, type, std::move(callback), offerWallFunds);
    const auto& node = smallWindow->graphics;
    node->x = levelX;
    node->y = levelY;
    node->scaleX = node->scaleY = 0.75;
    addChild(node);
    platform_.tweens.to(node, 0.25, {{TweenProp::ScaleX, 1.0}, {TweenProp::ScaleY, 1.0}}, {.ease = Ease::ElasticOut});
}

void Main::removeSmallWindow() {
    removeWindowFader();
    if (!smallWindow) return;
    smallWindow->graphics->removeFromParent();
    smallWindow.reset();
}
void Main::addRateWindow() {}
void Main::removeRateWindow() {}
void Main::addExitWindow() {}
void Main::removeExitWindow() {}
void Main::addRulesWindow() {}
void Main::removeRulesWindow() {}
void Main::addBoostersWindow() {}
void Main::removeBoostersWindow() {}
void Main::addHeartsWindow() {}
void Main::removeHeartsWindow() {}
void Main::addHeartsWindowSmall() {}
void Main::removeHeartsWindowSmall() {}
void Main::addFbPresentWindow() {}
void Main::removeFbPresentWindow() {}
void Main::addFbInviteWindow() {}
void Main::removeFbInviteWindow() {}
void Main::addFbGetPresentWindow() {}
void Main::removeFbGetPresentWindow() {}
void Main::swapWindow() {}

}  // namespace kolvaro
