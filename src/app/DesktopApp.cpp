#include "app/DesktopApp.h"

#include <SDL.h>

#include <iostream>

#include "app/PlatformSetup.h"
#include "app/Runtime.h"
#include "platform/Log.h"

namespace kolvaro {

int runDesktop(const Options& options) {
    SDL_Window* window = SDL_CreateWindow("Kolvaro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                          options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::cerr << "cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    int exitCode = 0;
    {
        auto platform = makePlatform(options, window);
        platform->device.onFullScreen = [window](bool on) {
            SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        };
        Runtime runtime(*platform);
        runtime.start();
        if (options.level > 0) runtime.openLevelWhenReady(options.level);

        // Window coordinates -> renderer output pixels (they differ on high-density screens).
        auto toPixels = [&](int x, int y) {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window, &ww, &wh);
            return Point{x * double(platform->renderer->outputWidth()) / ww,
                         y * double(platform->renderer->outputHeight()) / wh};
        };
        bool inBackground = false;
        auto setBackground = [&](bool bg) {
            if (bg == inBackground) return;
            inBackground = bg;
            platform->app.dispatch(bg ? AppEvent::Background : AppEvent::Foreground);
        };

        Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        bool running = true;
        while (running && !platform->device.quitRequested()) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                switch (e.type) {
                    case SDL_QUIT:
                        running = false;
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                        if (e.button.button == SDL_BUTTON_LEFT)
                            platform->stage->pointer(PointerType::Press, toPixels(e.button.x, e.button.y));
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (e.button.button == SDL_BUTTON_LEFT)
                            platform->stage->pointer(PointerType::Release, toPixels(e.button.x, e.button.y));
                        break;
                    case SDL_MOUSEMOTION:
                        platform->stage->pointer(PointerType::Move, toPixels(e.motion.x, e.motion.y));
                        break;
                    case SDL_KEYDOWN:
                        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                            if (!e.key.repeat) platform->app.dispatch(AppEvent::BackKey);
                        } else if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                            platform->device.setFullScreen(!platform->device.fullScreen());
                        }
                        break;
                    case SDL_WINDOWEVENT:
                        switch (e.window.event) {
                            case SDL_WINDOWEVENT_FOCUS_LOST:
                            case SDL_WINDOWEVENT_MINIMIZED:
                                setBackground(true);
                                break;
                            case SDL_WINDOWEVENT_FOCUS_GAINED:
                            case SDL_WINDOWEVENT_RESTORED:
                                setBackground(false);
                                break;
                            case SDL_WINDOWEVENT_LEAVE:
                                platform->stage->pointerLeft();
                                break;
                            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                                platform->renderer->resize(0, 0);
                                int w = platform->renderer->outputWidth(), h = platform->renderer->outputHeight();
                                platform->stage->resize(w, h);
                                platform->device.screenWidth = w;
                                platform->device.screenHeight = h;
                                break;
                            }
                        }
                        break;
                }
            }
            if (!running || platform->device.quitRequested()) break;

            Uint64 now = SDL_GetPerformanceCounter();
            double frameMs = double(now - last) * 1000.0 / double(freq);
            last = now;
            runtime.step(frameMs);
            runtime.render();

            // Hold the frame rate the game asks for.
            double budget = 1000.0 / platform->device.frameRate();
            double spent = double(SDL_GetPerformanceCounter() - now) * 1000.0 / double(freq);
            if (spent < budget) SDL_Delay(static_cast<Uint32>(budget - spent));
        }
        platform->app.dispatch(AppEvent::Exit);
    }
    SDL_DestroyWindow(window);
    return exitCode;
}

}  // namespace kolvaro
