#pragma once

#include <functional>
#include <string>

namespace kolvaro {

class Level;
class LevelMenu;
class ChooseBoosterWindow;

// What screens and windows ask of the root about the screens: each screen and window
// kind is opened and closed only through these pairs, and play is started, resumed and
// left through them. The root implements it.
class WindowHost {
public:
    virtual ~WindowHost() = default;

    virtual void addMainMenu() = 0;
    virtual void removeMainMenu() = 0;
    virtual void addLevelMenu(double packNumber, double levelNumber) = 0;
    virtual void removeLevelMenu() = 0;
    virtual void updateLevelMenuButtons() = 0;
    // A level number outside 1..48 is refused (logged, nothing changes).
    virtual void addLevel(double levelNumber, const std::string& startEvent = "") = 0;
    virtual void removeLevel() = 0;
    // Leaves the level and the windows over it for the map; once the map's art is made
    // when it is not yet (the level and its window stay on screen meanwhile).
    virtual void openMapFromLevel(double packNumber, double levelNumber) = 0;
    // The same from the map: the level at `levelNumber`, or the title.
    virtual void openLevelFromMap(int levelNumber) = 0;
    virtual void openTitleFromMap() = 0;
    virtual void removeFbWindow(bool restartAction = false) = 0;
    virtual void deleteFbWindow() = 0;
    virtual void removeLevelWindow() = 0;
    virtual void removePauseWindow() = 0;
    virtual void addShopMenu(const std::string& stuffType = "freeGold") = 0;
    virtual void removeShopMenu() = 0;
    virtual void addSmallWindow(const std::string& type, std::function<void()> callback = nullptr,
                                double offerWallFunds = 0) = 0;
    virtual void removeSmallWindow() = 0;
    virtual void addRateWindow() = 0;
    virtual void removeRateWindow() = 0;
    virtual void removeExitWindow() = 0;
    virtual void addRulesWindow() = 0;
    virtual void removeRulesWindow() = 0;
    virtual void addBoostersWindow() = 0;
    virtual void removeBoostersWindow() = 0;
    virtual void addHeartsWindow() = 0;
    virtual void removeHeartsWindow() = 0;
    virtual void addHeartsWindowSmall() = 0;
    virtual void removeHeartsWindowSmall() = 0;
    virtual void addFbPresentWindow() = 0;
    virtual void removeFbPresentWindow() = 0;
    virtual void addFbInviteWindow() = 0;
    virtual void removeFbInviteWindow() = 0;
    virtual void addFbGetPresentWindow() = 0;
    virtual void removeFbGetPresentWindow() = 0;
    // The tutorial page's last Start: the page slides out and play starts.
    virtual void swapWindow() = 0;
    // Back to play from the pause window, as its Resume does.
    virtual void resumePlay() = 0;
    virtual void addFader() = 0;
    // One result star of the open result window: angle in degrees, delay in seconds.
    virtual void starFall(double xx, double yy, double angle, double delay) = 0;
    // The store's page of the game, where the player rates it.
    virtual void openRatePage() = 0;
    // Re-enters the immersive full-screen mode where the device has it.
    virtual void fullScreen() = 0;
    virtual void stageFrameRate(int fps) = 0;

    // The running level and the open screens that other windows refresh; null while closed.
    virtual Level* runningLevel() = 0;
    virtual LevelMenu* openLevelMenu() = 0;
    virtual ChooseBoosterWindow* openChooseBoosterWindow() = 0;
    // True while `window` is the open window of its kind.
    virtual bool windowOpen(const void* window) const = 0;
};

}  // namespace kolvaro
