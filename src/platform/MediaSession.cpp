/*
 * Brings up SDL and its image and font libraries in start and takes them down in reverse order
 * when the session object is destroyed.
 */
#include "platform/MediaSession.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/FontLibrary.h"

namespace kolvaro {

std::unique_ptr<MediaSession> MediaSession::start(Drivers drivers, std::string* error) {
    if (drivers == Drivers::Dummy) {
        // SDL reads these variables while it initialises, so they must be set before SDL_Init; the
        // 1 replaces a value already there.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0 &&
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {  // sound is optional: try without it
        if (error) *error = std::string("cannot start SDL: ") + SDL_GetError();
        return nullptr;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    TTF_Init();
    return std::unique_ptr<MediaSession>(new MediaSession);
}

MediaSession::~MediaSession() {
    FontLibrary::instance().clear();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

}  // namespace kolvaro
