#pragma once

#include <string>
#include <vector>

namespace kolvaro {

class ArtLibrary;

// Which art stays loaded, by the screens that show it. The windows' art stays once
// made behind the title. The title's art stays while the title shows. The map's art (its
// tiles too) stays while the title or the map shows; it goes as a level opens, and the worker
// makes it again once a window that leads to the map opens over the level (the pause and
// the result window). A level keeps its pack's art (and its tutorial page's for levels 1
// to 4); the map keeps no level's art. A screen opened by a tap whose art is not made
// (a level from the map, the title from the map, the map from a level) waits for the
// worker to make it, what is shown staying (Main::openWhenArtMade). A level the runner
// opens at once makes its own art. What is let go is handed back to the system once no
// clip shows it.
class ScreenArt {
public:
    // What is shown: the level open, the level the map shows (0: none), the title, and
    // whether a window over the level leads to the map (the result or the pause window).
    struct Screens {
        int level = 0;
        int mapLevel = 0;
        bool title = false;
        bool mapNext = false;
        bool operator==(const Screens&) const = default;
    };

    explicit ScreenArt(ArtLibrary& art) : art_(art) {}

    // Every symbol the title, the map and the windows show: before the title, then behind it.
    static std::vector<std::string> startUpArt(const ArtLibrary& art);
    // What the splash waits for: the title's art and the sprites the start draws.
    static std::vector<std::string> beforeTitleArt();
    // The map's and the windows' art, made on the worker once the title is on
    // screen, in the order the player is likely to need it.
    static std::vector<std::string> behindTitleArt(const ArtLibrary& art);
    // The title screen's and its rules window's art.
    static const std::vector<std::string>& titleArt();
    // The level map's art and the windows' that only the map and the title open.
    static const std::vector<std::string>& mapArt();
    // The art a level of this number shows, the pages over it included.
    static std::vector<std::string> levelOpenArt(int levelNumber);

    // Has the worker make the art of behindTitleArt, but for the map's while a level
    // is open that no window leads from to the map.
    void makeBehindTitle();
    // Before level n is built: lets go of what it does not show, then makes what it
    // shows that the worker has not made yet.
    void openLevel(int levelNumber);
    // Once a frame, after the frame's closed screens are gone: takes in what the
    // worker made, has it make what the screens now shown need, and lets go of the rest.
    void update(const Screens& shown);
    // Has the worker make the named art unless it is taken in: true once a screen showing
    // it can open without making any of it here (what the worker could not make is not waited for).
    bool make(const std::vector<std::string>& names);

private:
    void keep(const Screens& shown, bool now);

    ArtLibrary& art_;
    Screens shown_{-1, -1, false, false};
    bool forgetPictures_ = false;  // the closed screens' pictures are let go at the next frame's end
};

}  // namespace kolvaro
