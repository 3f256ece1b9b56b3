#pragma once

#include <set>
#include <string>

namespace kolvaro {

// The interstitial-advertising service: full-screen adverts cached ahead and shown
// at named locations. Nothing comes back to the game; a failed start is not noticed.
class AdService {
public:
    virtual ~AdService() = default;
    // The system the service runs on; it is started with that system's app id and signature.
    virtual bool isAndroid() const = 0;
    virtual bool isIOS() const = 0;
    virtual void start(const std::string& appId, const std::string& signature) = 0;
    virtual void cacheInterstitial(const std::string& location) = 0;
    // Shows the advert cached at the location; with none cached nothing is shown.
    virtual void showInterstitial(const std::string& location) = 0;
    virtual bool hasInterstitial(const std::string& location) const = 0;
};

// The offer wall: only its connection is used.
class OfferWall {
public:
    virtual ~OfferWall() = default;
    virtual void connect(const std::string& key) = 0;
};

// Desktop: no adverts are fetched or drawn; what the game asks is logged. An advert
// counts as cached from its cache request until it is shown.
class DesktopAdService : public AdService {
public:
    // os: "android", "ios" or "desktop" (which plays the part of an Android device).
    explicit DesktopAdService(std::string os) : os_(std::move(os)) {}
    bool isAndroid() const override { return os_ != "ios"; }
    bool isIOS() const override { return os_ == "ios"; }
    void start(const std::string& appId, const std::string& signature) override;
    void cacheInterstitial(const std::string& location) override;
    void showInterstitial(const std::string& location) override;
    bool hasInterstitial(const std::string& location) const override { return cached_.count(location) > 0; }

private:
    std::string os_;
    std::set<std::string> cached_;
};

// Desktop: the connection is logged, its key shortened.
class DesktopOfferWall : public OfferWall {
public:
    void connect(const std::string& key) override;
};

}  // namespace kolvaro
