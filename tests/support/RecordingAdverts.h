#pragma once

#include <string>
#include <vector>

#include "platform/Adverts.h"

namespace kolvaro {

// Test double: reports the system it is told and records every call as
// "start ID SIGNATURE", "cache LOCATION" or "show LOCATION", in order.
class RecordingAdService : public AdService {
public:
    bool android = true;
    bool ios = false;
    std::vector<std::string> calls;

    bool isAndroid() const override { return android; }
    bool isIOS() const override { return ios; }
    void start(const std::string& appId, const std::string& signature) override {
        calls.push_back("start " + appId + " " + signature);
    }
    void cacheInterstitial(const std::string& location) override { calls.push_back("cache " + location); }
    void showInterstitial(const std::string& location) override { calls.push_back("show " + location); }
    bool hasInterstitial(const std::string&) const override { return false; }
};

// Test double: the keys it was connected with, in order.
class RecordingOfferWall : public OfferWall {
public:
    std::vector<std::string> keys;
    void connect(const std::string& key) override { keys.push_back(key); }
};

}  // namespace kolvaro
