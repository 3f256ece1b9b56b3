/*
 * Builds the no-lives window and hands its choices to the root's window host. Buy and Ask each
 * drop their own listener at the press, and the action then opens the next window and removes this
 * one. The time comes in from outside as seconds left, through the constructor first and
 * timerUpdate() after that.
 */
#include "ui/HeartsWindow.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/TextField.h"
#include "ui/UiContext.h"

namespace kolvaro {

namespace {
std::string twoDigits(double n) {
    std::string s = std::to_string(static_cast<long long>(n));
    return n < 10 ? "0" + s : s;
}
}  // namespace

HeartsWindow::HeartsWindow(UiContext& parent) : MenuWindow(parent, "HeartsWindowMC", "heartsWindow") {
    label("timeTxt", "timeTxt");
    buttonLabel("buyButton", "buyButton");
    buttonLabel("askFriendsButton", "askButton");
    if (auto buy = graphics->clip("buyButton")) buy->gotoAndStop(1);
    // Buy and Ask stop taking presses at their press; the window then goes on to its next one.
    buyId_ = wire("buyButton", {.atPress = [this] { return unwire("buyButton", buyId_), true; },
                                .action = [this] { openNext(&WindowHost::addHeartsWindowSmall); }});
    askId_ = wire("askFriendsButton", {.atPress = [this] { return unwire("askFriendsButton", askId_), true; },
                                       .action = [this] { openNext(&WindowHost::addFbInviteWindow); }});
    wire("closeButton", {.click = false, .action = [this] {
                             Log::write("HEARTS WINDOW CLOSED");
                             root().windows.removeHeartsWindow();
                         }});
    // Fills the timer before the window is first seen; heartTime is a moment on the same clock as
    // now(), so the difference is the seconds left.
    timerUpdate(parent.lives.heartTime - static_cast<double>(parent.now()));
    Log::write("HEARTS WINDOW");
}

bool HeartsWindow::isOpen() const { return root().windows.windowOpen(this); }

// The next window opens first, so it keeps this window's backdrop.
void HeartsWindow::openNext(void (WindowHost::*opener)()) {
    // The root is fetched once, up front, because no member of this window may be read after the
    // removal.
    UiContext& r = root();
    (r.windows.*opener)();
    r.windows.removeHeartsWindow();
}

// 125.7 gives 2 minutes and 5 seconds, "02:05"; 6000 gives "100:00", as the padding does not cut.
// NaN and infinity become 0 before the integer cast.
std::string HeartsWindow::countdown(double seconds) {
    double t = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    double minutes = std::floor(t / 60);
    double rest = std::floor(t - 60 * minutes);
    return twoDigits(minutes) + ":" + twoDigits(rest);
}

void HeartsWindow::timerUpdate(double seconds) {
    if (auto field = graphics->textField("timerTxt")) field->setText(countdown(seconds));
}

}  // namespace kolvaro
