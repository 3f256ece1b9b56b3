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

// The scale art is rasterised at for a screen of `width` x `height` pixels: 1 up to a
// canvas shown at 1.25, else the canvas scale rounded up to a quarter, at most 2. A
// quarter keeps the level's cells and half cells on whole art pixels, so the pictures
// composed from them show no seam, and art a little finer than the screen costs far
// less memory than art at 2 (1.75 at 2400 x 1080 holds 0.77 of its pixels).
double artScaleFor(int width, int height);

// The device language as "ll_CC" (or "ll"), from SDL's preferred locales or LANG.
std::string deviceLanguage();

}  // namespace kolvaro
