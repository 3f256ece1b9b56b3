#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/BitmapData.h"
#include "platform/Geometry.h"
#include "platform/Image.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace kolvaro {

class DisplayObject;

// Draws display trees with SDL_Renderer: every leaf is a texture drawn with
// its full affine transform and alpha. The same code draws the screen and
// draws into bitmaps. Headless it is SDL's software renderer on a surface.
class Renderer {
public:
    // artScale: device pixels per design-canvas unit used to rasterise art and bitmaps.
    static std::unique_ptr<Renderer> createHeadless(int width, int height, double artScale);
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window, double artScale);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    double artScale() const { return artScale_; }
    int outputWidth() const;
    int outputHeight() const;
    bool isSoftware() const { return software_; }

    // One frame of the screen: clear, draw the tree (in output pixels), present.
    void renderFrame(DisplayObject& root, uint32_t clearRgb = 0x000000);

    // A transparent bitmap of whole design pixels (fractions cut, at least 1 x 1 pixels).
    BitmapDataPtr createBitmap(double width, double height);
    // Draws a node's content and children into a bitmap, the node's own position,
    // rotation and scale replaced by `contentToBitmap` (design units).
    void drawNode(BitmapData& target, DisplayObject& node, const Matrix& contentToBitmap);
    // Draws one bitmap over another.
    void drawBitmapOnto(BitmapData& target, BitmapData& source, const Matrix& sourceToTarget);
    // A bitmap of the node's width x height (fractions cut) with the node drawn at its
    // natural size, its origin shifted to (width / 2, height / 2) with the unrounded sizes.
    BitmapDataPtr snapshot(DisplayObject& node);

    // Reads pixels back (caller frees the surface). Slow: for screenshots, tools and tests.
    SDL_Surface* readScreen();
    SDL_Surface* readBitmap(const BitmapData& bitmap);
    bool saveScreenPng(const std::string& path, std::string* error = nullptr);
    static bool saveSurfacePng(SDL_Surface* surface, const std::string& path, std::string* error = nullptr);

    // Leaf drawing, in the current target's space.
    void drawImage(Image& image, const Rect& area, const Matrix& world, double alpha);
    void drawBitmap(BitmapData& bitmap, const Matrix& world, double alpha);
    void drawTexture(SDL_Texture* texture, const Rect& area, const Matrix& world, double alpha);

    // Draw calls made since creation (benchmarks and tests).
    uint64_t drawCalls() const { return drawCalls_; }

private:
    Renderer(SDL_Renderer* renderer, SDL_Surface* surface, double artScale, bool software);
    void withTarget(BitmapData& target, const std::function<void()>& draw);

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;  // headless output, owned
    double artScale_;
    bool software_;
    Matrix base_;           // design units of the current target -> its pixels
    uint64_t drawCalls_ = 0;
};

}  // namespace kolvaro
