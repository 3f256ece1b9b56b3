#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <iostream>

#include "app/DesktopApp.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = kolvaro::parseOptions(argc, argv, &error);
    if (!options) {
        if (!error.empty()) std::cerr << "kolvaro: " << error << "\n";
        std::cerr << kolvaro::usage();
        return error.empty() ? 0 : 2;
    }
    if (options->headless) {
        // No window, no sound card: SDL's dummy drivers.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        // Sound is optional: try again without it.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::cerr << "kolvaro: cannot start SDL: " << SDL_GetError() << "\n";
            return 1;
        }
    }
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    int rc = options->headless ? kolvaro::runHeadless(*options) : kolvaro::runDesktop(*options);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return rc;
}
