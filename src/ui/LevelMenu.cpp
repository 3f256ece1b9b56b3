/*
 * Opens the level map, runs it frame by frame and takes it down again. The constructor raises the
 * progress first, then draws the strip, wires the controls and asks the server for the balance.
 * Presses on controls go through pressFeedback(), and releases over the map through tapTest() to
 * openLevel(); both act after the button's bounce. The root pointer doubles as the open flag:
 * levelMenuRemover() clears it, and late callbacks check it through live(). Progress, wallet and
 * lives belong to the root, and the map shows and updates them there.
 */
#include "ui/LevelMenu.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "net/ServerConnect.h"
#include "platform/Adverts.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "state/SoundManager.h"
#include "ui/ButtonSpring.h"
#include "ui/LevelMenuSocial.h"
#include "ui/LevelStrip.h"
#include "ui/UiContext.h"

namespace kolvaro {

namespace {

constexpr double kFaceOffset = 40;  // a friend's face stands this far left of the level's button

// Rounds down, so 5.9 gives "5" and -0.5 gives "-1". The clamp keeps the value inside the range of
// long long, since casting a double beyond it is undefined.
std::string whole(double v) {
    if (!std::isfinite(v)) return "0";
    return std::to_string(static_cast<long long>(std::floor(std::clamp(v, -9e15, 9e15))));
}

// A missing clip or field is passed over, so callers can hand in the result of a lookup unchecked.
void setText(const ClipPtr& clip, const char* field, const std::string& text) {
    if (!clip) return;
    if (auto t = clip->textField(field)) t->setText(text);
}

// A level number as the strip's index; 0, the placeholder at the strip's origin, for no level.
int levelIndex(double n) { return n >= 1 && n <= LevelStrip::kLevels ? static_cast<int>(n) : 0; }

std::string twoDigits(int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// The interstitial at the map's location, and the next one cached.
void showInterstitial(UiContext& root) {
    if (!root.adService) return;
    root.adService->showInterstitial("showAd");
    root.adService->cacheInterstitial("showAd");
}

}  // namespace

std::string badgeText(int number) { return number > 99 ? "99+" : std::to_string(number); }

// 3725 seconds give "01:02:05" and 359999 give "99:59:59". One second later the days form takes
// over: 360000 is 4 days and 14400 seconds, "4 d 04:00".
std::string offerClock(int64_t seconds) {
    int64_t hours = seconds / 3600;
    // Past 99 hours the field shows days, hours and minutes: "26 d 14:30".
    if (hours > 99) {
        int64_t inDay = seconds % 86400;
        return std::to_string(seconds / 86400) + " d " + twoDigits(inDay / 3600) + ":" + twoDigits(inDay % 3600 / 60);
    }
    int64_t minutes = (seconds - 3600 * hours) / 60;
    int64_t rest = seconds - 3600 * hours - 60 * minutes;
    return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(rest);
}

LevelMenu::LevelMenu(UiContext& root, double packNumber, double number)
    : levelNumber(number),
      root_(&root),
      soundManager_(std::make_unique<SoundManager>(root.platform)),
      social_(std::make_unique<LevelMenuSocial>(*this)) {
    social_->clearCaches();
    root.windows.fullScreen();
    root.windows.stageFrameRate(60);
    buildArt(packNumber);
    // Must come before the steps below: the avatar's number, the button looks, the lit dots, the
    // arrow and the choice of strip listeners all depend on the raised values.
    raiseProgress(root.progress);
    showAvatarLevel();
    drawStrip();
    strip_->openAt(levelIndex(number));
    strip_->lightDots(furthest());
    // Set ahead of wireStrip() and measure(), which both take the canvas width from it.
    packPeriod = std::floor(root.screen.gameX);
    wireControls();
    heartUpdate();
    setBadge("presentButton", 0);
    setBadge("mailButton", 0);
    listenForTaps();
    wireStrip();
    strip_->addArrow(furthest());
    paceInterstitial();
    social_->refreshBadges();
    raiseControls();
    strip_->measure(packPeriod);
    askBalance();
    strip_->rest();
    social_->placeFaces();
    // The countdowns show their time from the first picture on.
    timerUpdate(root.lives.heartTime - static_cast<double>(root.now()));
    offerStep();
    Log::write("LEVEL MENU: " + whole(number));
}

// Defined here because the header only forward-declares the types behind the unique_ptr members,
// and deleting them needs the full types.
LevelMenu::~LevelMenu() = default;

// ---------------------------------------------------------------- opening

void LevelMenu::buildArt(double packNumber) {
    UiContext& root = *root_;
    graphics = root.platform.art->create("LevelMenuMC");
    graphics->name = "levelMenu";
    updateFunds();
    if (auto avatar = control("girlAvatar")) setText(avatar, "btnTxt", root.texts.text("level"));
    if (auto hearts = control("heartBlock")) {
        for (const char* sign : {"minutesSign", "secondsSign"})
            setText(hearts->clip("timer"), sign, root.texts.text(sign));
    }
    social_->writeCaptions();
    root.progress.mainLevelPackNumber = packNumber;
    // Art without this block gets a new clip in its place, so the strip and its listeners have a
    // node in either case.
    auto block = control("buttonBlock");
    if (!block) {
        block = root.platform.art->create("");
        graphics->addChild(block);
    }
    strip_ = std::make_unique<LevelStrip>(block, *root.platform.art, root.platform.renderer.get());
}

// A code of 3 or more counts as completed. With level 7 at 3 and level 8 at 1, level 8 is raised
// to 2 and the furthest level to at least 8. The raised 2 is below 3, so one pass does not open
// level 9 as well. Level 48 has no successor: the furthest level stays at 48 and no code past it
// is touched. Running it again changes nothing.
void LevelMenu::raiseProgress(Progress& progress) {
    auto& codes = progress.starsArray;
    for (int i = 1; i <= LevelStrip::kLevels; ++i) {
        if (codes[static_cast<size_t>(i)] < 3) continue;
        progress.mainLevelNumber =
            std::max(progress.mainLevelNumber, static_cast<double>(std::min(i + 1, LevelStrip::kLevels)));
        if (i < LevelStrip::kLevels && codes[static_cast<size_t>(i) + 1] < 2) codes[static_cast<size_t>(i) + 1] = 2;
    }
}

// The stored number is a double, so it is checked and clamped to 1..48 before the cast; NaN,
// infinity and a closed map all give 1.
int LevelMenu::furthest() const {
    double f = root_ ? root_->progress.mainLevelNumber : 1;
    return std::isfinite(f) ? static_cast<int>(std::clamp(f, 1.0, double(LevelStrip::kLevels))) : 1;
}

// The levels behind the player: one less than the furthest, and all 48 once the last is reached.
void LevelMenu::showAvatarLevel() {
    int f = furthest();
    // A furthest level of 10 shows 9, and 48 shows 48; on level 1 the max keeps the text at 1
    // instead of 0.
    int shown = f == LevelStrip::kLevels ? f : std::max(1, f - 1);
    setText(control("girlAvatar"), "levelNumber", std::to_string(shown));
}

void LevelMenu::drawStrip() {
    const UiContext& root = *root_;
    strip_->drawButtons(
        [this, &root](int n) {
            int code = root.progress.starsArray[static_cast<size_t>(n)];
            return LevelStrip::ButtonLook{code, social_->goldenFrame(n, code)};
        },
        furthest());
}

void LevelMenu::redrawButton(int level) {
    // The range check protects the array access below, as the level comes from the caller.
    if (!live() || level < 1 || level > LevelStrip::kLevels) return;
    int code = root_->progress.starsArray[static_cast<size_t>(level)];
    strip_->redrawButton(level, {code, social_->goldenFrame(level, code)});
}

void LevelMenu::wireControls() {
    UiContext& root = *root_;
    auto onPress = [this](const char* name, double squash, std::function<void()> action) {
        auto button = control(name);
        // The listener lives on the button: it holds the button weakly, so no cycle keeps either alive.
        std::weak_ptr<Clip> held = button;
        // A control the art lacks gives a null button, and listen() then attaches nothing.
        listen(button, PointerType::Press, [this, held, squash, action] {
            if (auto b = held.lock()) pressFeedback(b, squash, action);
        });
    };
    onPress("backButton", 0.75, [this] {
        UiContext& r = *root_;
        r.windows.openTitleFromMap();
    });
    onPress("fundsBlock", 0.6, [this] { root_->windows.addShopMenu(); });
    onPress("heartBlock", 0.6, [this] { root_->windows.addHeartsWindowSmall(); });
    if (auto rate = control("rateUsButton")) {
        rate->gotoAndStop(1);
        rate->visible = !root.ratePrompt.alreadyRated && root.ratePrompt.showRateButton;
        // A hidden rate button gets no listener at all, so a later change of its visibility alone
        // would not make it work.
        if (rate->visible) onPress("rateUsButton", 0.8, [this] { root_->windows.addRateWindow(); });
    }
    // An offer id of 0 means there is no offer: the button is hidden, and offerStep() returns at
    // once on every frame.
    offerCountdown = root.wallet.specialOffer.id != 0;
    if (auto offer = control("specialOfferButton")) offer->visible = offerCountdown;
    if (offerCountdown) onPress("specialOfferButton", 0.6, [this] { root_->windows.addShopMenu(); });
    anchorCorners();
    social_->wireButtons();
}

// Corner controls move by half the screen's extra width and height toward their corner.
void LevelMenu::anchorCorners() {
    struct Corner {
        const char* name;
        int horizontal, vertical;  // -1 left or up, +1 right or down
    };
    static const Corner kCorners[] = {
        {"heartBlock", -1, -1},    {"fundsBlock", -1, -1}, {"girlAvatar", -1, -1},   {"specialOfferButton", -1, -1},
        {"backButton", 1, -1},     {"fbButton", 1, 1},     {"presentButton", -1, 1}, {"mailButton", -1, 1},
        {"rateUsButton", -1, 1},
    };
    // The shift is added to the position the art gives, so this runs once per map; a second run
    // would push the controls out again. With levelDeltaX at 200 the back button moves 100 to the
    // right and the funds block 100 to the left.
    for (const Corner& c : kCorners) {
        auto node = control(c.name);
        if (!node) continue;
        node->x += c.horizontal * root_->screen.levelDeltaX / 2;
        node->y += c.vertical * root_->screen.levelDeltaY / 2;
    }
}

// Every release over the map is a candidate tap; a press off the strip starts a gesture
// that is none.
void LevelMenu::listenForTaps() {
    // Two guards for two endings: the weak token expires when the map object is destroyed, while
    // live() turns false at levelMenuRemover(), which may come earlier. The token is tested first,
    // because live() reads the object.
    std::weak_ptr<int> alive = alive_;
    int press = graphics->addListener(PointerType::Press, [this, alive](PointerEvent& e) {
        if (alive.lock() && live() && !strip_->block->contains(e.target)) strip_->endGesture();
    });
    int release = graphics->addListener(PointerType::Release, [this, alive](PointerEvent& e) {
        if (alive.lock() && live()) tapTest(onMap(e.stage));
    });
    listeners_.push_back({graphics, press});
    listeners_.push_back({graphics, release});
}

void LevelMenu::wireStrip() {
    strip_->addPressArea(packPeriod);
    auto block = strip_->block;
    std::weak_ptr<int> alive = alive_;
    auto on = [&](PointerType type, void (LevelMenu::*handler)(PointerEvent&)) {
        int id = block->addListener(type, [this, alive, handler](PointerEvent& e) {
            if (alive.lock() && live()) (this->*handler)(e);
        });
        // Kept apart from listeners_, so that openLevel() can cut off the strip alone.
        stripListeners_.push_back({block, id});
    };
    on(PointerType::Press, &LevelMenu::stripPress);
    // With only level 1 reached there is nothing to drag to: the strip then takes the press, which
    // a tap needs, and no moves.
    if (furthest() > 1) {
        on(PointerType::Move, &LevelMenu::stripMove);
        on(PointerType::Release, &LevelMenu::stripLetGo);
        on(PointerType::Leave, &LevelMenu::stripLetGo);
    }
}

void LevelMenu::stripPress(PointerEvent& e) { strip_->press(onMap(e.stage)); }
void LevelMenu::stripMove(PointerEvent& e) { strip_->move(onMap(e.stage)); }
void LevelMenu::stripLetGo(PointerEvent&) { strip_->letGo(); }

// Every second opening of a run shows an interstitial, while they are allowed; the count
// goes on while they are not.
void LevelMenu::paceInterstitial() {
    UiContext& root = *root_;
    ++root.wallet.levelMenuInterstitialCounter;
    // From a count of 0, the first opening makes it 1 and returns; the second makes it 2, resets
    // it and shows the advert. While adverts are blocked the count keeps growing, so the first
    // opening after the block ends shows one.
    if (root.wallet.adBlock || root.wallet.levelMenuInterstitialCounter <= 1) return;
    root.wallet.levelMenuInterstitialCounter = 0;
    showInterstitial(root);
}

void LevelMenu::raiseControls() {
    for (const char* name :
         {"backButton", "mailButton", "presentButton", "heartBlock", "fundsBlock", "specialOfferButton"})
        if (auto node = control(name)) graphics->addChild(node);
}

void LevelMenu::askBalance() {
    auto* server = root_->serverConnect.get();
    if (!server) return;
    std::weak_ptr<int> alive = alive_;
    // The listener is in place before the request goes out, so even an immediate answer is heard.
    moneyListener_ = server->addEventListener(ServerEvent::CURRENT_MONEY, [this, alive](const ServerEvent& event) {
        if (alive.lock() && live()) balanceAnswer(event);
    });
    server->getCurrentMoney();
}

void LevelMenu::balanceAnswer(const ServerEvent& event) {
    // One answer is enough, so the listener goes with the first. The id of 0 tells the remover
    // that nothing is left to detach.
    if (root_->serverConnect) root_->serverConnect->removeEventListener(moneyListener_);
    moneyListener_ = 0;
    // An answer without the field leaves the balance as it was.
    root_->wallet.moneyCounter = event.data.value("currentMoney", root_->wallet.moneyCounter);
    updateFunds();
}

// ---------------------------------------------------------------- per frame

void LevelMenu::update() {
    if (!live()) return;
    strip_->update();
    offerStep();
}

// The offer's end less the wall clock's whole seconds, in signed 64-bit: an end that
// has passed is below zero and hides the button.
void LevelMenu::offerStep() {
    if (!offerCountdown) return;
    // The end time is unsigned and may exceed the signed range. Capping it at half the signed
    // maximum makes the cast valid and leaves room for the subtraction.
    constexpr uint64_t kLatest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max() / 2);
    int64_t end = static_cast<int64_t>(std::min(root_->wallet.specialOffer.activeTo, kLatest));
    int64_t left = end - root_->now();
    auto button = control("specialOfferButton");
    // Exactly 0 counts as over. Lowering the flag stops all later steps, so the button stays
    // hidden for as long as this map lives.
    if (left <= 0) {
        offerCountdown = false;
        if (button) button->visible = false;
        return;
    }
    setText(button, "timerTxt", offerClock(left));
}

void LevelMenu::timerUpdate(double seconds) {
    if (!live()) return;
    auto block = control("heartBlock");
    auto timer = block ? block->clip("timer") : nullptr;
    if (!timer) return;
    // With the lives at or above their maximum no new one is awaited, so the timer is hidden,
    // though its texts are still written.
    timer->visible = root_->lives.heart < root_->lives.heartMax;
    // A time that is past or not finite counts as 0. 125.7 seconds give "2" and "5".
    double t = std::isfinite(seconds) ? std::max(0.0, seconds) : 0;
    double minutes = std::floor(t / 60);
    setText(timer, "minutes", whole(minutes));
    setText(timer, "seconds", whole(t - 60 * minutes));
}

void LevelMenu::heartUpdate() {
    if (!live()) return;
    auto block = control("heartBlock");
    setText(block, "numberHeart", std::to_string(root_->lives.heart));
    setText(block, "maxHeart", std::to_string(root_->lives.heartMax));
}

void LevelMenu::updateFunds() {
    if (!live()) return;
    setText(control("fundsBlock"), "fundsNumber", whole(root_->wallet.moneyCounter));
}

// ---------------------------------------------------------------- taps

Point LevelMenu::onMap(Point stage) const { return graphics->globalToLocal(stage); }

void LevelMenu::tapTest(Point finger) {
    // Judged before endGesture(), which closes the very gesture the question is about.
    bool tap = strip_->isTap(finger);
    strip_->endGesture();
    if (!tap) return;
    int level = strip_->levelAt(finger);
    // 0 means that no button lies under the finger.
    if (level == 0) return;
    soundManager_->clickSound(root_->sound.gameSound);
    std::weak_ptr<int> alive = alive_;
    // The bounce plays for locked levels too; openLevel() decides afterwards whether anything
    // follows. The map may close during the bounce, hence the new check.
    springButton(root_->platform.tweens, strip_->buttonsArray[static_cast<size_t>(level)], [this, alive, level] {
        if (alive.lock() && live()) openLevel(level);
    });
}

void LevelMenu::openLevel(int level) {
    UiContext& root = *root_;
    if (root.progress.starsArray[static_cast<size_t>(level)] <= 1) return;  // a locked level only bounces
    // Two levels tapped in quick succession both end their bounce here, and the first one wins.
    // The flag is not lowered again, so a map starts one level at most. The lock test stands
    // before it, so a tap on a locked level does not use it up.
    if (starting_) return;
    starting_ = true;
    root.platform.sound->stopAll();
    // Keeps the strip from being dragged while the level is being opened.
    detachStrip();
    root.windows.openLevelFromMap(level);
}

// ---------------------------------------------------------------- controls

int LevelMenu::listen(const ClipPtr& node, PointerType type, std::function<void()> handler) {
    // 0 is the id for "nothing attached".
    if (!node) return 0;
    std::weak_ptr<int> alive = alive_;
    int id = node->addListener(type, [this, alive, handler = std::move(handler)](PointerEvent&) {
        if (alive.lock() && live()) handler();
    });
    listeners_.push_back({node, id});
    return id;
}

void LevelMenu::pressFeedback(const ClipPtr& node, double squash, std::function<void()> action, double seconds) {
    if (!live() || !node) return;
    soundManager_->clickSound(root_->sound.gameSound);
    std::weak_ptr<int> alive = alive_;
    springButton(
        root_->platform.tweens, node,
        [this, alive, action = std::move(action)] {
            // The action comes after the spring-back, when the map may already be closed or
            // destroyed, so the check made at the press is repeated.
            if (alive.lock() && live() && action) action();
        },
        squash, seconds);
}

void LevelMenu::setBadge(const std::string& button, int number) {
    auto node = control(button);
    auto ring = node ? node->clip("redRing") : nullptr;
    if (!ring) return;
    // The ring is hidden through its alpha, and its old number stays in the field until the next
    // one above 0 is written.
    ring->alpha = number > 0 ? 1 : 0;
    if (number > 0) setText(ring, "numberTxt", badgeText(number));
}

ClipPtr LevelMenu::addFace(int level) {
    if (!live() || level < 1 || level > LevelStrip::kLevels) return nullptr;
    auto face = root_->platform.art->create("FriendWindowSmallMC");
    Point c = strip_->buttonCentre(level);
    face->x = c.x - kFaceOffset;
    face->y = c.y;
    // The face becomes a child of the strip's block, so it slides along with the level buttons. A
    // button centre at x 500 puts it at 460.
    strip_->block->addChild(face);
    friendWindowArray.push_back(face);
    return face;
}

void LevelMenu::updateRateButton(bool rated) {
    if (!live()) return;
    auto rate = control("rateUsButton");
    if (!rate) return;
    if (!rated) {
        rate->gotoAndStop(1);
        return;
    }
    rate->visible = false;
    // Hiding is not the whole of it: the button's press listener goes as well.
    detach(rate.get());
}

void LevelMenu::updateInvitableFriends() {
    if (live()) social_->refreshBadges();
}

void LevelMenu::updateButtons() {
    if (!live()) return;
    UiContext& root = *root_;
    int highest = 0;
    // The loop keeps the last match, so gaps between completed levels do not matter: with 12 as
    // the highest the furthest level becomes at least 13, and with none completed at least 1.
    // Codes are left alone here; the new map raises them when it opens.
    for (int i = 1; i <= LevelStrip::kLevels; ++i)
        if (root.progress.starsArray[static_cast<size_t>(i)] >= 3) highest = i;
    root.progress.mainLevelNumber =
        std::max(root.progress.mainLevelNumber, static_cast<double>(std::min(highest + 1, LevelStrip::kLevels)));
    Log::write("LEVEL MENU: REBUILT");
    root.windows.updateLevelMenuButtons();  // this map goes; a new one opens
}

// ---------------------------------------------------------------- teardown

void LevelMenu::detach(const DisplayObject* node) {
    // The predicate also does the detaching, in the same pass that picks the entries to erase.
    // Entries whose node has died do not match a living node and stay until the remover, which
    // skips them.
    auto it = std::remove_if(listeners_.begin(), listeners_.end(), [node](const Attached& a) {
        auto n = a.node.lock();
        if (n.get() != node) return false;
        if (n) n->removeListener(a.id);
        return true;
    });
    listeners_.erase(it, listeners_.end());
}

void LevelMenu::detachStrip() {
    for (const Attached& a : stripListeners_)
        if (auto n = a.node.lock()) n->removeListener(a.id);
    // Emptied so that a second call, from the remover after a level was opened, finds nothing to
    // do.
    stripListeners_.clear();
}

void LevelMenu::levelMenuRemover() {
    // A second call returns here, as the first one ends by clearing the root.
    if (!live()) return;
    for (const Attached& a : listeners_)
        if (auto n = a.node.lock()) n->removeListener(a.id);
    listeners_.clear();
    detachStrip();
    // The id is nonzero only while the balance answer is still outstanding. The server connection
    // belongs to the root and may outlive this map, so the listener must not be left on it.
    if (moneyListener_ && root_->serverConnect) root_->serverConnect->removeEventListener(moneyListener_);
    moneyListener_ = 0;
    social_->remove();
    strip_->remove();
    // The map's tiles go now, before the screen that follows makes its own pictures.
    if (graphics) graphics->removeChildren();
    // Comes last because the steps above still need the root; from here on live() is false and
    // callbacks that arrive late do nothing.
    root_ = nullptr;
}

}  // namespace kolvaro
