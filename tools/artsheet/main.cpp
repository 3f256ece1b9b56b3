// Draws every frame of art symbols side by side on a grey sheet, one PNG a symbol
// (SYMBOL.png), so an artist can look at a symbol's frames at game scale.
//   artsheet OUTDIR SYMBOL...
// With --sizes it lists, largest first, the pixel memory each symbol's still art
// takes at a device scale, to find what makes the art library big.
//   artsheet --sizes SCALE
// With a symbol as well, it lists that symbol's pictures one by one.
//   artsheet --sizes SCALE SYMBOL

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/ArtLibrary.h"
#include "platform/Clip.h"
#include "platform/Platform.h"
#include "platform/Renderer.h"
#include "platform/Symbol.h"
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

// Bytes of the still pictures of one symbol's items, nested clips included; a
// picture shared by several items counts once (`seen` holds those counted).
size_t itemBytes(const std::vector<ItemDef>& items, std::set<const Image*>& seen);

size_t symbolBytes(const SymbolDef& def, std::set<const Image*>& seen) {
    size_t bytes = itemBytes(def.under, seen) + itemBytes(def.over, seen);
    for (const FrameDef& frame : def.frames) bytes += itemBytes(frame.items, seen);
    return bytes;
}

size_t symbolBytes(const SymbolDef& def) {
    std::set<const Image*> seen;
    return symbolBytes(def, seen);
}

size_t itemBytes(const std::vector<ItemDef>& items, std::set<const Image*>& seen) {
    size_t bytes = 0;
    for (const ItemDef& item : items) {
        if (item.image && seen.insert(item.image.get()).second)
            bytes += size_t(item.image->pixelWidth()) * item.image->pixelHeight() * 4;
        if (item.child) bytes += symbolBytes(*item.child, seen);
    }
    return bytes;
}

// Every still picture of one symbol's items with its pixel size, nested clips indented.
void listPieces(const std::vector<ItemDef>& items, const std::string& indent) {
    for (const ItemDef& item : items) {
        if (item.image)
            std::printf("%s%8.2f MB  %d x %d px at (%g, %g)\n", indent.c_str(),
                        item.image->pixelWidth() * double(item.image->pixelHeight()) * 4 / 1048576.0,
                        item.image->pixelWidth(), item.image->pixelHeight(), item.area.x, item.area.y);
        if (item.child) {
            std::printf("%s  clip %s\n", indent.c_str(), item.name.c_str());
            listPieces(item.child->under, indent + "  ");
            for (const FrameDef& frame : item.child->frames) listPieces(frame.items, indent + "  ");
            listPieces(item.child->over, indent + "  ");
        }
    }
}

int listSymbolPieces(double scale, const std::string& name) {
    ArtLibrary library(defaultAssetDir() + "/art", scale);
    std::string error;
    auto def = library.symbol(name, &error);
    if (!def) {
        std::fprintf(stderr, "artsheet: %s\n", error.c_str());
        return 1;
    }
    std::printf("%8.2f MB  %s at scale %g\n", symbolBytes(*def) / 1048576.0, name.c_str(), scale);
    listPieces(def->under, "");
    for (const FrameDef& frame : def->frames) listPieces(frame.items, "");
    listPieces(def->over, "");
    return 0;
}

int listSizes(double scale) {
    ArtLibrary library(defaultAssetDir() + "/art", scale);
    std::vector<std::pair<size_t, std::string>> sizes;
    size_t total = 0;
    std::set<const Image*> seen;
    for (const std::string& name : library.symbolNames()) {
        auto def = library.symbol(name);
        if (!def) continue;
        sizes.emplace_back(symbolBytes(*def), name);
        total += symbolBytes(*def, seen);
    }
    std::sort(sizes.rbegin(), sizes.rend());
    std::printf("%8.1f MB  all %zu symbols at scale %g\n", total / 1048576.0, sizes.size(), scale);
    for (const auto& [bytes, name] : sizes) std::printf("%8.2f MB  %s\n", bytes / 1048576.0, name.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--sizes") return listSizes(std::atof(argv[2]));
    if (argc == 4 && std::string(argv[1]) == "--sizes") return listSymbolPieces(std::atof(argv[2]), argv[3]);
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
