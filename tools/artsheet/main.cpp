// Draws every frame of art symbols side by side on a grey sheet, one PNG a symbol
// (SYMBOL.png), so an artist can look at a symbol's frames at game scale.
//   artsheet OUTDIR SYMBOL...

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/ArtLibrary.h"
#include "platform/Clip.h"
#include "platform/Platform.h"
#include "platform/Renderer.h"
#include "platform/PixelBuffer.h"
#include "support/TestDoubles.h"

using namespace kolvaro;

namespace {

constexpr double kGap = 16;

bool drawSheet(Platform& platform, const std::string& symbol, const std::string& path) {
    ClipPtr clip = platform.art->create(symbol);
    const int frames = std::max(1, clip->totalFrames());
    Rect box;
    for (int f = 1; f <= frames; ++f) {
        clip->gotoAndStop(f);
        box = box.empty() ? clip->localBounds() : box.united(clip->localBounds());
    }
    if (box.empty()) {
        std::fprintf(stderr, "artsheet: %s draws nothing\n", symbol.c_str());
        return false;
    }
    Renderer& renderer = *platform.renderer;
    const double cellW = box.width + kGap, cellH = box.height + kGap;
    BitmapDataPtr out = renderer.createBitmap(cellW * frames + kGap, cellH + kGap);
    PixelBuffer& pixels = out->pixels();
    for (int y = 0; y < pixels.height(); ++y) std::fill_n(pixels.row(y), pixels.width(), 0xff8a8f99u);
    pixels.changed();
    for (int f = 1; f <= frames; ++f) {
        clip->gotoAndStop(f);
        renderer.drawNode(*out, *clip, Matrix::translation(kGap + (f - 1) * cellW - box.x, kGap - box.y));
    }
    std::string error;
    if (!Renderer::savePng(out->pixels(), path, &error)) {
        std::fprintf(stderr, "artsheet: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: artsheet OUTDIR SYMBOL...\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    auto platform = Platform::forTests(960, 640);
    int failures = 0;
    for (int i = 2; i < argc; ++i)
        if (!drawSheet(*platform, argv[i], std::string(argv[1]) + "/" + argv[i] + ".png")) ++failures;
    return failures == 0 ? 0 : 1;
}
