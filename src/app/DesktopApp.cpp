#include "app/DesktopApp.h"

#include <SDL.h>

#include <algorithm>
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
        platform_.device.onFullScreen = [this](bool on) { setFullScreen(on); };
        runtime_.start();
    }
    // Opens a level as soon as the title screen is up (--level).
    void openLevel(int n) { runtime_.openLevelWhenReady(n); }

    void run() {
        Uint64 last = SDL_GetPerformanceCounter();
        while (running()) {
            pollEvents();
            if (!running()) break;
            followOutputSize();
            Uint64 now = SDL_GetPerformanceCounter();
            runtime_.step(millisecondsBetween(last, now));
            runtime_.render();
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

    // A window manager is asked for full screen; a bare X server has none to ask (it
    // would leave the window as it is while SDL takes it for full screen), so there the
    // window loses its frame and covers its display, and gets frame, size and place back
    // on the way out. A window that the manager framed has border sizes to tell.
    void setFullScreen(bool on) {
        if (on == fullScreen_) return;
        fullScreen_ = on;
        if (on) {
            int top = 0, left = 0, bottom = 0, right = 0;
            bool managed = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
                           (top | left | bottom | right) != 0;
            byHand_ = !managed;
        }
        if (!byHand_) {
            SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        } else if (on) {
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
            SDL_Rect display{0, 0, windowed_.w, windowed_.h};
            SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display);
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
            SDL_RaiseWindow(window_);
        } else {
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        }
        followOutputSize();
    }

    // The layout follows the size the window really has, also when no event said so.
    void followOutputSize() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdlRenderer(), &w, &h);
        if (w > 0 && h > 0 && (w != platform_.renderer->outputWidth() || h != platform_.renderer->outputHeight()))
            resized();
    }

    SDL_Renderer* sdlRenderer() const { return SDL_GetRenderer(window_); }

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
    bool fullScreen_ = false;
    bool byHand_ = false;  // full screen made by moving and sizing the window
    SDL_Rect windowed_{0, 0, 0, 0};  // the window's place and size before full screen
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
