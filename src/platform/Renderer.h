#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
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
#include "platform/PreparedTiles.h"
#include "platform/RowCover.h"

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
    // A picture through `sourceToTarget` (its pixels -> the current target's pixels).
    void drawPixelsAt(const PixelBuffer& pixels, const Matrix& sourceToTarget, double alpha);
    // The current target's pixels of its design space.
    Matrix toTarget(const Matrix& world) const { return base_ * world; }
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
    // Pixels held by the tiles of large pictures drawn the same way frame after frame.
    size_t preparedPixels() const { return prepared_.heldPixels(); }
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
        size_t runBegin = 0, runEnd = 0;  // its rows that show: runs_[runBegin, runEnd)
    };
    struct RowRun {
        int begin, end;
    };
    void draw(const Command& command, int rowBegin, int rowEnd);
    // Finds the rows of each command that opaque drawing above it leaves showing.
    void hideCovered();
    PixelClip touched(const Command& command) const;
    void coverWith(const Command& command, const PixelClip& area);
    std::vector<Command> commands_;
    std::vector<RowRun> runs_;
    RowCover cover_;
    uint32_t clearRgb_ = 0xff000000u;
    PreparedTiles prepared_;
    std::vector<PreparedTiles::Placed> placed_;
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
