/*
 * Runs the window shown before a level: first a card with goal, stars and score, then, for levels
 * above 10, a stage with three booster reels. A drawn kind is written at once to the level's slot
 * in the progress data, and the reel's spin only reveals it later through update(), which is to be
 * called once a frame. Paid draws go through StarPurchases and may be answered after the window
 * has closed. Listeners, tweens and server answers therefore test alive_ before they use the
 * window, and most also ask whether it is still open.
 */
#include "ui/ChooseBoosterWindow.h"

#include <algorithm>
#include <cmath>

#include "level/Level.h"
#include "net/ServerConnect.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "state/SoundManager.h"
#include "ui/ButtonSpring.h"
#include "ui/StarPurchases.h"
#include "ui/UiContext.h"

namespace kolvaro {

namespace {

constexpr BoosterTier kTiers[] = {BoosterTier::Bronze, BoosterTier::Silver, BoosterTier::Gold};
// Levels up to this one start without the draw stage.
constexpr int kLastLevelWithoutDraw = 10;
constexpr double kMessageDrop = 50;

// Rounds down, so 99.9 is shown as 99 and a balance or score never looks higher than it is.
std::string whole(double v) { return std::to_string(static_cast<long long>(std::floor(v))); }

void setText(const ClipPtr& clip, const char* field, const std::string& text) {
    if (auto t = clip ? clip->textField(field) : nullptr) t->setText(text);
}

// Gives a valid index for the progress arrays: 12.7 becomes 12, 0 becomes 1, and NaN or infinity
// becomes 1.
int wholeLevel(double number) {
    return std::isfinite(number) ? std::clamp(static_cast<int>(number), 1, kLevelCount) : 1;
}

std::string slotsJson(const std::array<int, 3>& slots) {
    return "[" + std::to_string(slots[0]) + "," + std::to_string(slots[1]) + "," + std::to_string(slots[2]) + "]";
}

}  // namespace

// ---------------------------------------------------------------- goal text

GoalText GoalText::of(const TextTable& texts, int levelNumber, int progressCode, double target) {
    // Codes 2 to 4 ask for one star fewer than the code, so 3 asks for 2 stars; 5 asks for a new
    // record.
    const int p = std::clamp(progressCode, 1, 5);
    GoalText goal;
    std::string record;
    if (p < 5) {
        goal.second = texts.text("getTxt") + " " + std::to_string(p - 1) + " " +
                      texts.text(p == 2 ? "getStar" : "getStars");
    } else {
        goal.second = texts.text("newRecordTxt");
        // Carries its own leading space, so the score line joins up correctly with or without it.
        record = " " + texts.text("recordTxt");
    }
    // The first four levels name the level in place of a score, and their second line replaces the
    // one chosen above whatever the code is.
    if (levelNumber <= 4) {
        goal.first = texts.text("completeLevel") + " " + std::to_string(levelNumber);
        goal.second = texts.text("newRecordTxt");
    } else {
        goal.first = texts.text("gain") + record + " " + whole(target) + " " + texts.text("scores");
    }
    return goal;
}

// ---------------------------------------------------------------- a paid draw

// A draw paid for and waiting for the server's answer. It outlives the window: an
// answer that comes after the window has closed still fills the level's slot.
struct ChooseBoosterWindow::PaidDraw {
    // Neither pointer is owned. The root must outlive the purchase; `window` may dangle, so it is
    // used only after windowAlive has been locked.
    UiContext* root;
    int level;
    LevelFeatures features;
    BoosterTier tier;
    ChooseBoosterWindow* window;
    std::weak_ptr<int> windowAlive;
    std::shared_ptr<int> control;  // keeps the reel's purchase mark unique while it waits

    void accepted() const {
        // An open window shows the new balance and spins the reel, and buttonPressed() makes the
        // draw. Otherwise the draw is made here, with the level and features copied at the tap, so
        // the slot is filled once on either path.
        if (windowAlive.lock() && window->isOpen()) {
            window->updateButtons();
            window->buttonPressed(tier);
            return;
        }
        BoosterKind kind = drawBooster(*root->platform.random, tier, features);
        root->progress.boostersArray[static_cast<size_t>(level)][static_cast<size_t>(tier)] = kind;
        Log::write(std::string("BOOSTER DRAWN: ") + tierWord(tier) + " " + std::to_string(kind) +
                   " (the window has closed)");
    }
};

// ---------------------------------------------------------------- building

ChooseBoosterWindow::ChooseBoosterWindow(UiContext& root, double number, bool restart)
    : graphics(root.platform.art->create("ChooseBoosterWindowMC")),
      levelNumber(number),
      restartAction(restart),
      root_(&root),
      level_(wholeLevel(number)),
      soundManager_(std::make_unique<SoundManager>(root.platform)) {
    graphics->name = "chooseBoosterWindow";
    features_.helicopter = LevelFeatures::helicopterFlies(level_);
    // With no running level the target and the police and repair features keep their defaults, and
    // the later draws treat those two as lacking.
    if (Level* running = root.windows.runningLevel()) {
        features_.police = running->policeFlag;
        features_.repair = running->repairFlag;
        target_ = running->scoreTarget;
    }
    fillCard();
    // Comes after fillCard(), so the card shows the balance known locally until the server's
    // answer replaces it.
    askForBalance();
    attachCardButtons();
    Log::write("BOOSTER ARRAY: " + slotsJson(root.progress.boostersArray[static_cast<size_t>(level_)]));
}

ChooseBoosterWindow::~ChooseBoosterWindow() = default;

void ChooseBoosterWindow::fillCard() {
    UiContext& root = *root_;
    setText(graphics, "levelTxt", root.texts.text("level"));
    updateButtons();
    if (auto hearts = graphics->clip("heartBlock"))
        if (auto timer = hearts->clip("timer")) timer->visible = false;
    // The score, star and goal fields are looked up after the jump, so that they are those of the
    // card's frame.
    graphics->gotoAndStop(1);
    setText(graphics, "highScoreTxt", root.texts.text("highScore"));
    const int code = root.progress.starsArray[static_cast<size_t>(level_)];
    const char* stars[] = {"star_01", "star_02", "star_03"};
    // Code 4 lights star_01 and star_02, as 4 is above 2 and 3 but not above 4; code 5 lights all
    // three.
    for (int i = 0; i < 3; ++i)
        if (auto star = graphics->clip(stars[i])) star->visible = code > 2 + i;
    writeGoal();
    setText(graphics, "scoreText", whole(root.progress.survivalArray[static_cast<size_t>(level_)]));
    setText(graphics, "levelNumber", std::to_string(level_));
}

void ChooseBoosterWindow::writeGoal() {
    GoalText goal = GoalText::of(root_->texts, level_, root_->progress.starsArray[static_cast<size_t>(level_)], target_);
    setText(graphics, "goalText_01", goal.first);
    setText(graphics, "getTxt", goal.second);
}

// Each block is looked up anew and skipped if absent, so this can run on either frame of the
// window. It only copies the root's values to the screen.
void ChooseBoosterWindow::updateButtons() {
    if (auto funds = graphics->clip("fundsBlock")) setText(funds, "fundsNumber", whole(root_->wallet.moneyCounter));
    if (auto hearts = graphics->clip("heartBlock")) {
        setText(hearts, "numberHeart", std::to_string(root_->lives.heart));
        setText(hearts, "maxHeart", std::to_string(root_->lives.heartMax));
    }
}

// A target that arrives after the window was built replaces the first one, and the goal lines are
// written again from it.
void ChooseBoosterWindow::updateScore(double score) {
    target_ = score;
    writeGoal();
}

// The balance the server holds. The answer sets the root's balance even after the
// window has closed; only an open window shows it.
void ChooseBoosterWindow::askForBalance() {
    ServerConnect* server = root_->serverConnect.get();
    if (!server) return;
    // The answer can come when `this` is gone, so the lambda uses its own copy of the root for the
    // balance.
    UiContext* root = root_;
    std::weak_ptr<int> alive = alive_;
    auto id = std::make_shared<int>(0);
    *id = server->addEventListener(ServerEvent::CURRENT_MONEY, [this, root, server, id, alive](const ServerEvent& e) {
        // One request takes one answer: the listener removes itself, using the id stored after it
        // was added.
        server->removeEventListener(*id);
        // An answer without the field leaves the balance as it was.
        root->wallet.moneyCounter = e.data.value("currentMoney", root->wallet.moneyCounter);
        if (alive.lock()) updateButtons();
    });
    // Sent only after the listener is in place, so even an immediate answer is heard.
    server->getCurrentMoney();
}

// ---------------------------------------------------------------- buttons

bool ChooseBoosterWindow::isOpen() const { return root_->windows.windowOpen(this); }

// Returns the listener's id, or 0 when the art lacks the control. The handler runs only while the
// window lives and is open.
int ChooseBoosterWindow::onRelease(const ClipPtr& control, void (ChooseBoosterWindow::*handler)()) {
    if (!control) return 0;
    std::weak_ptr<int> alive = alive_;
    return control->addListener(PointerType::Release, [this, alive, handler](PointerEvent&) {
        if (alive.lock() && isOpen()) (this->*handler)();
    });
}

// The standard feedback with a click; the action only if this is still the open window
// when the button has sprung back.
void ChooseBoosterWindow::springThen(const ClipPtr& control, void (ChooseBoosterWindow::*action)()) {
    soundManager_->clickSound(root_->sound.gameSound);
    std::weak_ptr<int> alive = alive_;
    springButton(root_->platform.tweens, control, [this, alive, action] {
        if (alive.lock() && isOpen()) (this->*action)();
    });
}

void ChooseBoosterWindow::attachCardButtons() {
    showStartLabel(level_ <= kLastLevelWithoutDraw);
    // This id is kept because startAction() takes the listener off when the run begins; the menu
    // button's is not needed again.
    startListener_ = onRelease(graphics->clip("startButton"), &ChooseBoosterWindow::startPressed);
    onRelease(graphics->clip("menuButton"), &ChooseBoosterWindow::menuPressed);
}

void ChooseBoosterWindow::showStartLabel(bool start) {
    auto button = graphics->clip("startButton");
    if (!button) return;
    button->gotoAndStop(start ? 2 : 1);
    setText(button, "btnTxt", root_->texts.text(start ? "start" : "next"));
}

void ChooseBoosterWindow::startPressed() {
    if (paidDrawWaiting()) return;
    springThen(graphics->clip("startButton"), &ChooseBoosterWindow::startAction);
}
void ChooseBoosterWindow::menuPressed() { springThen(graphics->clip("menuButton"), &ChooseBoosterWindow::menuAction); }
void ChooseBoosterWindow::hintPressed() { springThen(graphics->clip("hintButton"), &ChooseBoosterWindow::hintButtonEvent); }

void ChooseBoosterWindow::startAction() {
    // Above level 10 the same button works twice: the first press, labelled "next", opens the draw
    // stage, and the second, labelled "start", begins the run.
    if (!drawStage_ && level_ > kLastLevelWithoutDraw) {
        openDrawStage();
        return;
    }
    if (paidDrawWaiting()) return;  // tapped while Start sprang back
    UiContext* root = root_;
    if (root->lives.heart <= 0) {
        root->windows.addHeartsWindow();  // this window stays; Start works again once a life is bought
        return;
    }
    // Removed only after the checks that can turn the start down, so a refused press leaves the
    // button working and an accepted one cannot start the run twice.
    if (auto button = graphics->clip("startButton")) button->removeListener(startListener_);
    soundManager_->swooshSound(root->sound.gameSound);
    root->windows.removeFbWindow(restartAction);
}

// Back to the map; the boosters drawn wait in the level's slots for its next start.
void ChooseBoosterWindow::menuAction() {
    UiContext* root = root_;
    const int level = level_;
    // Gives the number of levels before this level's pack. With packs of 10, level 10 gives 0 and
    // level 11 gives 10.
    const double pack =
        std::floor((level - 1) / root->progress.levelPackButtonNumber) * root->progress.levelPackButtonNumber;
    root->windows.openMapFromLevel(pack, level);
}

void ChooseBoosterWindow::hintButtonEvent() { root_->windows.addBoostersWindow(); }

// ---------------------------------------------------------------- the draw stage

int ChooseBoosterWindow::slot(BoosterTier tier) const {
    // 0 or less means that nothing has been drawn for this tier.
    return root_->progress.boostersArray[static_cast<size_t>(level_)][static_cast<size_t>(tier)];
}

void ChooseBoosterWindow::openDrawStage() {
    UiContext& root = *root_;
    drawStage_ = true;
    // The reels, their buttons and the hint line are looked up after this jump, since they belong
    // to the draw stage's frame.
    graphics->gotoAndStop(2);
    if (auto hint = graphics->clip("boosterHint"))
        if (auto line = hint->textField("hintTxt")) messageY_ = line->y;
    setMessage(root.texts.text("startBooster"));
    setText(graphics, "bronzeTxt", root.texts.text("bronze"));
    setText(graphics, "silverTxt", root.texts.text("silver"));
    setText(graphics, "goldTxt", root.texts.text("gold"));
    std::weak_ptr<int> alive = alive_;
    for (BoosterTier tier : kTiers) {
        const std::string n = std::to_string(static_cast<int>(tier) + 1);
        auto button = graphics->clip("button_0" + n);
        auto& reel = reels_[static_cast<size_t>(tier)];
        reel = std::make_unique<BoosterReel>(root, tier, graphics->clip("booster_0" + n), button);
        // A kind left in the slot by an earlier visit is shown at rest and is not drawn again.
        reel->setUp(slot(tier));
        if (button)
            button->addListener(PointerType::Release, [this, alive, tier](PointerEvent&) {
                if (alive.lock() && isOpen()) drawTapped(tier);
            });
    }
    onRelease(graphics->clip("hintButton"), &ChooseBoosterWindow::hintPressed);
    showStartLabel(true);
}

// A tap on a tier's button: no click and no feedback, the pulse comes with the draw.
void ChooseBoosterWindow::drawTapped(BoosterTier tier) {
    BoosterReel& reel = *reels_[static_cast<size_t>(tier)];
    StarPurchases* purchases = root_->starPurchases.get();
    // One draw per reel at a time: taps are ignored while it spins or while its purchase is
    // unanswered. The reel's control pointer is the key under which the purchase is found.
    if (reel.spinning() || (purchases && purchases->waiting(reel.control().get()))) return;
    // Only the first bronze draw has price 0. The reel starts at 15 when set up with a waiting
    // kind, so coming back to the window does not give a second free draw.
    if (tier == BoosterTier::Bronze && reel.price() == 0) {
        buttonPressed(tier);
        return;
    }
    // Without a purchase service a paid draw does nothing; the free bronze draw above still works.
    if (!purchases) return;
    // Copies all that the draw needs, as the window may be gone when the answer comes.
    auto draw = std::make_shared<PaidDraw>(PaidDraw{root_, level_, features_, tier, this, alive_, reel.control()});
    StarPurchases::Buyer buyer;
    buyer.alive = draw;  // the draw lives as long as its purchase waits
    buyer.onSuccess = [draw] { draw->accepted(); };
    // The price is read at the tap, before start() runs for this draw.
    purchases->buy(reel.control().get(), {.price = reel.price(), .lifes = 0, .level = level_}, std::move(buyer));
}

// The draw of a tier: the reel starts and the kind is in the slot at once, before the
// reel has stopped, so Start while it spins plays with it.
void ChooseBoosterWindow::buttonPressed(BoosterTier tier) {
    reels_[static_cast<size_t>(tier)]->start();
    setMessage(root_->texts.text("spinTxt"));
    BoosterKind kind = drawBooster(*root_->platform.random, tier, features_);
    // A new draw replaces the kind already in the slot, so a level holds at most one booster of
    // each tier.
    root_->progress.boostersArray[static_cast<size_t>(level_)][static_cast<size_t>(tier)] = kind;
    Log::write(std::string("BOOSTER DRAWN: ") + tierWord(tier) + " " + std::to_string(kind));
}

// Start is held, dimmed, until every paid draw of the window has its answer, so a
// booster paid for always goes to the run that starts.
bool ChooseBoosterWindow::paidDrawWaiting() const {
    StarPurchases* purchases = root_->starPurchases.get();
    if (!purchases) return false;
    // The reels are null until the draw stage opens, hence the test before each is used; on the
    // card this returns false.
    return std::any_of(reels_.begin(), reels_.end(),
                       [purchases](const auto& reel) { return reel && purchases->waiting(reel->control().get()); });
}

void ChooseBoosterWindow::update() {
    // Past this point the three reels exist, because openDrawStage() creates them in the same call
    // that sets the flag.
    if (!drawStage_) return;
    // Set anew each frame, so the button brightens by itself once the last answer is in. The
    // dimming only shows the state; startPressed() and startAction() do the refusing.
    if (auto start = graphics->clip("startButton")) start->alpha = paidDrawWaiting() ? 0.6 : 1;
    for (auto& reel : reels_) {
        // Each reel moves one step per call, and in the frame it stops its result is shown at
        // once. Reels may spin together, each at its own speed.
        switch (reel->step()) {
            case BoosterReel::Step::Knocked: soundManager_->knockSound(root_->sound.gameSound); break;
            case BoosterReel::Step::Stopped: reelStopped(*reel); break;
            default: break;
        }
    }
}

void ChooseBoosterWindow::reelStopped(BoosterReel& reel) {
    soundManager_->dingSound(root_->sound.gameSound);
    // Read from the slot and not from the reel, as the kind was stored there when the spin began.
    BoosterKind kind = slot(reel.tier());
    if (kind <= 0) return;
    reel.showKind(kind, true);
    // The reels share one message line, so when several stop the last one's text stays.
    dropMessage(root_->texts.text(boosterKey(reel.tier(), "Booster_", kind)));
}

void ChooseBoosterWindow::setMessage(const std::string& text) {
    if (auto hint = graphics->clip("boosterHint")) setText(hint, "hintTxt", text);
}

// The message line drops in from 50 px above its place, wherever it was.
void ChooseBoosterWindow::dropMessage(const std::string& text) {
    auto hint = graphics->clip("boosterHint");
    auto line = hint ? hint->textField("hintTxt") : nullptr;
    if (!line) return;
    line->setText(text);
    // Starts from the stored place and not from the current y, so a drop that interrupts another
    // still ends where the line belongs.
    line->y = messageY_ - kMessageDrop;
    root_->platform.tweens.to(line, 0.5, {{TweenProp::Y, messageY_}}, {.ease = Ease::ElasticOut});
}

}  // namespace kolvaro
