#include "ui/RateWindow.h"

#include "platform/Log.h"
#include "shell/Main.h"
#include "shell/RatePage.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/LevelMenu.h"

namespace kolvaro {

RateWindow::RateWindow(Main& parent) : MenuWindow(parent, "RateWindowMC", "rateWindow") {
    label("enjoyingTxt", "enjoyingTxt");
    label("supportTxt", "supportTxt");
    buttonLabel("rateButton", "rateButton");
    buttonLabel("closeButton", "laterButton");
    wire("rateButton", {.click = false, .action = [this] { rate(); }});
    wire("closeButton", {.click = false, .action = [this] { later(); }});
    Log::write("RATE WINDOW");
}

bool RateWindow::isOpen() const { return root().rateWindow.get() == this; }

void RateWindow::rate() {
    Main& r = root();
    Log::write("RATE WINDOW: RATE");
    r.frame.pause = false;
    r.ratePrompt.alreadyRated = true;
    if (r.levelMenu) r.levelMenu->updateRateButton(true);
    if (r.ratePage) r.ratePage->openRatePage();
    r.removeRateWindow();
}

void RateWindow::later() {
    Main& r = root();
    Log::write("RATE WINDOW: LATER");
    r.frame.pause = false;
    r.removeRateWindow();
    if (r.levelMenu) r.levelMenu->updateRateButton(false);
}

}  // namespace kolvaro
