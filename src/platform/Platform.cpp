/*
 * Finds the asset folder and reads files from it. loadAsset reads at once on the calling thread
 * and defers just the callback, through the event queue.
 */
#include "platform/Platform.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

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
    // Posted for a refused path or a failed open as well, with ok = false and empty text, so a
    // caller waiting for `done` is still answered.
    events.post([done = std::move(done), ok, text = std::move(text)]() mutable { done(ok, std::move(text)); });
}

}  // namespace kolvaro
