/*
 * Builds the address of the game's review page from the store ids in the settings and hands it to
 * the opener. The ids are copied once at construction but checked each time an address is built,
 * and an id that fails the check ends the call with a log line.
 */
#include "shell/RatePage.h"

#include <algorithm>
#include <cctype>

#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/UrlOpener.h"
#include "shell/Main.h"

namespace kolvaro {

namespace {

// The ids go into an address as they stand, so they may hold only their own characters.
bool onlyOf(const std::string& text, bool (*allowed)(unsigned char)) {
    // An empty text fails, so a missing setting counts as invalid. The call converts each char to
    // unsigned char, because the cctype tests are undefined for negative values.
    return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) { return allowed(c); });
}
bool packageChar(unsigned char c) { return std::isalnum(c) || c == '.' || c == '_'; }
bool digit(unsigned char c) { return std::isdigit(c); }
bool hostChar(unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; }

}  // namespace

RatePage::RatePage(const Settings& settings, UrlOpener* opener)
    : packageId_(settings.text("androidPackageId")),
      appStoreId_(settings.text("appStoreId")),
      appStoreHost_(settings.text("appStoreHost", "itunes.apple.com")),
      opener_(opener) {
    Log::write("RatePage");
}

// For example, an appStoreId of "12a" fails the digit test and gives "".
std::string RatePage::reviewUrl(const std::string& platform) const {
    if (platform == "ANDROID")
        return onlyOf(packageId_, packageChar) ? "market://details?id=" + packageId_ + "&reviewId=0" : "";
    if (!onlyOf(appStoreId_, digit) || !onlyOf(appStoreHost_, hostChar)) return "";
    return "https://" + appStoreHost_ +
           "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?onlyLatestVersion=false&type=Purple+Software&id=" +
           appStoreId_;
}

void RatePage::openRatePage() {
    // The platform is read at each call, not kept from construction.
    std::string url = reviewUrl(ServiceSettings::platform);
    if (url.empty()) {
        Log::write("RATE PAGE: no valid store id in the settings for " + ServiceSettings::platform);
        return;
    }
    Log::write("RATE PAGE: " + url);
    if (opener_) opener_->open(url);
}

}  // namespace kolvaro
