// The root's windows. Each window that has a backdrop owns it: opening pushes
// one under the window, closing takes away that one, so the stack always
// matches the open windows. Slide and tween callbacks act only while the
// window (and level) they were started for is still the one on stage.
#include "level/Level.h"
#include "platform/Bitmap.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "shell/Main.h"
#include "social/FacebookConnect.h"
#include "state/SoundManager.h"
#include "ui/Windows.h"

namespace kolvaro {

// Opens a window on a backdrop of its own, at the canvas centre, on top. An
// open window of the kind is replaced, and its backdrop, already shown, serves
// the new one.
template <class W>
void Main::openWindow(std::shared_ptr<W>& field, std::shared_ptr<W> window) {
    if (field) {
        handOverWindowFader(field.get(), window.get());
        field->graphics->removeFromParent();
        retire(field);
    } else {
        addWindowFader(window.get());
    }
    window->graphics->x = screen.levelX;
    window->graphics->y = screen.levelY;
    addChild(window->graphics);
    field = std::move(window);
}

// Closes the open window of a kind with its backdrop; false when none is open.
template <class W>
bool Main::closeWindow(std::shared_ptr<W>& field) {
    if (!field) return false;
    removeWindowFader(field.get());
    field->graphics->removeFromParent();
    retire(field);
    field.reset();
    return true;
}

// Slides a node in from 1000 px above its place: 0.5 s after 0.35 s, overshooting.
void Main::placeSliding(const DisplayObject::Ptr& node, double x, double y, std::function<void()> onStart) {
    node->x = x;
    node->y = y - 1000;
    node->snapToPixels = true;
    addChild(node);
    TweenOptions slide;
    slide.delay = 0.35;
    slide.ease = Ease::BackOut;
    slide.onStart = std::move(onStart);
    platform_.tweens.to(node, 0.5, {{TweenProp::Y, y}}, slide);
}

// ---------------------------------------------------------------- tutorial page

// A picture of the page 50 px larger than it each way, centred on the holder's origin.
DisplayObject::Ptr Main::snapshotHolder(DisplayObject& page) {
    auto holder = make<DisplayObject>();
    holder->name = "tutorialPicture";
    holder->mouseEnabled = holder->mouseChildren = false;
    if (!platform_.renderer) return holder;
    Rect box = page.localBounds();
    double w = box.width + 50, h = box.height + 50;
    BitmapDataPtr picture = platform_.renderer->createBitmap(w, h);
    platform_.renderer->drawNode(*picture, page, Matrix::translation(w / 2, h / 2));
    auto bitmap = make<Bitmap>(picture);
    bitmap->x = -w / 2;
    bitmap->y = -h / 2;
    bitmap->snapToPixels = true;  // the page slides in and out
    holder->addChild(bitmap);
    return holder;
}

void Main::addTutorialWindow() {
    auto page = std::make_shared<TutorialWindow>(ui, progress.levelNumber);
    addWindowFader(page.get());
    frame.pause = true;
    page->graphics->x = screen.levelX;
    page->graphics->y = screen.levelY;
    tutorialWindow = page;

    // The picture slides in; the live page, whose buttons work, replaces it when it lands.
    if (tutorialHolder_) tutorialHolder_->removeFromParent();
    auto holder = tutorialHolder_ = snapshotHolder(*page->graphics);
    holder->x = screen.levelX;
    holder->y = screen.levelY - 960;
    addChild(holder);
    std::weak_ptr<TutorialWindow> shown = page;
    TweenOptions slide;
    slide.delay = 0.5;
    slide.ease = Ease::BackOut;
    slide.onStart = [this, shown] {
        if (shown.lock() == tutorialWindow && tutorialWindow && soundManager)
            soundManager->swooshSound(sound.gameSound);
    };
    slide.onComplete = [this, shown, holder] {
        holder->removeFromParent();
        if (tutorialHolder_ == holder) tutorialHolder_.reset();
        auto live = shown.lock();
        if (live && live == tutorialWindow) addChild(live->graphics);
    };
    platform_.tweens.to(holder, 0.5, {{TweenProp::X, screen.levelX}, {TweenProp::Y, screen.levelY}}, slide);
}

void Main::swapWindow() {
    auto page = tutorialWindow;
    // Only a page that has landed has a Start to press, and only once.
    if (!page || page->graphics->parent() != this) return;
    if (tutorialHolder_) tutorialHolder_->removeFromParent();
    auto holder = tutorialHolder_ = snapshotHolder(*page->graphics);
    holder->x = screen.levelX;
    holder->y = screen.levelY;
    page->graphics->removeFromParent();
    addChild(holder);

    std::weak_ptr<TutorialWindow> shown = page;
    std::weak_ptr<Level> playing = level;
    TweenOptions slide;
    slide.ease = Ease::BackIn;
    slide.onComplete = [this, shown, playing, holder] {
        holder->removeFromParent();
        if (tutorialHolder_ == holder) tutorialHolder_.reset();
        auto closing = shown.lock();
        if (!closing || closing != tutorialWindow) return;  // the level was left meanwhile
        removeWindowFader(closing.get());
        retire(tutorialWindow);
        tutorialWindow.reset();
        auto running = playing.lock();
        if (running && running == level) level->showButtons();
        frame.pause = false;
    };
    platform_.tweens.to(holder, 0.5, {{TweenProp::Y, screen.levelY + 960}}, slide);
}

void Main::closeTutorialWindow() {
    if (tutorialHolder_) tutorialHolder_->removeFromParent();
    tutorialHolder_.reset();
    closeWindow(tutorialWindow);
}

// Straight into play past the level's tutorial page or pre-level window: the
// runner's and the desktop's `level N`.
void Main::startPlayAtOnce() {
    if (!level) return;
    closeTutorialWindow();
    if (chooseBoosterWindow) deleteFbWindow();
    frame.pause = false;
    level->showButtons();
}

// ---------------------------------------------------------------- pre-level window and leaderboard panel

namespace {
// The leaderboard panel stands beside the window unless the player is logged
// in to Facebook while not logged in to the game server.
bool besidePanel(const Main& root) {
    return !(root.facebookConnect && root.facebookConnect->authenticated()) || ServerSession::login;
}
}  // namespace

void Main::addFbWindow(bool restartAction) {
    if (chooseBoosterWindow) deleteFbWindow();  // one at a time: a second opening replaces it
    frame.pause = true;
    auto window = std::make_shared<ChooseBoosterWindow>(ui, progress.levelNumber, restartAction);
    chooseBoosterWindow = window;
    double x = screen.levelX;
    if (besidePanel(*this)) {
        x = screen.levelX - 100;
        addFriendsBoxWindow("chooseBoosterWindow");
    }
    std::weak_ptr<ChooseBoosterWindow> shown = window;
    placeSliding(window->graphics, x, screen.levelY, [this, shown] {
        if (shown.lock() == chooseBoosterWindow && chooseBoosterWindow && soundManager)
            soundManager->swooshSound(sound.gameSound);
    });
}

void Main::removeFbWindow(bool restartAction) {
    frame.pause = false;
    removeFriendsBoxWindow();
    if (chooseBoosterWindow) chooseBoosterWindow->graphics->removeFromParent();
    retire(chooseBoosterWindow);
    chooseBoosterWindow.reset();
    if (!level) return;
    if (!restartAction) level->showButtons();
    level->boostersActivate();
}

void Main::deleteFbWindow() {
    removeFriendsBoxWindow();
    if (chooseBoosterWindow) chooseBoosterWindow->graphics->removeFromParent();
    retire(chooseBoosterWindow);
    chooseBoosterWindow.reset();
    frame.pause = false;
}

void Main::addFriendsBoxWindow(const std::string& state) {
    if (friendsBox) removeFriendsBoxWindow();
    auto panel = std::make_shared<FriendsBox>(ui, progress.levelNumber, state);
    addWindowFader(panel.get());
    Log::write("FRIENDS BOX");
    friendsBox = panel;
    placeSliding(panel->graphics, screen.levelX + 320, screen.levelY + 40, nullptr);
}

void Main::removeFriendsBoxWindow() {
    if (!friendsBox) return;
    auto panel = friendsBox;
    closeWindow(friendsBox);
    panel->remover();
    Log::write("REMOVED");
}

// ---------------------------------------------------------------- result window

void Main::addLevelWindow(double number, double stars, double totalScore, bool newRecord, bool victory,
                          int sheriffStarsGot, int lifesGot) {
    if (victory && soundManager) soundManager->cheersSound(sound.gameSound);
    auto window = std::make_shared<LevelWindow>(ui, number, stars, totalScore, newRecord, victory,
                                                sheriffStarsGot, lifesGot);
    if (levelWindow) removeLevelWindow();
    levelWindow = window;
    double x = screen.levelX;
    if (victory && besidePanel(*this)) {
        x = screen.levelX - 100;
        addFriendsBoxWindow("levelWindow");
    } else {
        addWindowFader(window.get());
    }
    std::weak_ptr<LevelWindow> shown = window;
    std::weak_ptr<Level> playing = level;
    placeSliding(window->graphics, x, screen.levelY, [this, shown, playing] {
        auto open = shown.lock();
        if (!open || open != levelWindow) return;  // closed during the delay
        if (soundManager) soundManager->swooshSound(sound.gameSound);
        frame.pause = true;
        if (auto running = playing.lock(); running && running == level) level->levelStop = true;
        open->windowOnStage = true;
    });
}

void Main::removeLevelWindow() {
    if (!levelWindow) return;
    // Beside the panel the window stands on the panel's backdrop; else on its own.
    removeFriendsBoxWindow();
    auto window = levelWindow;
    closeWindow(levelWindow);
    window->levelWindowRemover();
}

// ---------------------------------------------------------------- pause window and shop

void Main::addPauseWindow() {
    if (pauseWindow) return;
    frame.pause = true;
    Log::write("PAUSE WINDOW");
    if (level) level->updateButtons();
    platform_.sound->stopAll();
    openWindow(pauseWindow, std::make_shared<PauseWindow>(ui, progress.levelNumber, level ? level->stars : 0));
}

void Main::removePauseWindow() {
    auto window = pauseWindow;
    if (closeWindow(pauseWindow)) window->pauseWindowRemover();
}

void Main::addShopMenu(const std::string& stuffType) {
    if (shopMenu) return;
    frame.pause = true;
    openWindow(shopMenu, std::make_shared<ShopMenu>(ui, stuffType));
}

void Main::removeShopMenu() {
    if (!shopMenu) return;
    shopMenu->dropBalanceWait();
    closeWindow(shopMenu);
    removeSmallWindow();
    // Back to a level that is still running: it waits behind the pause window.
    if (level && !chooseBoosterWindow && !level->levelGameOver && !pauseWindow) {
        level->updateButtons();
        addPauseWindow();
    }
    if (levelMenu) levelMenu->heartUpdate();
}

// ---------------------------------------------------------------- dialogs that replace one of their kind

void Main::addSmallWindow(const std::string& type, std::function<void()> callback, double offerWallFunds) {
    openWindow(smallWindow, std::make_shared<SmallWindow>(ui, type, std::move(callback), offerWallFunds));
    auto& node = smallWindow->graphics;
    node->scaleX = node->scaleY = 0.75;
    TweenOptions grow;
    grow.ease = Ease::ElasticOut;
    platform_.tweens.to(node, 0.25, {{TweenProp::ScaleX, 1}, {TweenProp::ScaleY, 1}}, grow);
    if (heartsWindowSmall) heartsWindowSmall->dialogOver(true);
}

void Main::removeSmallWindow() {
    if (closeWindow(smallWindow) && heartsWindowSmall) heartsWindowSmall->dialogOver(false);
}

void Main::addRateWindow() { openWindow(rateWindow, std::make_shared<RateWindow>(ui)); }
void Main::removeRateWindow() { closeWindow(rateWindow); }

void Main::addExitWindow() { openWindow(exitWindow, std::make_shared<ExitWindow>(ui, [this] { exitGame(); })); }
void Main::removeExitWindow() { closeWindow(exitWindow); }

// ---------------------------------------------------------------- pages and small windows

void Main::addRulesWindow() {
    openWindow(rulesWindow, std::make_shared<RulesWindow>(ui));
}
void Main::removeRulesWindow() { closeWindow(rulesWindow); }

void Main::addBoostersWindow() {
    openWindow(boostersWindow, std::make_shared<BoostersWindow>(ui));
}
void Main::removeBoostersWindow() { closeWindow(boostersWindow); }

void Main::addHeartsWindow() {
    openWindow(heartsWindow, std::make_shared<HeartsWindow>(ui));
}
void Main::removeHeartsWindow() { closeWindow(heartsWindow); }

void Main::addHeartsWindowSmall() {
    openWindow(heartsWindowSmall, std::make_shared<HeartsWindowSmall>(ui));
}
void Main::removeHeartsWindowSmall() { closeWindow(heartsWindowSmall); }

// ---------------------------------------------------------------- social windows

void Main::addFbPresentWindow() {
    openWindow(fbPresentWindow, std::make_shared<FbPresentWindow>(ui));
}
void Main::addFbInviteWindow() {
    openWindow(fbInviteWindow, std::make_shared<FbInviteWindow>(ui));
}
void Main::addFbGetPresentWindow() {
    openWindow(fbGetPresentWindow, std::make_shared<FbGetPresentWindow>(ui));
}

void Main::removeFbPresentWindow() {
    closeWindow(fbPresentWindow);
    afterSocialWindow();
}
void Main::removeFbInviteWindow() {
    closeWindow(fbInviteWindow);
    afterSocialWindow();
}
void Main::removeFbGetPresentWindow() {
    closeWindow(fbGetPresentWindow);
    afterSocialWindow();
}

// After a social window the map's list of friends to invite may have changed.
void Main::afterSocialWindow() {
    if (levelMenu) levelMenu->updateInvitableFriends();
    fullScreen();
}


}  // namespace kolvaro
