// Plays a level in the game loop, headless and without taps, and writes what the
// screen shows at the given frames: levelplay OUTDIR LEVEL FRAME...
//   (files OUTDIR/levelNN-FFFFF.png)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "level/Level.h"
#include "levels/LevelData.h"
#include "platform/Log.h"
#include "platform/MediaSession.h"
#include "support/TestDoubles.h"
#include "shell/Main.h"

using namespace kolvaro;

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: levelplay OUTDIR LEVEL FRAME...\n");
        return 2;
    }
    std::string outDir = argv[1];
    // Text that is not a number becomes 0 here, which the range check below turns away.
    int number = std::atoi(argv[2]);
    if (number < 1 || number > kLevelCount) {
        std::fprintf(stderr, "levelplay: no level %s\n", argv[2]);
        return 2;
    }
    std::vector<int> shots;
    for (int i = 3; i < argc; ++i) shots.push_back(std::max(0, std::atoi(argv[i])));
    // The game can only be stepped forward, so the frames are taken in rising order whatever order
    // they were given in.
    std::sort(shots.begin(), shots.end());
    std::filesystem::create_directories(outDir);

    std::string mediaError;
    auto media = MediaSession::start(MediaSession::Drivers::Dummy, &mediaError);
    if (!media) {
        std::fprintf(stderr, "levelplay: %s\n", mediaError.c_str());
        return 1;
    }
    Log::setEcho(false);
    auto platform = Platform::forTests(960, 640);
    // The cast relies on the test platform's clock being a ManualClock. Time then moves only when
    // frame() advances it, so play does not depend on how fast the machine runs.
    auto& clock = static_cast<ManualClock&>(*platform->clock);
    auto root = std::make_shared<Main>(*platform);
    platform->stage->addChild(root);
    platform->stage->fitToCanvas(*root);
    root->start();
    const double frameMs = 1000.0 / 60;
    auto frame = [&] {
        // The clock moves first, so that events, the app's frame and the tweens in this step run
        // at the new time.
        clock.advance(frameMs);
        platform->events.runPending();
        platform->app.frame();
        platform->tweens.update(frameMs);
    };
    frame();  // the text file arrives

    root->addLevel(number, "start");
    root->startPlayAtOnce();  // as the pre-level window's Start does

    int failures = 0, done = 0;
    for (int shot : shots) {
        // The count carries over between shots: for frames 60 and 150 it runs 60 frames, then 90
        // more. The frame run before addLevel is not counted, and frame 0 shows the level before
        // any step.
        for (; done < shot; ++done) frame();
        platform->renderer->renderFrame(*platform->stage);
        char name[64];
        // Level 7 at frame 120 becomes /level07-00120.png; the leading slash joins it to outDir.
        std::snprintf(name, sizeof name, "/level%02d-%05d.png", number, shot);
        std::string error;
        if (!platform->renderer->saveScreenPng(outDir + name, &error)) {
            std::fprintf(stderr, "levelplay: %s\n", error.c_str());
            // A picture that cannot be saved does not stop the later ones, but it makes the exit
            // status 1.
            ++failures;
        }
    }
    // The level and the stage's children are taken down while the platform that Main was built on
    // still exists.
    root->removeLevel();
    platform->stage->removeChildren();
    return failures == 0 ? 0 : 1;
}
