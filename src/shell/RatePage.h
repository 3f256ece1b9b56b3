#pragma once

#include <string>

namespace kolvaro {

class Settings;
class UrlOpener;

// Opens the game's review page in the store of the platform the game runs as
// (the root's platform value): the store app's link on Android, the App Store's
// review page over https elsewhere. The ids and the App Store's host are settings.
class RatePage {
public:
    RatePage(const Settings& settings, UrlOpener* opener);
    void openRatePage();
    // The address for a platform value; "" when the setting it needs is not a valid id.
    std::string reviewUrl(const std::string& platform) const;

private:
    std::string packageId_, appStoreId_, appStoreHost_;
    UrlOpener* opener_;
};

}  // namespace kolvaro
