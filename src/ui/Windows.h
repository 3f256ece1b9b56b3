#pragma once

// Every screen and window class the root opens, for the root's files that walk them all.
// A window class that leaves the placeholders joins this list.
#include "social/FbGetPresentWindow.h"
#include "social/FbInviteWindow.h"
#include "social/FbPresentWindow.h"
#include "social/FriendsBox.h"
#include "ui/BoostersWindow.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/ExitWindow.h"
#include "ui/HeartsWindow.h"
#include "ui/HeartsWindowSmall.h"
#include "ui/LevelMenu.h"
#include "ui/MainMenu.h"
#include "ui/PauseWindow.h"
#include "ui/RateWindow.h"
#include "ui/RulesWindow.h"
#include "ui/ShopMenu.h"
#include "ui/SmallWindow.h"
#include "ui/TutorialWindow.h"
#include "ui/WindowPlaceholders.h"
