#pragma once

#include <memory>

#include "app/Options.h"
#include "platform/Platform.h"

struct SDL_Window;

namespace kolvaro {

// Builds the platform of the desktop program (window given) or of the
// headless runner (no window: virtual clock, software renderer in memory).
// Null, with the reason in `error`, when the window gives no renderer.
std::unique_ptr<Platform> makePlatform(const Options& options, SDL_Window* window, std::string* error = nullptr);

// The device language as "ll_CC" (or "ll"), from SDL's preferred locales or LANG.
std::string deviceLanguage();

}  // namespace kolvaro
