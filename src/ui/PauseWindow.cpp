/*
 * Builds the dialog over a running level and turns a press into resuming, restarting or leaving. A
 * press first unwires all three buttons, and the chosen action runs afterwards. Restarting and
 * leaving both charge lives.heart above the tutorial levels and send the abandoned run's counters
 * to the game server. Only a restart refused for lack of a life wires the buttons again, because
 * the window then stays in use.
 */
#include "ui/PauseWindow.h"

#include "level/Level.h"
#include "platform/Log.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/UiContext.h"

namespace kolvaro {

namespace {
constexpr double kSquash = 0.65;
// Above the tutorial levels a new attempt or leaving costs a life.
bool costsALife(double levelNumber) { return levelNumber > 4; }
}  // namespace

PauseWindow::PauseWindow(UiContext& parent, double number, double /*stars*/)
    : MenuWindow(parent, "PauseWindowMC", "pauseWindow"), levelNumber(number) {
    // Has to run before the goal text is built from scoreTarget; with no running level the target
    // stays 0.
    if (Level* running = parent.windows.runningLevel()) scoreTarget = running->scoreTarget;
    int level = static_cast<int>(levelNumber);
    // A level outside starsArray falls back to code 2: with 10 entries, level 9 reads the last one
    // and level 10 gets 2.
    int code = level >= 0 && level < static_cast<int>(parent.progress.starsArray.size())
                   ? parent.progress.starsArray[level]
                   : 2;
    GoalText goal = GoalText::of(parent.texts, level, code, scoreTarget);
    label("pausedTxt", "paused");
    if (auto field = graphics->textField("goalText_01")) field->setText(goal.first);
    if (auto field = graphics->textField("getTxt")) field->setText(goal.second);
    buttonLabel("resumeButton", "resumeButton");
    buttonLabel("restartButton", "restartButton");
    buttonLabel("exitButton", "exitButton");
    wireButtons();
}

bool PauseWindow::isOpen() const { return !removed_ && root().windows.windowOpen(this); }

void PauseWindow::wireButtons() {
    auto button = [this](std::function<void()> atPress, std::function<void()> action) {
        return Button{.on = PointerType::Release, .squash = kSquash, .atPress = [this, atPress] {
                          // Unwiring at the press, not in the action, keeps a second button from
                          // starting its own action in between.
                          unwireButtons();
                          if (atPress) atPress();
                          return true;
                      },
                      .action = std::move(action)};
    };
    resumeId_ = wire("resumeButton", button(nullptr, [this] {
                         Log::write("PAUSE: RESUME");
                         root().windows.resumePlay();
                     }));
    restartId_ = wire("restartButton", button(nullptr, [this] { restart(); }));
    // Map reports the run at the press, ahead of its spring-back.
    exitId_ = wire("exitButton", button([this] { reportAbandonedRun(); }, [this] { toMap(); }));
}

void PauseWindow::unwireButtons() {
    unwire("resumeButton", resumeId_);
    unwire("restartButton", restartId_);
    unwire("exitButton", exitId_);
}

void PauseWindow::reportAbandonedRun() {
    UiContext& r = root();
    Level* running = r.windows.runningLevel();
    // Without a running level the report still goes out, with 0 badges and 0 lives.
    int badges = running ? running->sheriffStarsGot : 0;
    int lives = running ? running->lifesGot : 0;
    r.gameServer.sendScore(levelNumber, 0, 0, badges, lives);
}

void PauseWindow::restart() {
    UiContext& r = root();
    if (r.lives.heart <= 0) {
        Log::write("PAUSE: RESTART WITHOUT A LIFE");
        // The press has unwired all three buttons, so without this the window would be left dead
        // behind the "life" dialog.
        wireButtons();
        r.windows.addSmallWindow("life");
        return;
    }
    Log::write("PAUSE: RESTART");
    if (costsALife(levelNumber)) --r.lives.heart;
    // Must precede the reset below, which zeroes the very counters the report reads.
    reportAbandonedRun();
    if (Level* running = r.windows.runningLevel()) {
        running->sheriffStarsGot = running->sheriffStarsSpent = running->lifesGot = 0;
        running->restartLevel();
    }
    r.windows.addFader();
    r.windows.removePauseWindow();
}

void PauseWindow::toMap() {
    UiContext& r = root();
    Log::write("PAUSE: MAP");
    // Leaving is allowed with no lives left, unlike a restart; the test keeps the count from going
    // to -1.
    if (costsALife(levelNumber) && r.lives.heart > 0) --r.lives.heart;
    r.windows.openMapFromLevel(0, levelNumber);
}

void PauseWindow::pauseWindowRemover() {
    unwireButtons();
    // From here isOpen() answers false without asking the root.
    removed_ = true;
}

}  // namespace kolvaro
