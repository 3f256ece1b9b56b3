#include "shell/ScreenArt.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "level/LevelArt.h"
#include "platform/ArtLibrary.h"
#include "state/SpriteCache.h"
#include "ui/TutorialWindow.h"

namespace kolvaro {

namespace {

// The pages over levels 1 to 4.
const std::vector<std::string>& tutorialArt() {
    static const std::vector<std::string> art = {"TutorialSheet_01", "TutorialSheet_02", "TutorialSheet_03",
                                                 "TutorialSheet_04", "TutorialWindowMC"};
    return art;
}

constexpr int kLastTutorialLevel = 4;

bool isMapArt(const std::string& name) {
    const auto& map = ScreenArt::mapArt();
    return std::find(map.begin(), map.end(), name) != map.end();
}

void add(std::set<std::string>& to, const std::vector<std::string>& names) { to.insert(names.begin(), names.end()); }

// The art of the screens: what `keep` manages.
std::set<std::string> screenBoundArt() {
    std::set<std::string> art;
    add(art, levelArt());
    add(art, tutorialArt());
    add(art, ScreenArt::titleArt());
    add(art, ScreenArt::mapArt());
    return art;
}

}  // namespace

const std::vector<std::string>& ScreenArt::titleArt() {
    static const std::vector<std::string> art = {"MainMenuMC", "CloudBigMC",    "CarBlueMC",     "CarGreenMC", "CarGreyMC",
                                                 "CarRedMC",   "CarYellowMC",   "RulesWindowMC", "RulesSheet_01"};
    return art;
}

// The map's own symbol, the tiles it places, what its strip and friends bar show, and the
// windows only the map and the title open (the rate window, the gifts received, the exit question).
const std::vector<std::string>& ScreenArt::mapArt() {
    static const std::vector<std::string> art = {
        "LevelMenuMC",      "MapTileGreenStartMC", "MapTileGreenMC",      "MapTileLakeMC",        "MapTileSnowStartMC",
        "MapTileSnowMC",    "MapTileSnowEndMC",    "LevelButtonMC",       "SunMC",                "LevelDotMC",
        "LevelsFeedBackMC", "RedArrowMC",          "FriendWindowSmallMC", "RateWindowMC",         "ExitWindowMC",
        "FbGetPresentWindowMC", "FriendGetPresentWindowMC"};
    return art;
}

std::vector<std::string> ScreenArt::startUpArt(const ArtLibrary& art) {
    std::vector<std::string> out = beforeTitleArt();
    const std::vector<std::string> rest = behindTitleArt(art);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

std::vector<std::string> ScreenArt::beforeTitleArt() {
    std::vector<std::string> out = titleArt();
    const std::vector<std::string> sprites = SpriteCache::artNames();
    out.insert(out.end(), sprites.begin(), sprites.end());
    return out;
}

// The map's art first (the title's play button opens it), then the level window's
// that a tap on the map opens, then the other windows'.
std::vector<std::string> ScreenArt::behindTitleArt(const ArtLibrary& art) {
    std::vector<std::string> first = mapArt();
    first.insert(first.end(), {"LevelWindowMC", "HeartsWindowMC"});
    std::set<std::string> leftOut = screenBoundArt();
    std::erase_if(leftOut, [](const std::string& name) { return isMapArt(name); });
    add(leftOut, beforeTitleArt());
    leftOut.insert("Splash");
    std::vector<std::string> out;
    for (const auto& name : first)
        if (art.exists(name) && leftOut.insert(name).second) out.push_back(name);
    for (auto& name : art.symbolNames())
        if (!leftOut.count(name)) out.push_back(std::move(name));
    return out;
}

std::vector<std::string> ScreenArt::levelOpenArt(int levelNumber) {
    std::vector<std::string> art = packArt(packOfLevel(levelNumber));
    if (levelNumber >= 1 && levelNumber <= kLastTutorialLevel)
        art.insert(art.end(), {TutorialWindow::sheetOf(levelNumber), "TutorialWindowMC"});
    return art;
}

void ScreenArt::makeBehindTitle() {
    std::vector<std::string> art = behindTitleArt(art_);
    if (shown_.level > 0 && !shown_.mapNext) std::erase_if(art, isMapArt);
    art_.loadInBackground(art);
}

void ScreenArt::openLevel(int levelNumber) { keep({levelNumber, 0, false, false}, true); }

bool ScreenArt::make(const std::vector<std::string>& names) {
    if (std::all_of(names.begin(), names.end(), [&](const std::string& name) { return art_.loaded(name); })) return true;
    if (!art_.loading()) art_.loadInBackground(names);
    return !art_.loading();
}

void ScreenArt::update(const Screens& shown) {
    art_.adoptLoaded();
    if (forgetPictures_) {
        art_.release({});
        forgetPictures_ = false;
    }
    // Between screens (none shown for a frame) what is loaded stays for the next one.
    if (shown == shown_ || shown == Screens{}) return;
    keep(shown, false);
}

// Keeps the art `shown` needs, made now or on the worker, and lets go of the other
// screen-bound art.
void ScreenArt::keep(const Screens& shown, bool now) {
    shown_ = shown;
    std::set<std::string> wanted;
    if (shown.title) add(wanted, titleArt());
    // The title and the windows over a level that lead to the map keep it a tap away.
    if (shown.title || shown.mapLevel > 0 || shown.mapNext) add(wanted, mapArt());
    if (shown.level > 0) add(wanted, levelOpenArt(shown.level));
    std::vector<std::string> going;
    for (const auto& name : screenBoundArt())
        if (!wanted.count(name)) going.push_back(name);
    art_.release(going);
    // What the screens that close this frame show goes once they are gone.
    forgetPictures_ = true;
    const std::vector<std::string> needed(wanted.begin(), wanted.end());
    if (now) art_.load(needed);
    else art_.loadInBackground(needed);
}

}  // namespace kolvaro
