/*
 * Builds a whole platform for tests, with a hand-driven clock, a headless renderer and scripted or
 * recording services. The services that answer later share the platform's own event queue, so
 * running that one queue delivers the news of all of them.
 */
#include <SDL.h>

#include <memory>

#include "support/TestDoubles.h"

namespace kolvaro {

std::unique_ptr<Platform> Platform::forTests(int width, int height, double artScale) {
    // Tests may build many platforms in one process, so the video part is started only if it is
    // not yet running.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_InitSubSystem(SDL_INIT_VIDEO);
    auto p = std::make_unique<Platform>();
    p->assetDir = defaultAssetDir();
    p->clock = std::make_unique<ManualClock>();
    // The fixed seed makes each platform start with the same run of random numbers.
    p->random = std::make_unique<SeededRandom>(1);
    p->sound = std::make_unique<RecordingSound>();
    p->storage = std::make_unique<MemoryStorage>();
    p->renderer = Renderer::createHeadless(width, height, artScale);
    // Reads the asset directory set above, so that line has to come first.
    p->art = std::make_unique<ArtLibrary>(p->assetDir + "/art", artScale);
    p->stage = std::make_shared<Stage>(width, height);
    p->device.screenWidth = width;
    p->device.screenHeight = height;
    p->settings = Settings::fromJson(nlohmann::json::object());
    p->deviceId = std::make_unique<ScriptedDeviceId>(p->events, "0123456789abcdef0123456789abcdef");
    p->notifications = std::make_unique<RecordingNotifications>();
    p->socket = std::make_unique<ScriptedSocket>(p->events);
    p->store = std::make_unique<ScriptedStore>(p->events);
    p->social = std::make_unique<ScriptedSocialBridge>(p->events);
    p->pictures = std::make_unique<ScriptedPictures>(p->events);
    p->adverts = std::make_unique<RecordingAdService>();
    p->offerWall = std::make_unique<RecordingOfferWall>();
    p->urlOpener = std::make_unique<RecordingUrlOpener>();
    return p;
}

}  // namespace kolvaro
