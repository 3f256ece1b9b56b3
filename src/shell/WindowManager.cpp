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
    open.tutorialWindow = page;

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
        if (shown.lock() == open.tutorialWindow && open.tutorialWindow && services.soundManager)
            services.soundManager->swooshSound(sound.gameSound);
    };
    slide.onComplete = [this, shown, holder] {
        holder->removeFromParent();
        if (tutorialHolder_ == holder) tutorialHolder_.reset();
        auto live = shown.lock();
        if (live && live == open.tutorialWindow) addChild(live->graphics);
    };
    platform_.tweens.to(holder, 0.5, {{TweenProp::X, screen.levelX}, {TweenProp::Y, screen.levelY}}, slide);
}

void Main::swapWindow() {
    auto page = open.tutorialWindow;
    // Only a page that has landed has a Start to press, and only once.
    if (!page || page->graphics->parent() != this) return;
    if (tutorialHolder_) tutorialHolder_->removeFromParent();
    auto holder = tutorialHolder_ = snapshotHolder(*page->graphics);
    holder->x = screen.levelX;
    holder->y = screen.levelY;
    page->graphics->removeFromParent();
    addChild(holder);

    std::weak_ptr<TutorialWindow> shown = page;
    std::weak_ptr<Level> playing = open.level;
    TweenOptions slide;
    slide.ease = Ease::BackIn;
    slide.onComplete = [this, shown, playing, holder] {
        holder->removeFromParent();
        if (tutorialHolder_ == holder) tutorialHolder_.reset();
        auto closing = shown.lock();
        if (!closing || closing != open.tutorialWindow) return;  // the level was left meanwhile
        removeWindowFader(closing.get());
        retire(open.tutorialWindow);
        open.tutorialWindow.reset();
        auto running = playing.lock();
        if (running && running == open.level) open.level->showButtons();
        frame.pause = false;
    };
    platform_.tweens.to(holder, 0.5, {{TweenProp::Y, screen.levelY + 960}}, slide);
}

void Main::closeTutorialWindow() {
    if (tutorialHolder_) tutorialHolder_->removeFromParent();
    tutorialHolder_.reset();
    closeWindow(open.tutorialWindow);
}

// Straight into play past the level's tutorial page or pre-level window: the
// runner's and the desktop's `level N`.
void Main::startPlayAtOnce() {
    if (!open.level) return;
    closeTutorialWindow();
    if (open.chooseBoosterWindow) deleteFbWindow();
    frame.pause = false;
    open.level->showButtons();
}

// ---------------------------------------------------------------- pre-level window and leaderboard panel

namespace {
// The leaderboard panel stands beside the window unless the player is logged
// in to Facebook while not logged in to the game server.
bool besidePanel(const Main& root) {
    return !(root.services.facebookConnect && root.services.facebookConnect->authenticated()) || ServerSession::login;
}
}  // namespace

void Main::addFbWindow(bool restartAction) {
    if (open.chooseBoosterWindow) deleteFbWindow();  // one at a time: a second opening replaces it
    frame.pause = true;
    auto window = std::make_shared<ChooseBoosterWindow>(ui, progress.levelNumber, restartAction);
    open.chooseBoosterWindow = window;
    double x = screen.levelX;
    if (besidePanel(*this)) {
        x = screen.levelX - 100;
        addFriendsBoxWindow("chooseBoosterWindow");
    }
    std::weak_ptr<ChooseBoosterWindow> shown = window;
    placeSliding(window->graphics, x, screen.levelY, [this, shown] {
        if (shown.lock() == open.chooseBoosterWindow && open.chooseBoosterWindow && services.soundManager)
            services.soundManager->swooshSound(sound.gameSound);
    });
}

void Main::removeFbWindow(bool restartAction) {
    frame.pause = false;
    removeFriendsBoxWindow();
    if (open.chooseBoosterWindow) open.chooseBoosterWindow->graphics->removeFromParent();
    retire(open.chooseBoosterWindow);
    open.chooseBoosterWindow.reset();
    if (!open.level) return;
    if (!restartAction) open.level->showButtons();
    open.level->boostersActivate();
}

void Main::deleteFbWindow() {
    removeFriendsBoxWindow();
    if (open.chooseBoosterWindow) open.chooseBoosterWindow->graphics->removeFromParent();
    retire(open.chooseBoosterWindow);
    open.chooseBoosterWindow.reset();
    frame.pause = false;
}

void Main::addFriendsBoxWindow(const std::string& state) {
    if (open.friendsBox) removeFriendsBoxWindow();
    auto panel = std::make_shared<FriendsBox>(ui, progress.levelNumber, state);
    addWindowFader(panel.get());
    Log::write("FRIENDS BOX");
    open.friendsBox = panel;
    placeSliding(panel->graphics, screen.levelX + 320, screen.levelY + 40, nullptr);
}

void Main::removeFriendsBoxWindow() {
    if (!open.friendsBox) return;
    auto panel = open.friendsBox;
    closeWindow(open.friendsBox);
    panel->remover();
    Log::write("REMOVED");
}

// ---------------------------------------------------------------- result window

void Main::addLevelWindow(double number, double stars, double totalScore, bool newRecord, bool victory,
                          int sheriffStarsGot, int lifesGot) {
    if (victory && services.soundManager) services.soundManager->cheersSound(sound.gameSound);
    auto window = std::make_shared<LevelWindow>(ui, number, stars, totalScore, newRecord, victory,
                                                sheriffStarsGot, lifesGot);
    if (open.levelWindow) removeLevelWindow();
    open.levelWindow = window;
    double x = screen.levelX;
    if (victory && besidePanel(*this)) {
        x = screen.levelX - 100;
        addFriendsBoxWindow("levelWindow");
    } else {
        addWindowFader(window.get());
    }
    std::weak_ptr<LevelWindow> shown = window;
    std::weak_ptr<Level> playing = open.level;
    placeSliding(window->graphics, x, screen.levelY, [this, shown, playing] {
        auto window = shown.lock();
        if (!window || window != open.levelWindow) return;  // closed during the delay
        if (services.soundManager) services.soundManager->swooshSound(sound.gameSound);
        frame.pause = true;
        if (auto running = playing.lock(); running && running == open.level) open.level->levelStop = true;
        window->windowOnStage = true;
    });
}

void Main::removeLevelWindow() {
    if (!open.levelWindow) return;
    // Beside the panel the window stands on the panel's backdrop; else on its own.
    removeFriendsBoxWindow();
    auto window = open.levelWindow;
    closeWindow(open.levelWindow);
    window->levelWindowRemover();
}

// ---------------------------------------------------------------- pause window and shop

void Main::addPauseWindow() {
    if (open.pauseWindow) return;
    frame.pause = true;
    Log::write("PAUSE WINDOW");
    if (open.level) open.level->updateButtons();
    platform_.sound->stopAll();
    openWindow(open.pauseWindow, std::make_shared<PauseWindow>(ui, progress.levelNumber, open.level ? open.level->stars : 0));
}

void Main::removePauseWindow() {
    auto window = open.pauseWindow;
    if (closeWindow(open.pauseWindow)) window->pauseWindowRemover();
}

void Main::addShopMenu(const std::string& stuffType) {
    if (open.shopMenu) return;
    frame.pause = true;
    openWindow(open.shopMenu, std::make_shared<ShopMenu>(ui, stuffType));
}

void Main::removeShopMenu() {
    if (!open.shopMenu) return;
    open.shopMenu->dropBalanceWait();
    closeWindow(open.shopMenu);
    removeSmallWindow();
    // Back to a level that is still running: it waits behind the pause window.
    if (open.level && !open.chooseBoosterWindow && !open.level->levelGameOver && !open.pauseWindow) {
        open.level->updateButtons();
        addPauseWindow();
    }
    if (open.levelMenu) open.levelMenu->heartUpdate();
}

// ---------------------------------------------------------------- dialogs that replace one of their kind

void Main::addSmallWindow(const std::string& type, std::function<void()> callback, double offerWallFunds) {
    openWindow(open.smallWindow, std::make_shared<SmallWindow>(ui, type, std::move(callback), offerWallFunds));
    auto& node = open.smallWindow->graphics;
    node->scaleX = node->scaleY = 0.75;
    TweenOptions grow;
    grow.ease = Ease::ElasticOut;
    platform_.tweens.to(node, 0.25, {{TweenProp::ScaleX, 1}, {TweenProp::ScaleY, 1}}, grow);
    if (open.heartsWindowSmall) open.heartsWindowSmall->dialogOver(true);
}

void Main::removeSmallWindow() {
    if (closeWindow(open.smallWindow) && open.heartsWindowSmall) open.heartsWindowSmall->dialogOver(false);
}

void Main::addRateWindow() { openWindow(open.rateWindow, std::make_shared<RateWindow>(ui)); }
void Main::removeRateWindow() { closeWindow(open.rateWindow); }

void Main::addExitWindow() { openWindow(open.exitWindow, std::make_shared<ExitWindow>(ui, [this] { exitGame(); })); }
void Main::removeExitWindow() { closeWindow(open.exitWindow); }

// ---------------------------------------------------------------- pages and small windows

void Main::addRulesWindow() {
    openWindow(open.rulesWindow, std::make_shared<RulesWindow>(ui));
}
void Main::removeRulesWindow() { closeWindow(open.rulesWindow); }

void Main::addBoostersWindow() {
    openWindow(open.boostersWindow, std::make_shared<BoostersWindow>(ui));
}
void Main::removeBoostersWindow() { closeWindow(open.boostersWindow); }

void Main::addHeartsWindow() {
    openWindow(open.heartsWindow, std::make_shared<HeartsWindow>(ui));
}
void Main::removeHeartsWindow() { closeWindow(open.heartsWindow); }

void Main::addHeartsWindowSmall() {
    openWindow(open.heartsWindowSmall, std::make_shared<HeartsWindowSmall>(ui));
}
void Main::removeHeartsWindowSmall() { closeWindow(open.heartsWindowSmall); }

// ---------------------------------------------------------------- social windows

void Main::addFbPresentWindow() {
    openWindow(open.fbPresentWindow, std::make_shared<FbPresentWindow>(ui));
}
void Main::addFbInviteWindow() {
    openWindow(open.fbInviteWindow, std::make_shared<FbInviteWindow>(ui));
}
void Main::addFbGetPresentWindow() {
    openWindow(open.fbGetPresentWindow, std::make_shared<FbGetPresentWindow>(ui));
}

void Main::removeFbPresentWindow() {
    closeWindow(open.fbPresentWindow);
    afterSocialWindow();
}
void Main::removeFbInviteWindow() {
    closeWindow(open.fbInviteWindow);
    afterSocialWindow();
}
void Main::removeFbGetPresentWindow() {
    closeWindow(open.fbGetPresentWindow);
    afterSocialWindow();
}

// After a social window the map's list of friends to invite may have changed.
void Main::afterSocialWindow() {
    if (open.levelMenu) open.levelMenu->updateInvitableFriends();
    fullScreen();
}


}  // namespace kolvaro
