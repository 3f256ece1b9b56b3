#pragma once

#include <memory>

namespace kolvaro {

class RatePage;
class SoundManager;
class FriendPictures;
class SocialPrompt;
class ServerConnect;
class FacebookConnect;
class DeviceData;
class AdService;
class OfferWall;
class StarPurchases;

// The services the root makes and keeps for the whole run, each empty where the game runs
// without it (tests swap some).
struct RootServices {
    RootServices();
    ~RootServices();

    std::unique_ptr<RatePage> ratePage;
    std::unique_ptr<SoundManager> soundManager;
    // People's pictures, fetched once per run: friendPictures->show(id, photoBox, w, h[, screen's alive token]).
    std::unique_ptr<FriendPictures> friendPictures;
    // The desktop social network's questions to the player.
    std::unique_ptr<SocialPrompt> socialPrompt;
    std::unique_ptr<ServerConnect> serverConnect;
    std::unique_ptr<FacebookConnect> facebookConnect;
    std::unique_ptr<DeviceData> deviceData;
    AdService* adService = nullptr;  // interstitial adverts; null where the device has none
    OfferWall* offerWall = nullptr;
    // Spending sheriff stars: the one queue of purchases waiting for the server.
    std::unique_ptr<StarPurchases> starPurchases;
};

}  // namespace kolvaro
