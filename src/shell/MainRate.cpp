// When the rate prompt comes by itself.
#include "shell/Main.h"

namespace kolvaro {

namespace {
constexpr int64_t kDaySeconds = 86400;
}

bool Main::rateWindowDue() const {
    return !alreadyRated && rateApp && showRateButton && !showRateWindow && levelWin;
}

bool Main::offerRateWindow() {
    if (!rateWindowDue()) return false;
    addRateWindow();
    showRateWindow = true;
    // Clearing rateApp and restamping rateTime work together: a checkRateDay one minute later
    // compares 60 with 86400 and leaves rateApp false, so no new prompt is due.
    rateApp = false;
    rateTime = now();
    return true;
}

void Main::checkRateDay() { rateApp = !alreadyRated && now() - rateTime > kDaySeconds; }

}  // namespace kolvaro
