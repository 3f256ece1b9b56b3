#pragma once

#include <memory>
#include <string>

#include "platform/Adverts.h"
#include "platform/AppEvents.h"
#include "platform/ArtLibrary.h"
#include "platform/Clock.h"
#include "platform/DeviceId.h"
#include "platform/Device.h"
#include "platform/EventQueue.h"
#include "platform/Notifications.h"
#include "platform/PictureService.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/Settings.h"
#include "platform/SocialBridge.h"
#include "platform/Socket.h"
#include "platform/Store.h"
#include "platform/Sound.h"
#include "platform/Stage.h"
#include "platform/Storage.h"
#include "platform/Tweener.h"
#include "platform/UrlOpener.h"

namespace kolvaro {

// Every service the game gets from the device, in one place. The desktop
// program fills it with real services; tests fill it with doubles.
struct Platform {
    std::string assetDir;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Random> random;
    EventQueue events;
    AppEvents app;
    Tweener tweens;
    Device device;
    Settings settings;
    std::unique_ptr<SoundService> sound;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<ArtLibrary> art;
    // The root lives on the stage, so what it uses to its end is declared ahead of it.
    std::unique_ptr<Socket> socket;       // the game server's connection
    std::unique_ptr<StoreService> store;  // in-app purchases
    std::unique_ptr<SocialBridge> social;  // null: no social network on this device
    std::unique_ptr<PictureService> pictures;  // people's pictures; polled once per frame
    std::unique_ptr<AdService> adverts;   // interstitial adverts
    std::unique_ptr<OfferWall> offerWall;
    std::shared_ptr<Stage> stage;
    std::unique_ptr<DeviceIdService> deviceId;
    std::unique_ptr<NotificationService> notifications;  // null: the device has none
    std::unique_ptr<UrlOpener> urlOpener;                // web and store pages

    // Reads a file shipped with the app (relative to the asset folder), through the
    // event queue: `done` runs between frames with the text, or with ok = false.
    void loadAsset(const std::string& relativePath, std::function<void(bool ok, std::string text)> done);

    // A headless platform for tests: manual clock, scripted or seeded random,
    // recorded sound, in-memory storage, software renderer of the given size,
    // a scripted socket, a scripted store and recording adverts and offer wall.
    // Defined in the test-support library (tests/support), which only tests,
    // tools and benchmarks link: the shipping program cannot call it.
    static std::unique_ptr<Platform> forTests(int width = 960, int height = 640, double artScale = 1.0);
};

// The asset folder: KOLVARO_ASSETS, else the one beside the build's sources.
std::string defaultAssetDir();

}  // namespace kolvaro
