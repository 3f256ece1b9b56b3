#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "ShellFixture.h"
#include "level/Level.h"
#include "level/LevelArt.h"
#include "platform/ArtLibrary.h"
#include "support/ArtPictures.h"
#include "shell/Preloader.h"
#include "shell/ScreenArt.h"
#include "ui/TutorialWindow.h"

using namespace kolvaro;
using kolvaro::test::Root;

namespace {

// Art that only the levels of one pack show.
const char* kFirstPackOnly = "GroundBlockMC";
const char* kSecondPackOnly = "GroundBlockOrangeMC";
const char* kThirdPackOnly = "GroundBlockWhiteMC";

// The game on its title screen with the art the splash's worker makes, from a fresh art cache.
struct AtTheTitle {
    Root r;
    ArtLibrary& art = *r.platform->art;
    Main* m = nullptr;
    AtTheTitle() {
        art.clearCache();
        art.load(ScreenArt::startUpArt(art));
        m = &r.start();
        r.frame();
    }
    ~AtTheTitle() { art.clearCache(); }
    void openLevel(int n) {
        m->removeMainMenu();
        m->removeLevelMenu();
        m->removeLevel();
        m->addLevel(n, "start");
        m->startPlayAtOnce();
        r.frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) r.frame();
    }
    // Frames until the worker has made what the screens asked of it.
    void untilTheWorkerIsDone() { r.untilTheArtIsMade(); }
    // The map at level n, its art made.
    void openMap(int n) {
        m->removeMainMenu();
        m->removeLevel();
        m->progress.mainLevelNumber = n;
        m->addLevelMenu(0, n);
        untilTheWorkerIsDone();
    }
    bool mapArtLoaded() const {
        for (const auto& name : ScreenArt::mapArt())
            if (!art.loaded(name)) return false;
        return true;
    }
};

}  // namespace

// A level of the second pack holds its pack's art and no other pack's, nor the title's;
// it makes nothing while it is played.
TEST(ScreenArt, ALevelHoldsItsPacksArtAndMakesNothingInPlay) {
    AtTheTitle game;
    EXPECT_TRUE(game.art.loaded("MainMenuMC"));
    std::weak_ptr<const Image> title = firstPictureOf(game.art, "MainMenuMC");
    game.openLevel(24);
    ASSERT_TRUE(game.m->open.level);
    for (const auto& name : packArt(1)) EXPECT_TRUE(game.art.loaded(name)) << name;
    EXPECT_FALSE(game.art.loaded(kFirstPackOnly));
    EXPECT_FALSE(game.art.loaded(kThirdPackOnly));
    EXPECT_FALSE(game.art.loaded("MainMenuMC"));
    EXPECT_FALSE(game.art.loaded("TutorialSheet_01"));
    EXPECT_TRUE(title.expired()) << "the title's pictures are let go while a level is open";
    EXPECT_FALSE(game.art.loaded("LevelMenuMC")) << "the map's art goes while a level is open";
    const uint64_t made = ArtLibrary::piecesMade();
    for (int i = 0; i < 600 && !game.m->open.level->levelGameOver; ++i) game.frames(1);
    EXPECT_EQ(ArtLibrary::piecesMade(), made) << "art made while the level is played";
}

// The map holds no level's art nor the title's: a tap on a level has the worker make
// that level's pack (the map stays, taps held back, until it is made), Back the title's.
// The level that opens lets go of the other packs'; back on the title, no level art stays.
TEST(ScreenArt, LeavingTheLevelLetsGoOfWhatNoScreenShows) {
    AtTheTitle game;
    game.openLevel(24);
    std::weak_ptr<const Image> secondPack = firstPictureOf(game.art, kSecondPackOnly);
    ASSERT_FALSE(secondPack.expired());

    game.openMap(5);
    for (const char* name : {kFirstPackOnly, kSecondPackOnly, kThirdPackOnly, "TutorialSheet_01", "MainMenuMC"})
        EXPECT_FALSE(game.art.loaded(name)) << name;
    EXPECT_TRUE(secondPack.expired()) << "the level's pack stays on the map";
    EXPECT_TRUE(game.mapArtLoaded());

    game.m->openLevelFromMap(40);
    EXPECT_TRUE(game.m->open.levelMenu) << "the map stays until the level's art is made";
    EXPECT_FALSE(game.m->open.level);
    EXPECT_FALSE(game.m->mouseChildren);
    game.untilTheWorkerIsDone();
    ASSERT_TRUE(game.m->open.level);
    EXPECT_FALSE(game.m->open.levelMenu);
    for (const auto& name : ScreenArt::levelOpenArt(40)) EXPECT_TRUE(game.art.loaded(name)) << name;
    EXPECT_TRUE(game.m->mouseChildren);

    game.openMap(40);
    std::weak_ptr<const Image> thirdPack = firstPictureOf(game.art, kThirdPackOnly);
    game.m->openTitleFromMap();
    EXPECT_TRUE(game.m->open.levelMenu) << "the map stays until the title's art is made";
    game.untilTheWorkerIsDone();
    EXPECT_TRUE(game.m->mainMenuOnStage());
    EXPECT_FALSE(game.m->open.levelMenu);
    EXPECT_TRUE(game.art.loaded("MainMenuMC"));
    EXPECT_TRUE(game.mapArtLoaded()) << "the title leads to the map";
    for (const auto& name : levelArt()) {
        if (name != "ColorStarMC") {
            EXPECT_FALSE(game.art.loaded(name)) << name;
        }
    }
    EXPECT_TRUE(thirdPack.expired());
    // The level opens again from what the worker makes or what it makes itself.
    game.openLevel(5);
    for (const auto& name : ScreenArt::levelOpenArt(5)) EXPECT_TRUE(game.art.loaded(name)) << name;
}

// A level opened straight from the map (as the runner's level command does) takes its
// own pack's art only, the other packs' neither made nor kept, and makes nothing in play.
TEST(ScreenArt, ALevelOpenedStraightFromTheMapTakesOnlyItsOwn) {
    AtTheTitle game;
    game.m->removeMainMenu();
    game.m->progress.mainLevelNumber = 24;
    game.m->addLevelMenu(1, 24);
    game.frames(1);
    game.openLevel(24);
    for (const auto& name : packArt(1)) EXPECT_TRUE(game.art.loaded(name)) << name;
    game.untilTheWorkerIsDone();
    for (const char* name : {kFirstPackOnly, kThirdPackOnly, "TutorialSheet_01", "MainMenuMC"})
        EXPECT_FALSE(game.art.loaded(name)) << name;
    const uint64_t made = ArtLibrary::piecesMade();
    game.frames(60);
    EXPECT_EQ(ArtLibrary::piecesMade(), made) << "art made while the level is played";
}

namespace {

// Frames until the splash has handed over and the title shows (its texts have arrived).
bool untilTheTitle(Root& r, Preloader& splash) {
    for (int i = 0; i < 400 && !(splash.main() && splash.main()->mainMenuOnStage()); ++i) r.frame();
    return splash.main() && splash.main()->mainMenuOnStage();
}

}  // namespace

// The splash waits for the title's art only; the map's and the windows' art is made
// behind the title (no level's), and the splash's own art goes once its picture is drawn.
TEST(ScreenArt, TheTitleShowsBeforeTheMapsAndTheWindowsArtIsMade) {
    Root r;
    ArtLibrary& art = *r.platform->art;
    art.clearCache();
    auto splash = std::make_shared<Preloader>(*r.platform);
    r.platform->stage->addChild(splash);
    splash->start();
    EXPECT_FALSE(art.loaded("Splash"));
    ASSERT_TRUE(untilTheTitle(r, *splash));
    for (const char* name : {"MainMenuMC", "RulesWindowMC", "ManMC_01", "CarMC", "StarFxMC"})
        EXPECT_TRUE(art.loaded(name)) << name;
    for (const char* name : {"LevelMenuMC", "PauseWindowMC", "LevelWindowMC", "ChooseBoosterWindowMC"})
        EXPECT_FALSE(art.loaded(name)) << name;
    for (int i = 0; i < 3000 && !(art.loaded("ChooseBoosterWindowMC") && !art.loading()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        r.frame();
    }
    for (const char* name : {"MainMenuMC", "LevelMenuMC", "PauseWindowMC", "LevelWindowMC", "ChooseBoosterWindowMC"})
        EXPECT_TRUE(art.loaded(name)) << name;
    for (const char* name : {"Splash", kFirstPackOnly, kSecondPackOnly, kThirdPackOnly, "LevelMC", "TutorialSheet_01"})
        EXPECT_FALSE(art.loaded(name)) << name;
    splash.reset();
    art.clearCache();
}

namespace {

// Every symbol the library holds now.
std::vector<std::string> loadedNow(const ArtLibrary& art) {
    std::vector<std::string> out;
    for (const auto& name : art.symbolNames())
        if (art.loaded(name)) out.push_back(name);
    return out;
}

}  // namespace

// The map opened the frame its art starts being made behind the title shows that
// art at once, taken from the worker: from the splash to the worker's end, every
// document is parsed and every piece rasterised once.
TEST(ScreenArt, TheMapOpenedRightAtTheTitleTakesItsArtFromTheWorker) {
    Root r;
    ArtLibrary& art = *r.platform->art;
    art.clearCache();
    const uint64_t before = ArtLibrary::piecesMade();
    auto splash = std::make_shared<Preloader>(*r.platform);
    r.platform->stage->addChild(splash);
    splash->start();
    ASSERT_TRUE(untilTheTitle(r, *splash));
    Main& m = *splash->main();
    r.frame();  // the title's second frame: the worker starts on the map's art
    ASSERT_TRUE(art.loading());
    ASSERT_FALSE(art.loaded("LevelMenuMC"));
    m.removeMainMenu();
    m.addLevelMenu(1, 1);
    EXPECT_TRUE(art.loaded("LevelMenuMC"));
    EXPECT_TRUE(art.loaded("LevelButtonMC"));
    for (int i = 0; i < 3000 && !(art.loaded("ChooseBoosterWindowMC") && !art.loading()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        r.frame();
    }
    const uint64_t made = ArtLibrary::piecesMade() - before;
    std::vector<std::string> names = loadedNow(art);
    names.push_back("Splash");
    // The title's art, made before the title showed, goes at the map.
    names.insert(names.end(), ScreenArt::titleArt().begin(), ScreenArt::titleArt().end());
    splash.reset();
    art.clearCache();
    const uint64_t once = ArtLibrary::piecesMade();
    art.load(names);
    EXPECT_EQ(made, ArtLibrary::piecesMade() - once);
    art.clearCache();
}

// The map's art (its tiles too) goes as a level opens from it, before the level makes
// its own pictures; a window over the level that leads back to the map (the pause window,
// the result window) has the worker make it again, so the map opens without making any.
TEST(ScreenArt, TheMapsArtGoesInALevelAndComesBackBehindTheWindowsThatLeadToIt) {
    struct Case {
        const char* name;
        void (*openWindow)(Main&);
        const char* button;
    };
    const Case cases[] = {
        {"pause", [](Main& m) { m.addPauseWindow(); }, "exitButton"},
        {"result", [](Main& m) { m.addLevelWindow(24, 0, 0); }, "menuButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AtTheTitle game;
        game.openMap(24);
        ASSERT_TRUE(game.mapArtLoaded());
        std::map<std::string, std::weak_ptr<const Image>> tiles;
        for (const auto& name : ScreenArt::mapArt())
            if (name.rfind("MapTile", 0) == 0) tiles[name] = firstPictureOf(game.art, name);
        game.m->removeLevelMenu();
        game.m->addLevel(24, "start");
        for (const auto& [name, picture] : tiles) EXPECT_TRUE(picture.expired()) << name << ": kept while the level builds";
        game.m->startPlayAtOnce();
        game.frames(60);
        for (const auto& name : ScreenArt::mapArt()) EXPECT_FALSE(game.art.loaded(name)) << name;
        c.openWindow(*game.m);
        game.untilTheWorkerIsDone();
        EXPECT_TRUE(game.mapArtLoaded());
        const uint64_t made = ArtLibrary::piecesMade();
        game.m->openMapFromLevel(0, 24);
        ASSERT_TRUE(game.m->open.levelMenu);
        EXPECT_FALSE(game.m->open.level);
        EXPECT_EQ(ArtLibrary::piecesMade(), made) << "the map's art was made twice";
    }
}

// The map asked for before the worker has made its art waits for it behind the level and
// its window, taps held back; it opens once the worker is done, its art made only once.
// A map asked for by a window the player leaves some other way (the back key) never opens.
TEST(ScreenArt, AMapAskedForBeforeItsArtIsMadeWaitsBehindWhatIsShown) {
    AtTheTitle game;
    game.openMap(5);
    game.m->removeLevelMenu();
    game.m->addLevel(5, "start");
    game.frames(2);
    ASSERT_TRUE(game.m->open.chooseBoosterWindow);
    const uint64_t before = ArtLibrary::piecesMade();
    game.m->openMapFromLevel(0, 5);
    EXPECT_TRUE(game.m->open.level) << "the level stays on screen while the map's art is made";
    EXPECT_TRUE(game.m->open.chooseBoosterWindow);
    EXPECT_FALSE(game.m->open.levelMenu);
    EXPECT_FALSE(game.m->mouseChildren) << "taps reach nothing while the map waits";
    game.untilTheWorkerIsDone();
    ASSERT_TRUE(game.m->open.levelMenu);
    EXPECT_FALSE(game.m->open.level);
    EXPECT_FALSE(game.m->open.chooseBoosterWindow);
    EXPECT_TRUE(game.m->mouseChildren);
    const uint64_t made = ArtLibrary::piecesMade() - before;
    game.m->removeLevelMenu();
    game.m->addMainMenu();
    game.frames(1);
    game.art.release(ScreenArt::mapArt());
    const uint64_t once = ArtLibrary::piecesMade();
    game.art.load(ScreenArt::mapArt());
    EXPECT_LE(made, ArtLibrary::piecesMade() - once) << "the map's art was made twice";

    game.openLevel(6);
    game.m->addPauseWindow();
    game.m->openMapFromLevel(0, 6);
    game.m->removePauseWindow();  // the player resumes instead
    game.untilTheWorkerIsDone();
    EXPECT_TRUE(game.m->open.level);
    EXPECT_FALSE(game.m->open.levelMenu);
    EXPECT_TRUE(game.m->mouseChildren);
}

// A tutorial level holds its own page only; the map holds none.
TEST(ScreenArt, TutorialPagesAreHeldForTheLevelsThatShowThem) {
    AtTheTitle game;
    game.openMap(2);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(game.art.loaded(TutorialWindow::sheetOf(n))) << TutorialWindow::sheetOf(n);
    game.openLevel(3);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(game.art.loaded(TutorialWindow::sheetOf(n)), n == 3) << TutorialWindow::sheetOf(n);
    EXPECT_TRUE(game.art.loaded("TutorialWindowMC"));
}
