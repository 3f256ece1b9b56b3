#include "platform/Platform.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/ScriptedSocket.h"
#include "platform/ScriptedStore.h"

namespace kolvaro {

std::string defaultAssetDir() {
    if (const char* env = std::getenv("KOLVARO_ASSETS"); env && *env) return env;
#ifdef KOLVARO_ASSET_DIR
    return KOLVARO_ASSET_DIR;
#else
    return "assets";
#endif
}

void Platform::loadAsset(const std::string& relativePath, std::function<void(bool ok, std::string text)> done) {
    bool safe = relativePath.find("..") == std::string::npos && !relativePath.empty() && relativePath[0] != '/';
    std::string text;
    bool ok = false;
    if (safe) {
        std::ifstream in(assetDir + "/" + relativePath, std::ios::binary);
        if (in) {
            std::ostringstream s;
            s << in.rdbuf();
            text = s.str();
            ok = true;
        }
    }
    events.post([done = std::move(done), ok, text = std::move(text)]() mutable { done(ok, std::move(text)); });
}

std::unique_ptr<Platform> Platform::forTests(int width, int height, double artScale) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_InitSubSystem(SDL_INIT_VIDEO);
    auto p = std::make_unique<Platform>();
    p->assetDir = defaultAssetDir();
    p->clock = std::make_unique<ManualClock>();
    p->random = std::make_unique<SeededRandom>(1);
    p->sound = std::make_unique<RecordingSound>();
    p->storage = std::make_unique<MemoryStorage>();
    p->renderer = Renderer::createHeadless(width, height, artScale);
    p->art = std::make_unique<ArtLibrary>(p->assetDir + "/art", artScale);
    p->stage = std::make_shared<Stage>(width, height);
    p->device.screenWidth = width;
    p->device.screenHeight = height;
    p->settings = Settings::fromJson(nlohmann::json::object());
    p->deviceId = std::make_unique<ScriptedDeviceId>(p->events, "0123456789abcdef0123456789abcdef");
    p->notifications = std::make_unique<RecordingNotifications>();
    p->socket = std::make_unique<ScriptedSocket>(p->events);
    p->store = std::make_unique<ScriptedStore>(p->events);
    return p;
}

}  // namespace kolvaro
