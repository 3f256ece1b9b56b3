// Renders the composed map of levels to PNG files (levelNN.png): the ground picture,
// the car layer (manholes), the building picture and the traffic lights, without the vignette.
//   levelrender OUTDIR [LEVEL...]     (all 48 levels when none is named)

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

bool renderLevel(Platform& platform, Main& root, int number, const std::string& path) {
    Level level(root, number, "");
    Renderer& renderer = *platform.renderer;
    BitmapDataPtr out = renderer.createBitmap(1248, 960);
    const Matrix centre = Matrix::translation(624, 480);
    renderer.drawNode(*out, *level.bmp, Matrix{});
    renderer.drawNode(*out, *level.carScreen, centre);
    renderer.drawNode(*out, *level.bmpBuilding, Matrix{});
    renderer.drawNode(*out, *level.cloudBlock, centre);
    std::string error;
    bool ok = Renderer::savePng(out->pixels(), path, &error);
    if (!ok) std::fprintf(stderr, "levelrender: %s: %s\n", path.c_str(), error.c_str());
    level.levelRemover();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: levelrender OUTDIR [LEVEL...]\n");
        return 2;
    }
    std::string outDir = argv[1];
    std::vector<int> levels;
    for (int i = 2; i < argc; ++i) {
        int n = std::atoi(argv[i]);
        if (n < 1 || n > kLevelCount) {
            std::fprintf(stderr, "levelrender: no level %s\n", argv[i]);
            return 2;
        }
        levels.push_back(n);
    }
    if (levels.empty())
        for (int n = 1; n <= kLevelCount; ++n) levels.push_back(n);

    std::filesystem::create_directories(outDir);
    auto platform = Platform::forTests(1248, 960);
    Main root(*platform);
    Levels data(root);
    data.levelConstructor();

    int failures = 0;
    for (int n : levels) {
        char name[32];
        std::snprintf(name, sizeof name, "/level%02d.png", n);
        if (!renderLevel(*platform, root, n, outDir + name)) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
