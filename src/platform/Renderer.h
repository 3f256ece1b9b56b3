#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/Geometry.h"
#include "platform/Image.h"
#include "platform/PixelBuffer.h"
#include "platform/PlainPaint.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace kolvaro {

class DisplayObject;

struct StraightPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    uint32_t at(int x, int y) const { return argb[size_t(y) * size_t(width) + size_t(x)]; }
};

// Draws display trees in software: every leaf is a picture composited with its
// full affine transform and alpha (bilinear filtering, premultiplied blending).
// The same code draws the screen and draws into bitmaps. A frame of the screen
// is split into horizontal bands drawn in parallel; in a window the finished
// frame is shown through SDL_Renderer.
class Renderer {
public:
    // artScale: device pixels per design-canvas unit used to rasterise art and bitmaps.
    static std::unique_ptr<Renderer> createHeadless(int width, int height, double artScale);
    // Null, with the reason in `error`, when the window has no renderer to give.
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window, double artScale, std::string* error = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    double artScale() const { return artScale_; }
    int outputWidth() const { return screen_.width(); }
    int outputHeight() const { return screen_.height(); }
    // The output size changed: a new headless size, or (width, height <= 0) the window's drawable size.
    void resize(int width, int height);

    // One frame of the screen: clear, draw the tree (in output pixels), present.
    void renderFrame(DisplayObject& root, uint32_t clearRgb = 0x000000);
    const PixelBuffer& screen() const { return screen_; }

    // A transparent bitmap of whole design pixels (fractions cut, at least 1 x 1).
    BitmapDataPtr createBitmap(double width, double height);
    // Draws a node's content and children into a bitmap, the node's own position,
    // rotation and scale replaced by `contentToBitmap` (design units).
    void drawNode(BitmapData& target, DisplayObject& node, const Matrix& contentToBitmap);
    // Draws one bitmap over another.
    void drawBitmapOnto(BitmapData& target, const BitmapData& source, const Matrix& sourceToTarget);
    // A bitmap of the node's width x height (fractions cut) with the node drawn at its
    // natural size, its origin shifted to (width / 2, height / 2) with the unrounded sizes.
    BitmapDataPtr snapshot(DisplayObject& node);

    // Straight-alpha ARGB copies (0xAARRGGBB, row after row), for screenshots, tools and tests.
    StraightPixels readScreen() const { return readPixels(screen_); }
    static StraightPixels readPixels(const PixelBuffer& pixels);
    // PNG files of the screen or of any picture; false (and why) when it cannot be written.
    bool saveScreenPng(const std::string& path, std::string* error = nullptr) const;
    static bool savePng(const PixelBuffer& pixels, const std::string& path, std::string* error = nullptr);

    // Leaf drawing, in the current target's design space.
    void drawImage(const Image& image, const Rect& area, const Matrix& world, double alpha);
    void drawBitmap(const BitmapData& bitmap, const Matrix& world, double alpha);
    void drawPixels(const PixelBuffer& pixels, const Rect& area, const Matrix& world, double alpha);
    // A rectangle of one premultiplied colour: plain art kept without pixels.
    void drawSolid(uint32_t color, const Rect& area, const Matrix& world, double alpha);
    void drawPaint(const PlainPaint& paint, const Rect& area, const Matrix& world, double alpha);
    // `world` moved by less than a pixel so that its origin lands on a whole pixel of the target.
    Matrix atWholePixels(const Matrix& world) const;

    // Drawing from here to the matching popClip lands only inside the rectangle
    // (design units of `world`), within any clip already set; its edges are rounded
    // to whole target pixels. False, with nothing pushed, when nothing of it shows.
    bool pushClip(const Rect& area, const Matrix& world);
    void popClip();

    uint64_t drawCalls() const { return drawCalls_; }
    // Threads that draw a frame of the screen in bands (1: this thread only).
    void setBandThreads(int threads);

private:
    Renderer(int width, int height, double artScale);
    void startWorkers(unsigned threads);
    void stopWorkers();
    void withTarget(BitmapData& target, const std::function<void()>& draw);
    void drawBands();

    // Target pixels drawing may touch: columns [x0, x1), rows [y0, y1).
    struct PixelClip {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool holds(int width, int height) const { return x0 <= 0 && y0 <= 0 && x1 >= width && y1 >= height; }
    };

    PixelBuffer screen_;
    double artScale_;
    PixelBuffer* target_ = nullptr;  // where drawing goes now
    Matrix base_;                    // design units of the current target -> its pixels
    PixelClip clip_;                 // of the current target
    std::vector<PixelClip> clips_;   // the clips pushClip replaced
    bool recording_ = false;         // screen frames are recorded, then drawn in bands
    struct Command {
        const PixelBuffer* pixels;  // null: a fill of `paint`, else of `color`, over the unit square
        Matrix matrix;
        double alpha;
        uint32_t color = 0;
        const PlainPaint* paint = nullptr;
        PixelClip clip;
    };
    void draw(const Command& command, int rowBegin, int rowEnd);
    bool coversScreen(const Command& command) const;
    std::vector<Command> commands_;
    size_t firstCommand_ = 0;
    uint32_t clearRgb_ = 0xff000000u;
    // A large picture drawn the same way frame after frame, resampled once at its
    // alpha into screen pixels, then drawn by whole-pixel copies.
    struct PreparedKey {
        uint64_t version;
        uint32_t alpha;
        std::array<int64_t, 6> matrix;  // the linear part and the fractional shift, in millionths
        auto operator<=>(const PreparedKey&) const = default;
    };
    struct Prepared {
        PixelBuffer pixels;        // empty until the key is seen a second frame running
        int left = 0, top = 0;     // its place relative to the picture's whole-pixel shift
        uint64_t lastFrame = 0;
    };
    std::map<PreparedKey, Prepared> prepared_;
    // The prepared copy for drawing `pixels` through `m`, or null; `at` receives its whole-pixel place.
    const PixelBuffer* prepared(const PixelBuffer& pixels, const Matrix& m, double alpha, Matrix& at);
    uint64_t frameNumber_ = 0;  // commands before it are hidden under an opaque one
    uint64_t drawCalls_ = 0;

    // Band workers.
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    uint64_t generation_ = 0;
    int pending_ = 0;
    bool stopping_ = false;

    // Window output.
    SDL_Renderer* sdl_ = nullptr;
    SDL_Texture* frame_ = nullptr;
};

}  // namespace kolvaro
