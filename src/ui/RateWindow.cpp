/*
 * Wires two buttons that both clear the pause flag, close the prompt and tell the level map, if
 * one is open, how its rate button should stand. Rating also sets the shared alreadyRated flag and
 * opens the rating page.
 */
#include "ui/RateWindow.h"

#include "platform/Log.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/LevelMenu.h"
#include "ui/UiContext.h"

namespace kolvaro {

RateWindow::RateWindow(UiContext& parent) : MenuWindow(parent, "RateWindowMC", "rateWindow") {
    label("enjoyingTxt", "enjoyingTxt");
    label("supportTxt", "supportTxt");
    buttonLabel("rateButton", "rateButton");
    buttonLabel("closeButton", "laterButton");
    wire("rateButton", {.click = false, .action = [this] { rate(); }});
    wire("closeButton", {.click = false, .action = [this] { later(); }});
    Log::write("RATE WINDOW");
}

bool RateWindow::isOpen() const { return root().windows.windowOpen(this); }

void RateWindow::rate() {
    UiContext& r = root();
    Log::write("RATE WINDOW: RATE");
    r.frame.pause = false;
    r.ratePrompt.alreadyRated = true;
    if (LevelMenu* map = r.windows.openLevelMenu()) map->updateRateButton(true);
    r.windows.openRatePage();
    r.windows.removeRateWindow();
}

void RateWindow::later() {
    UiContext& r = root();
    Log::write("RATE WINDOW: LATER");
    r.frame.pause = false;
    r.windows.removeRateWindow();
    // Uses the local r and not root(), so nothing is read from the window once it has been
    // removed.
    if (LevelMenu* map = r.windows.openLevelMenu()) map->updateRateButton(false);
}

}  // namespace kolvaro
