#include "shell/RatePage.h"

#include "platform/Log.h"
#include "platform/Settings.h"

namespace kolvaro {

RatePage::RatePage(const Settings& settings) : packageId_(settings.text("androidPackageId")) {
    Log::write("RatePage");
}

void RatePage::openRatePage() { Log::write("RATE PAGE: " + packageId_); }

}  // namespace kolvaro
