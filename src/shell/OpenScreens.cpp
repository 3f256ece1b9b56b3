/*
 * Gives the set of open screens its constructor and destructor out of line, so code that sees the
 * screen classes only forward declared does not generate its own.
 */
#include "shell/OpenScreens.h"

#include "level/Level.h"
#include "level/TouchScreen.h"
#include "ui/BoostersWindow.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/ExitWindow.h"
#include "ui/FbGetPresentWindow.h"
#include "ui/FbInviteWindow.h"
#include "ui/FbPresentWindow.h"
#include "ui/FriendsBox.h"
#include "ui/HeartsWindow.h"
#include "ui/HeartsWindowSmall.h"
#include "ui/LevelMenu.h"
#include "ui/LevelWindow.h"
#include "ui/PauseWindow.h"
#include "ui/RateWindow.h"
#include "ui/RulesWindow.h"
#include "ui/ShopMenu.h"
#include "ui/SmallWindow.h"
#include "ui/TutorialWindow.h"

namespace kolvaro {

OpenScreens::OpenScreens() = default;
// Members go in reverse order of declaration: levelStep is destroyed before `level` is let go.
OpenScreens::~OpenScreens() = default;

}  // namespace kolvaro
