// Renders the composed map of levels to PNG files (levelNN.png).
//   levelrender OUTDIR [--screen WxH] [LEVEL...]     (all 48 levels when none is named)
// Without --screen: the whole 1248 x 960 map, the ground picture, the car layer (manholes), the
// building picture and the traffic lights, without the vignette. With --screen: what a screen
// of W x H pixels shows of the level, in design pixels: the level root with its backdrop, the
// strips beside the map, the map and the vignette.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "level/Level.h"
#include "levels/LevelData.h"
#include "levels/Levels.h"
#include "support/TestDoubles.h"
#include "shell/Main.h"

using namespace kolvaro;

namespace {

bool savePng(Renderer&, BitmapData& picture, const std::string& path) {
    std::string error;
    bool ok = Renderer::savePng(picture.pixels(), path, &error);
    if (!ok) std::fprintf(stderr, "levelrender: %s: %s\n", path.c_str(), error.c_str());
    return ok;
}

// The level's pictures are made for what the screen shows of the level at rest: a screen of
// `width` x `height` design pixels, a device pixel each, with the level at its centre.
void showLevelOn(Platform& platform, Main& root, double width, double height) {
    platform.stage->resize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    root.x = width / 2 - root.screen.levelX;
    root.y = height / 2 - root.screen.levelY;
}

bool renderMap(Platform& platform, Main& root, int number, const std::string& path) {
    showLevelOn(platform, root, 1248, 960);
    Level level(root.levelHost(), number, "");
    level.finishPictures();
    Renderer& renderer = *platform.renderer;
    BitmapDataPtr out = renderer.createBitmap(1248, 960);
    const Matrix centre = Matrix::translation(624, 480);
    renderer.drawNode(*out, *level.bmp, Matrix{});
    renderer.drawNode(*out, *level.carScreen, centre);
    renderer.drawNode(*out, *level.bmpBuilding, Matrix{});
    renderer.drawNode(*out, *level.cloudBlock, centre);
    bool ok = savePng(renderer, *out, path);
    level.levelRemover();
    return ok;
}

bool renderScreen(Platform& platform, Main& root, int number, const std::string& path) {
    const double width = 960 + root.screen.levelDeltaX, height = 640 + root.screen.levelDeltaY;
    showLevelOn(platform, root, width, height);
    Level level(root.levelHost(), number, "");
    level.finishPictures();
    Renderer& renderer = *platform.renderer;
    BitmapDataPtr out = renderer.createBitmap(width, height);
    renderer.drawNode(*out, *level.graphics, Matrix::translation(width / 2, height / 2));
    bool ok = savePng(renderer, *out, path);
    level.levelRemover();
    return ok;
}

bool parseScreen(const std::string& text, double& width, double& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 1 || h < 1 ||
        w > 16384 || h > 16384)
        return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: levelrender OUTDIR [--screen WxH] [LEVEL...]\n");
        return 2;
    }
    std::string outDir = argv[1];
    std::vector<int> levels;
    double screenWidth = 0, screenHeight = 0;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--screen") {
            if (i + 1 >= argc || !parseScreen(argv[i + 1], screenWidth, screenHeight)) {
                std::fprintf(stderr, "levelrender: --screen wants WIDTHxHEIGHT in pixels\n");
                return 2;
            }
            ++i;
            continue;
        }
        char* end = nullptr;
        long n = std::strtol(arg.c_str(), &end, 10);
        if (*end != '\0' || n < 1 || n > kLevelCount) {
            std::fprintf(stderr, "levelrender: no level %s\n", argv[i]);
            return 2;
        }
        levels.push_back(static_cast<int>(n));
    }
    if (levels.empty())
        for (int n = 1; n <= kLevelCount; ++n) levels.push_back(n);

    std::filesystem::create_directories(outDir);
    auto platform = Platform::forTests(1248, 960);
    Main root(*platform);
    Levels data(root.progress.levelArray, root.progress.layerArray);
    data.levelConstructor();
    if (screenWidth > 0) {
        // The 960 x 640 canvas grows along the screen's longer proportion.
        const double longSide = std::max(screenWidth, screenHeight), shortSide = std::min(screenWidth, screenHeight);
        if (longSide / 960 < shortSide / 640) root.screen.levelDeltaY = shortSide * 960 / longSide - 640;
        else root.screen.levelDeltaX = longSide * 640 / shortSide - 960;
    }

    int failures = 0;
    for (int n : levels) {
        char name[32];
        std::snprintf(name, sizeof name, "/level%02d.png", n);
        bool ok = screenWidth > 0 ? renderScreen(*platform, root, n, outDir + name)
                                  : renderMap(*platform, root, n, outDir + name);
        if (!ok) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
