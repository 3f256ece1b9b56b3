#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/DisplayObject.h"

namespace kolvaro {

class Level;
class TouchScreen;
class LevelMenu;
class TutorialWindow;
class ChooseBoosterWindow;
class FriendsBox;
class LevelWindow;
class PauseWindow;
class ShopMenu;
class SmallWindow;
class RateWindow;
class ExitWindow;
class RulesWindow;
class BoostersWindow;
class HeartsWindow;
class HeartsWindowSmall;
class FbPresentWindow;
class FbInviteWindow;
class FbGetPresentWindow;

// A sparkle of the star bitmap that the root moves outward and shrinks every frame.
struct StarFx {
    DisplayObject::Ptr holder;  // holds one Bitmap of starBitmap at (-35, -35)
    double direction = 0;       // direction of travel, radians
};

// The frame loop's view of the running level. addLevel wraps the Level in it;
// tests put a double here.
class LevelStep {
public:
    virtual ~LevelStep() = default;
    virtual bool levelReady() const = 0;
    virtual void update() = 0;
};

// The root's open screens, the running level and the effects over them: one field per kind,
// empty while the kind is closed. Only the root's add/remove pairs set them.
struct OpenScreens {
    OpenScreens();
    ~OpenScreens();

    std::shared_ptr<Level> level;
    std::unique_ptr<LevelStep> levelStep;      // set together with `level`
    std::shared_ptr<TouchScreen> touchScreen;  // the touch layer over the level
    std::shared_ptr<LevelMenu> levelMenu;
    bool menuOnStage = false;
    std::shared_ptr<TutorialWindow> tutorialWindow;
    std::shared_ptr<ChooseBoosterWindow> chooseBoosterWindow;
    std::shared_ptr<FriendsBox> friendsBox;
    std::shared_ptr<LevelWindow> levelWindow;
    std::shared_ptr<PauseWindow> pauseWindow;
    std::shared_ptr<ShopMenu> shopMenu;
    std::shared_ptr<SmallWindow> smallWindow;
    std::shared_ptr<RateWindow> rateWindow;
    std::shared_ptr<ExitWindow> exitWindow;
    std::shared_ptr<RulesWindow> rulesWindow;
    std::shared_ptr<BoostersWindow> boostersWindow;
    std::shared_ptr<HeartsWindow> heartsWindow;
    std::shared_ptr<HeartsWindowSmall> heartsWindowSmall;
    std::shared_ptr<FbPresentWindow> fbPresentWindow;
    std::shared_ptr<FbInviteWindow> fbInviteWindow;
    std::shared_ptr<FbGetPresentWindow> fbGetPresentWindow;
    DisplayObject::Ptr buttonScreen, buttonBackScreen;
    std::vector<StarFx> starFxArray;
    std::array<std::vector<DisplayObject::Ptr>, 96> friendWindowObjectArray;
};

}  // namespace kolvaro
