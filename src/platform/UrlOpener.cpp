/*
 * Provides two URL openers behind one interface: one logs the address and passes it to SDL, the
 * other only logs it.
 */
#include "platform/UrlOpener.h"

#include <SDL.h>

#include "platform/Log.h"

namespace kolvaro {

namespace {

class SystemUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override {
        Log::write("OPEN URL: " + url);
        // Nonzero means failure; open() returns nothing, so the log is the only place it shows.
        if (SDL_OpenURL(url.c_str()) != 0) Log::write(std::string("OPEN URL FAILED: ") + SDL_GetError());
    }
};

class LoggingUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override { Log::write("OPEN URL: " + url + " (not opened: headless)"); }
};

}  // namespace

std::unique_ptr<UrlOpener> makeSystemUrlOpener() { return std::make_unique<SystemUrlOpener>(); }
std::unique_ptr<UrlOpener> makeLoggingUrlOpener() { return std::make_unique<LoggingUrlOpener>(); }

}  // namespace kolvaro
