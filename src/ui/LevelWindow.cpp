/*
 * Shows the result of a level run, won or out of time, reports it to the server and carries out
 * the player's next choice. The constructor picks the view, wires its buttons and sends the report
 * at once. After that update() moves things on: a win counts the score up and then brings the
 * stars and the record badge, while a lost run dims the continue button as long as its purchase
 * waits. Late callbacks test a weak copy of `alive_` before they touch the window.
 * levelWindowRemover ends all this by dropping the listeners, the token and `root_`.
 */
#include "ui/LevelWindow.h"

#include <cmath>

#include "level/Level.h"
#include "net/ServerConnect.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "social/FacebookConnect.h"
#include "social/ProfileSwitch.h"
#include "state/SoundManager.h"
#include "ui/ButtonSpring.h"
#include "ui/StarPurchases.h"
#include "ui/UiContext.h"

namespace kolvaro {

namespace {

// Rounds down, so 1234.9 gives "1234" and -0.5 gives "-1". The cast to an integer keeps
// std::to_string from printing six decimals.
std::string wholeNumber(double value) {
    return std::to_string(static_cast<long long>(std::floor(value)));
}

// Where each won star falls, from the canvas centre, turned and delayed.
struct StarPlace {
    double x, y, angle, delay;
};
// Low enough to clear the top bar's clock and score panel, above the window's title.
constexpr StarPlace kStarPlaces[3] = {{-140, -186, -10, 0}, {0, -196, 0, 0.5}, {140, -186, 10, 1}};

}  // namespace

// Creating the window has lasting effects: either view sends the report, which also zeroes the
// running level's counters. The finished level should still be the running one at this point,
// because the lost view takes its target score from there.
LevelWindow::LevelWindow(UiContext& root, double level, double stars, double runScore, bool record, bool won,
                         int badgesGot, int livesGot)
    : graphics(root.platform.art->create("LevelWindowMC")),
      levelNumber(level),
      levelStars(stars),
      newRecord(record),
      score(runScore),
      sheriffStarsGot(badgesGot),
      lifesGot(livesGot),
      victory(won),
      root_(&root),
      soundManager_(std::make_unique<SoundManager>(root.platform)) {
    graphics->name = "levelWindow";
    Log::write(std::string("LEVEL WINDOW: ") + (victory ? "victory" : "out of time") + " level " +
               wholeNumber(levelNumber) + " score " + wholeNumber(score) + " stars " + wholeNumber(levelStars));
    if (victory)
        showVictory();
    else
        showOutOfTime();
}

// The buttons' handlers live on the window's own nodes and check `alive_`; the
// acknowledgement's handler checks it too.
LevelWindow::~LevelWindow() = default;

// ---------------------------------------------------------------- the two views

void LevelWindow::showVictory() {
    graphics->gotoAndStop(1);
    writeText("levelTxt", root_->texts.text("level"));
    writeText("levelNumber", wholeNumber(levelNumber));
    writeText("highScoreTxt", root_->texts.text("highScore"));
    // The count-up in update() starts from this 0 and writes the real score step by step.
    writeText("scoreTxt", "0");
    writeText("goalText_01", root_->texts.text("levelComplete"));
    writeText("getTxt", root_->texts.text("setRecord"));
    writeLabel("nextLevelButton", "next");
    writeLabel("restartButton", "restartButton");
    // Only prepared here: the button stays hidden until the count-up ends on a new record, when
    // wireShare shows and wires it.
    if (auto share = graphics->clip("fbShareButton")) {
        share->gotoAndStop(1);
        share->visible = false;
        writeText("btnTxt", root_->texts.text("shareRecord"), share);
    }
    wire("nextLevelButton", &LevelWindow::nextLevel, true);
    wire("menuButton", &LevelWindow::menu, false);
    // After a win on a free level the restart button is hidden and gets no handler; the lost view
    // offers restart on every level.
    if (levelNumber > kFreeLevels)
        wire("restartButton", &LevelWindow::restart, true, 0.5);
    else if (auto restart = graphics->clip("restartButton"))
        restart->visible = false;

    raiseFurthestLevel();
    report(score, levelStars);
}

void LevelWindow::showOutOfTime() {
    graphics->gotoAndStop(2);
    soundManager_->ohNoSound(root_->sound.gameSound);
    writeText("levelTxt", root_->texts.text("level"));
    writeText("levelNumber", wholeNumber(levelNumber));
    // The figure below is this run's score against the target, not the level's best.
    writeText("highScoreTxt", root_->texts.text("yourScore"));
    // With no running level the target reads 0. A run of 850 against a target of 1000 shows
    // "850/1000".
    Level* running = root_->windows.runningLevel();
    double target = running ? running->scoreTarget : 0;
    writeText("scoreTxt", wholeNumber(score) + "/" + wholeNumber(target));
    writeText("outOfTimeTxt", root_->texts.text("outOfTime"));
    writeText("extraSecondsTxt", root_->texts.text("extraSeconds"));
    writeLabel("restartButton", "restartButton");
    writeLabel("playButton", "continueButton");
    if (auto play = graphics->clip("playButton")) writeText("priceTxt", std::to_string(kContinuePrice), play);
    updateFunds();
    wire("restartButton", &LevelWindow::restart, true, 0.5);
    wire("menuButton", &LevelWindow::menu, false);
    wire("playButton", &LevelWindow::continueRun, true);

    // The listener goes on before the report is sent, so that an acknowledgement cannot slip in
    // between the two.
    awaitAcknowledgement();
    // A lost run is reported with score 0 and 0 stars, although the window shows the score
    // reached; the badges and lives collected still go along.
    report(0, 0);
}

// The next level opens on the map; the last level's win leaves it where it is.
void LevelWindow::raiseFurthestLevel() {
    // The furthest level only goes up. At 7, a win on level 7 makes it 8, while a win on level 3
    // leaves it, since 7 is not below 4.
    UiContext& root = *root_;
    if (root.progress.mainLevelNumber < kLastLevel && root.progress.mainLevelNumber < levelNumber + 1)
        root.progress.mainLevelNumber = levelNumber + 1;
}

// The run's counters start again at 0, so that a later report of this level (after a
// restart) carries only what was collected after this one.
void LevelWindow::report(double reportedScore, double reportedStars) {
    UiContext& root = *root_;
    root.gameServer.sendScore(levelNumber, reportedScore, reportedStars, sheriffStarsGot, lifesGot);
    if (Level* running = root.windows.runningLevel()) {
        running->sheriffStarsGot = 0;
        running->sheriffStarsSpent = 0;
        running->lifesGot = 0;
    }
}

// The first acknowledgement after the report opens the paid continue.
void LevelWindow::awaitAcknowledgement() {
    ServerConnect* server = root_->serverConnect.get();
    if (!server) return;
    std::weak_ptr<int> alive = alive_;
    ackListener_ = server->addEventListener(ServerEvent::SAVE_STAT_OK, [this, alive](const ServerEvent&) {
        if (!alive.lock()) return;
        Log::write("LEVEL WINDOW: RESULT REPORT ACKNOWLEDGED");
        // Set before buyContinue runs below, because the sale carries this flag.
        statSaved = true;
        // The listener takes itself off after one event, so acknowledgements of later reports do
        // not set off a purchase here.
        if (root_ && root_->serverConnect) root_->serverConnect->removeEventListener(ackListener_);
        ackListener_ = 0;
        if (continueAsked_) {
            continueAsked_ = false;
            buyContinue();
        }
    });
}

void LevelWindow::updateFunds() {
    // Nothing is written on a win, or once levelWindowRemover has cleared `root_`.
    if (victory || !root_) return;
    if (auto funds = graphics->clip("fundsBlock"))
        writeText("fundsNumber", wholeNumber(root_->wallet.moneyCounter), funds);
}

void LevelWindow::writeText(const char* field, const std::string& text, const ClipPtr& clip) {
    // A null `clip` stands for the window's own graphics. A text field that is not found is passed
    // over, so callers need not check for it.
    const ClipPtr& owner = clip ? clip : graphics;
    if (auto t = owner ? owner->textField(field) : nullptr) t->setText(text);
}

void LevelWindow::writeLabel(const char* button, const std::string& key) {
    if (auto b = graphics->clip(button)) writeText("btnTxt", root_->texts.text(key), b);
}

// ---------------------------------------------------------------- buttons

void LevelWindow::wire(const char* name, void (LevelWindow::*action)(), bool click, double seconds) {
    // A press arms the button, leaving it disarms it, and a release acts only while it is armed,
    // so a release that began elsewhere does nothing. The action itself runs from springButton's
    // callback. `click` chooses whether the click sound plays.
    auto button = graphics->clip(name);
    if (!button) return;
    std::weak_ptr<int> alive = alive_;
    std::weak_ptr<DisplayObject> weak = button;
    // Shared by the three handlers, which outlive this call; each button has its own flag.
    auto armed = std::make_shared<bool>(false);
    const bool share = button == graphics->clip("fbShareButton");
    int press = button->addListener(PointerType::Press, [armed](PointerEvent&) { *armed = true; });
    // Moving onto the button's own label is no leaving; moving off it is.
    int leave = button->addListener(PointerType::Leave, [armed, weak](PointerEvent& e) {
        auto self = weak.lock();
        if (!self || !self->hitTestPoint(e.stage)) *armed = false;
    });
    int release = button->addListener(PointerType::Release, [this, alive, weak, armed, share, action, click, seconds](PointerEvent&) {
        // The token is tested before `root_`, which is read through `this`.
        if (!*armed || !alive.lock() || !root_) return;
        *armed = false;
        // Only the share button is held back while a post is under way; the others keep working.
        if (share && shareBusy_) return;
        if (click) soundManager_->clickSound(root_->sound.gameSound);
        springButton(root_->platform.tweens, weak.lock(), [this, alive, action] {
            // Another button's action may have closed the window meanwhile.
            if (alive.lock() && isOpen()) (this->*action)();
        }, 0.75, seconds);
    });
    // Each id is kept with its node, because levelWindowRemover needs both to take the listener
    // off.
    for (int id : {press, leave, release}) listeners_.push_back({button, id});
}

// False once `root_` is cleared, so a delayed action that asks here first does nothing after the
// window has closed.
bool LevelWindow::isOpen() const { return root_ && root_->windows.windowOpen(this); }

// The order matters: the acknowledgement listener can be removed only while `root_` is still set.
// Letting go of `alive_` and clearing `root_` come last and turn away callbacks that arrive later.
// The button actions use `root_` without a check, so they must not be called after this.
void LevelWindow::levelWindowRemover() {
    for (auto& [node, id] : listeners_) node->removeListener(id);
    listeners_.clear();
    if (root_ && ackListener_ && root_->serverConnect) root_->serverConnect->removeEventListener(ackListener_);
    ackListener_ = 0;
    continueAsked_ = false;
    alive_.reset();
    root_ = nullptr;
}

// A life is spent only above the free levels, and only while one is left.
void LevelWindow::spendLife() {
    UiContext& root = *root_;
    if (levelNumber > kFreeLevels && root.lives.heart > 0) root.lives.heart -= 1;
}

// A life must be left even on a free level, but none is spent here; restart and menu do the
// spending.
void LevelWindow::nextLevel() {
    UiContext& root = *root_;
    if (root.lives.heart <= 0) {
        root.windows.addSmallWindow("life");
        return;
    }
    double next = levelNumber + 1;
    Log::write("LEVEL WINDOW: NEXT " + (levelNumber < kLastLevel ? "LEVEL " + wholeNumber(next) : "MAP"));
    if (levelNumber < kLastLevel) {
        // `next` and `root` are locals, so they stay usable while the level is changed; the method
        // returns straight after addLevel, without touching the window again.
        root.windows.removeLevel();
        root.windows.addLevel(next, "start");  // closes this window
        return;
    }
    root.windows.openMapFromLevel(0, kLastLevel);
}

void LevelWindow::restart() {
    UiContext& root = *root_;
    // Tested before spendLife: a player with 1 life may restart and goes down to 0, and the next
    // restart is then refused, also on a free level.
    if (root.lives.heart <= 0) {
        root.windows.addSmallWindow("life");
        return;
    }
    spendLife();
    Log::write("LEVEL WINDOW: RESTART, LIVES " + std::to_string(root.lives.heart));
    root.windows.addFader();
    if (Level* running = root.windows.runningLevel()) running->restartLevel();  // closes this window
    // With no level running, nothing has closed the window yet, so it is closed here.
    if (isOpen()) root.windows.removeLevelWindow();
}

void LevelWindow::menu() {
    UiContext& root = *root_;
    // Leaving after a win is free; after a lost run above the free levels it takes a life, say
    // from 3 to 2, and at 0 it takes none.
    if (!victory) spendLife();
    Log::write("LEVEL WINDOW: MENU, LIVES " + std::to_string(root.lives.heart));
    root.windows.openMapFromLevel(0, levelNumber);
}

// ---------------------------------------------------------------- thirty more seconds

// Logged in but the report not yet acknowledged: the purchase waits for the
// acknowledgement instead of calling the connection lost.
void LevelWindow::continueRun() {
    // A press has three outcomes: it is dropped while a purchase for this window waits, remembered
    // while the report is unacknowledged, or turned into a purchase at once. A logged-out player
    // goes straight to buyContinue, where `statSaved` may still be false.
    if (root_->starPurchases && root_->starPurchases->waiting(this)) return;
    if (ServerSession::login && !statSaved) {
        // Repeated presses during the wait are logged once and still lead to a single purchase.
        if (!continueAsked_) Log::write("LEVEL WINDOW: CONTINUE WAITS FOR THE RESULT REPORT");
        continueAsked_ = true;
        return;
    }
    buyContinue();
}

void LevelWindow::buyContinue() {
    UiContext& root = *root_;
    if (!root.starPurchases) return;
    StarPurchases::Sale sale{kContinuePrice, 0, static_cast<int>(levelNumber), statSaved};
    std::weak_ptr<int> alive = alive_;
    StarPurchases::Buyer buyer{alive_, [this, alive] {
                                   if (alive.lock() && isOpen()) continued();
                               },
                               nullptr};
    // The result only decides the log line; the run goes on from the buyer's callback, and only if
    // the window is still open by then.
    if (root.starPurchases->buy(this, sale, std::move(buyer))) Log::write("LEVEL WINDOW: CONTINUE BOUGHT");
}

void LevelWindow::continued() {
    UiContext& root = *root_;
    Log::write("LEVEL WINDOW: CONTINUE, BALANCE " + wholeNumber(root.wallet.moneyCounter));
    updateFunds();
    if (Level* running = root.windows.runningLevel()) {
        running->updateButtons();
        running->playAgain();
    }
    // Comes last, after the funds are redrawn and the level is playing again, because closing the
    // window clears `root_`.
    root.windows.removeLevelWindow();
}

// ---------------------------------------------------------------- score count-up, stars and record

void LevelWindow::update() {
    if (!root_) return;
    if (!victory) {
        showContinueWaiting();
        return;
    }
    // countStep sets the counter equal to the score at the end, so this test then fails and the
    // stars and the badge come only once.
    if (!windowOnStage || !(scoreCounter < score)) return;
    countStep();
}

// "+ 30 sec" is dimmed while its press waits for the acknowledgement or the server's answer.
void LevelWindow::showContinueWaiting() {
    auto play = graphics->clip("playButton");
    if (!play) return;
    bool waiting = continueAsked_ || (root_->starPurchases && root_->starPurchases->waiting(this));
    // Worked out afresh on each update, so the button brightens by itself when the wait ends.
    play->alpha = waiting ? 0.6 : 1;
}

// Scores above 1200 take about 60 steps whatever their size: 6000 goes up by 100 a step. Smaller
// ones go up by 20, so 300 takes 15 steps.
void LevelWindow::countStep() {
    scoreCounter += score > 1200 ? std::floor(score / 60) : 20;
    bool reached = scoreCounter >= score;
    // The last step can overshoot: 1010 is passed at 1020 and cut back, so the final figure is
    // exact.
    if (reached) scoreCounter = score;
    if (scoreCounter >= 0) writeText("scoreTxt", wholeNumber(scoreCounter));
    if (reached) showStarsAndRecord();
}

void LevelWindow::showStarsAndRecord() {
    UiContext& root = *root_;
    // One star falls for each star won. With 2, the loop stops at the third place, and stars fall
    // 140 left of the centre at once and on the centre after a delay of 0.5.
    for (int i = 0; i < 3; ++i) {
        if (levelStars < i + 1) break;
        const StarPlace& p = kStarPlaces[i];
        root.windows.starFall(root.screen.levelX + p.x, root.screen.levelY + p.y, p.angle, p.delay);
    }
    if (newRecord) showRecordBadge();
}

void LevelWindow::showRecordBadge() {
    UiContext& root = *root_;
    recordBadge_ = root.platform.art->create("NewRecordMC");
    recordBadge_->name = "newRecord";
    recordBadge_->x = 230;
    recordBadge_->y = 0;
    recordBadge_->scaleX = recordBadge_->scaleY = 0.75;
    recordBadge_->visible = false;
    recordBadge_->mouseEnabled = recordBadge_->mouseChildren = false;
    writeText("recordTxt", root.texts.text("newRecord"), recordBadge_);
    graphics->addChild(recordBadge_);
    // Adding the menu button again puts it on top of the badge just added, so the badge does not
    // cover it.
    if (auto menuButton = graphics->clip("menuButton")) graphics->addChild(menuButton);

    std::weak_ptr<DisplayObject> badge = recordBadge_;
    TweenOptions grow;
    // The badge waits for the stars: with 3 the delay is 1.5, which is 0.5 after the third star's
    // own delay of 1.
    grow.delay = 0.5 * levelStars;
    grow.ease = Ease::ElasticOut;
    // The badge stays hidden through the delay; otherwise it would stand there at 0.75 of its size
    // before it grows.
    grow.onStart = [badge] {
        if (auto b = badge.lock()) b->visible = true;
    };
    root.platform.tweens.to(recordBadge_, 0.25, {{TweenProp::ScaleX, 1}, {TweenProp::ScaleY, 1}}, grow);
    wireShare();
}

// ---------------------------------------------------------------- the record post

// Logged in to the social network the button posts; otherwise it logs in first.
void LevelWindow::wireShare() {
    auto share = graphics->clip("fbShareButton");
    if (!share) return;
    share->visible = true;
    // The choice is made once, when the button appears, and a null connection counts as logged
    // out. Of the two handlers, only the login one plays the click sound.
    bool loggedIn = root_->facebookConnect && root_->facebookConnect->authenticated();
    shareLogsIn_ = !loggedIn;
    if (loggedIn)
        wire("fbShareButton", &LevelWindow::shareEvent, false);
    else
        wire("fbShareButton", &LevelWindow::fbButtonEvent, true);
}

void LevelWindow::shareEvent() {
    // Posting from here needs the game server's login as well as the social network's.
    if (!ServerSession::login) {
        root_->windows.addSmallWindow("internet");
        return;
    }
    postRecord();
}

// The root's social login tests the gate, logs in and switches the identity to the
// profile's; this window only posts once the login is through.
void LevelWindow::fbButtonEvent() {
    std::weak_ptr<int> alive = alive_;
    root_->socialHost.socialLogin(LoginPlace::ResultWindow, [this, alive] {
        if (alive.lock() && root_) postRecord();
    });
}

// The button takes no more presses; it turns to "shared" only once the post has succeeded.
void LevelWindow::postRecord() {
    // Without a connection the method returns before `shareBusy_` is set, so the button still
    // takes presses.
    if (!root_->facebookConnect) return;
    // Set before the request goes out, so a second press is dropped in wire's release handler and
    // the record is not posted twice.
    shareBusy_ = true;
    std::weak_ptr<int> alive = alive_;
    root_->facebookConnect->postRecord(static_cast<int>(levelNumber), wholeNumber(score), [this, alive] {
        if (alive.lock()) sharedRecord();
    });
}

void LevelWindow::sharedRecord() {
    Log::write("RECORD SHARED");
    if (auto share = graphics->clip("fbShareButton")) {
        share->gotoAndStop(2);
        writeText("btnTxt", root_->texts.text("recordShared"), share);
    }
}

}  // namespace kolvaro
