/*
 * Writes advert and offer-wall requests to the log, with a set of location names linking each
 * cache request to a later show.
 */
#include "platform/Adverts.h"

#include "platform/Log.h"

namespace kolvaro {

void DesktopAdService::start(const std::string& appId, const std::string& signature) {
    Log::write("ADS START: " + Log::redact(appId) + " " + Log::redact(signature));
}

void DesktopAdService::cacheInterstitial(const std::string& location) {
    cached_.insert(location);
    Log::write("INTERSTITIAL CACHED: " + location);
}

void DesktopAdService::showInterstitial(const std::string& location) {
    // The erase both tests for the advert and uses it up; caching "menu" twice still allows one
    // show, as the set holds it once.
    if (cached_.erase(location) == 0) {
        Log::write("INTERSTITIAL NONE CACHED: " + location);
        return;
    }
    Log::write("INTERSTITIAL SHOWN: " + location);
}

void DesktopOfferWall::connect(const std::string& key) { Log::write("OFFER WALL CONNECT: " + Log::redact(key)); }

}  // namespace kolvaro
