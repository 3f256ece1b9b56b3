/*
 * Runs the game in an SDL window until the player closes it or the game asks to quit. runDesktop()
 * opens the window, builds the platform on it and hands both to a DesktopLoop. Each turn of the
 * loop drains SDL's queue into calls on the stage, the app and the device, steps the game by the
 * real time since the last turn, draws, and sleeps away what is left of the frame. Lifetimes nest:
 * the runtime ends before the platform, and the platform before the window.
 */
#include "app/DesktopApp.h"

#include <SDL.h>

#include <iostream>

#include "app/PlatformSetup.h"
#include "app/Runtime.h"
#include "platform/Log.h"

namespace kolvaro {

namespace {

// The game in a window: SDL's events turned into the game's, one frame at a
// time at the rate the game asks for.
class DesktopLoop {
public:
    DesktopLoop(SDL_Window* window, Platform& platform) : window_(window), platform_(platform), runtime_(platform) {
        // The callback is in place before start(), so a full-screen request made during start-up
        // reaches the window. It captures the window and not the loop, because the platform that
        // keeps it outlives the loop.
        platform_.device.onFullScreen = [window](bool on) {
            SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        };
        runtime_.start();
    }
    // Opens a level as soon as the title screen is up (--level).
    void openLevel(int n) { runtime_.openLevelWhenReady(n); }

    void run() {
        Uint64 last = SDL_GetPerformanceCounter();
        while (running()) {
            pollEvents();
            // Polling may have ended the game; without this second check one more frame would be
            // stepped and drawn.
            if (!running()) break;
            Uint64 now = SDL_GetPerformanceCounter();
            runtime_.step(millisecondsBetween(last, now));
            runtime_.render();
            // The next step is measured from the start of this one, so time slept in
            // holdFrameRate() counts as game time too.
            last = now;
            holdFrameRate(now);
        }
        platform_.app.dispatch(AppEvent::Exit);
    }

private:
    bool running() const { return !closed_ && !platform_.device.quitRequested(); }

    static double millisecondsBetween(Uint64 from, Uint64 to) {
        return double(to - from) * 1000.0 / double(SDL_GetPerformanceFrequency());
    }

    // The rate is read anew each frame, so a change takes effect at once. At 60 frames a second
    // the budget is 16.67 ms; after 5 ms of work SDL_Delay gets 11, the remaining 11.67 cut to
    // whole milliseconds. A frame over budget gets no delay.
    void holdFrameRate(Uint64 frameStart) {
        double budget = 1000.0 / platform_.device.frameRate();
        double spent = millisecondsBetween(frameStart, SDL_GetPerformanceCounter());
        if (spent < budget) SDL_Delay(static_cast<Uint32>(budget - spent));
    }

    void pollEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                case SDL_APP_TERMINATING:
                    closed_ = true;
                    break;
                // A phone's own life cycle, where SDL reports it.
                case SDL_APP_WILLENTERBACKGROUND:
                    setBackground(true);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    setBackground(false);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT)
                        platform_.stage->pointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerType::Press : PointerType::Release,
                                                 toPixels(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    platform_.stage->pointer(PointerType::Move, toPixels(e.motion.x, e.motion.y));
                    break;
                case SDL_KEYDOWN:
                    keyDown(e.key);
                    break;
                case SDL_WINDOWEVENT:
                    windowEvent(e.window);
                    break;
            }
        }
    }

    void keyDown(const SDL_KeyboardEvent& key) {
        // A held key sends repeated presses; without this, holding Escape would go back again and
        // again and holding F11 would keep toggling the screen.
        if (key.repeat) return;
        if (key.keysym.sym == SDLK_ESCAPE || key.keysym.sym == SDLK_AC_BACK) platform_.app.dispatch(AppEvent::BackKey);
        else if (key.keysym.sym == SDLK_F11) platform_.device.setFullScreen(!platform_.device.fullScreen());
    }

    void windowEvent(const SDL_WindowEvent& event) {
        switch (event.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
                setBackground(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
                setBackground(false);
                break;
            case SDL_WINDOWEVENT_LEAVE:
                platform_.stage->pointerLeft();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                resized();
                break;
        }
    }

    // Window coordinates -> renderer output pixels (they differ on high-density screens).
    Point toPixels(int x, int y) const {
        // With a window 960 wide and an output of 1920 pixels, x = 100 becomes 200. The sizes are
        // asked for on each call, so a resize needs no bookkeeping here.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        return Point{x * double(platform_.renderer->outputWidth()) / ww, y * double(platform_.renderer->outputHeight()) / wh};
    }

    void setBackground(bool background) {
        // Minimising can report both a lost focus and a minimised window. The game hears of a
        // change once, and a Foreground comes only after a Background.
        if (background == inBackground_) return;
        inBackground_ = background;
        platform_.app.dispatch(background ? AppEvent::Background : AppEvent::Foreground);
    }

    void resized() {
        // The renderer goes first, since the stage and the device take their sizes from what it
        // reports afterwards.
        platform_.renderer->resize(0, 0);
        int w = platform_.renderer->outputWidth(), h = platform_.renderer->outputHeight();
        platform_.stage->resize(w, h);
        platform_.device.screenWidth = w;
        platform_.device.screenHeight = h;
    }

    SDL_Window* window_;
    Platform& platform_;
    Runtime runtime_;
    bool closed_ = false;
    bool inBackground_ = false;
};

}  // namespace

int runDesktop(const Options& options) {
    SDL_Window* window = SDL_CreateWindow("Kolvaro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                          options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::cerr << "kolvaro: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    std::string error;
    int status = 0;
    if (auto platform = makePlatform(options, window, &error)) {
        DesktopLoop loop(window, *platform);
        if (options.level > 0) loop.openLevel(options.level);
        loop.run();
    } else {
        std::cerr << "kolvaro: " << error << "\n";
        status = 1;
    }
    SDL_DestroyWindow(window);
    return status;
}

}  // namespace kolvaro
