/*
 * Assembles the Platform the game runs on, choosing the clock, URL opener and renderer by whether
 * a window was passed. Order matters: the settings need the asset folder, and storage must exist
 * before the device id, notifications, simulator and store that are handed it. The screen size in
 * pixels fixes the art scale, which the renderer and the art library share.
 */
#include "app/PlatformSetup.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/LocalStore.h"
#include "platform/Log.h"
#include "platform/SocialSimulator.h"

namespace kolvaro {

std::string deviceLanguage() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string code;
        if (locales[0].language) {
            code = locales[0].language;
            // The country may be missing: "ru" with "RU" gives "ru_RU", while "ru" alone stays
            // "ru".
            if (locales[0].country) code += std::string("_") + locales[0].country;
        }
        SDL_free(locales);
        if (!code.empty()) return code;
    }
    const char* lang = std::getenv("LANG");
    std::string code = lang ? lang : "";
    // Drops the encoding, so "ru_RU.UTF-8" becomes "ru_RU"; without a dot, find returns npos and
    // the whole string is kept.
    code = code.substr(0, code.find('.'));
    return code.empty() || code == "C" || code == "POSIX" ? "en_US" : code;
}

double artScaleFor(int width, int height) {
    const double canvasScale = std::min(width / Stage::kCanvasWidth, height / Stage::kCanvasHeight);
    // A canvas scale of 1.6 gives ceil(6.4) / 4 = 1.75, and 2.3 would give 2.5 but is held at 2.
    return canvasScale <= 1.25 ? 1.0 : std::min(2.0, std::ceil(canvasScale * 4) / 4);
}

std::unique_ptr<Platform> makePlatform(const Options& options, SDL_Window* window, std::string* error) {
    auto p = std::make_unique<Platform>();
    p->assetDir = defaultAssetDir();
    p->settings = Settings::loadDefault(p->assetDir);

    bool headless = window == nullptr;
    int width = options.width, height = options.height;
    // The window's real pixel size replaces the requested one, as the two can differ on
    // high-density displays.
    if (window) SDL_GetWindowSizeInPixels(window, &width, &height);

    if (headless) p->clock = std::make_unique<ManualClock>(SystemClock().wallMs(), 0);
    else p->clock = std::make_unique<SystemClock>();

    // Tests the flag rather than the value, so that 0 can be asked for as a seed.
    uint64_t seed = options.seedGiven
                        ? options.seed
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    p->random = std::make_unique<SeededRandom>(seed);

    std::string dataDir = options.dataDir;
    if (dataDir.empty()) {
        char* pref = SDL_GetPrefPath("kolvaro", "kolvaro");
        // Without a preferences path the data goes to a folder relative to the working directory.
        // The path is copied here, before SDL's string is freed.
        dataDir = pref ? pref : ".kolvaro";
        if (pref) SDL_free(pref);
    }
    p->storage = std::make_unique<FileStorage>(dataDir, p->app);
    p->deviceId = std::make_unique<StoredDeviceId>(*p->storage, p->events);
    p->notifications = std::make_unique<FileNotifications>(*p->storage);
    p->sound = std::make_unique<MixerSound>(p->assetDir + "/sounds");
    p->socket = makeAsioSocket(p->events);
    p->urlOpener = headless ? makeLoggingUrlOpener() : makeSystemUrlOpener();
    // The social network is the simulator when the data folder holds a profile file.
    auto simulator = SocialSimulator::fromStorage(p->events, *p->storage);
    if (simulator) {
        // Must come before the move below, which empties `simulator`. The simulator object itself
        // stays where it is, so the reference passed here remains good.
        p->pictures = makeSimulatedPictures(p->events, *p->storage, *simulator,
                                            p->settings.graphHost(),
                                            makeNetworkPictures(p->events));
        p->social = std::move(simulator);
    } else {
        p->pictures = makeNetworkPictures(p->events);
    }
    p->store = std::make_unique<LocalStore>(p->settings.table("storePrices"), *p->storage, p->events, *p->clock);
    p->adverts = std::make_unique<DesktopAdService>("desktop");
    p->offerWall = std::make_unique<DesktopOfferWall>();

    const double artScale = artScaleFor(width, height);
    p->renderer = headless ? Renderer::createHeadless(width, height, artScale)
                           : Renderer::createForWindow(window, artScale, error);
    // Returning here destroys `p` with the services made so far, so the caller has nothing to
    // clean up.
    if (!p->renderer) return nullptr;
    p->art = std::make_unique<ArtLibrary>(p->assetDir + "/art", artScale);
    p->stage = std::make_shared<Stage>(width, height);

    p->device.screenWidth = width;
    p->device.screenHeight = height;
    p->device.language = options.language.empty() ? deviceLanguage() : options.language;
    p->device.os = "desktop";
    return p;
}

}  // namespace kolvaro
