#include "ui/LevelMenuSocial.h"

#include "ui/LevelMenu.h"

namespace kolvaro {

LevelMenuSocial::LevelMenuSocial(LevelMenu& map) : map_(map) {}

void LevelMenuSocial::clearCaches() {}

void LevelMenuSocial::writeCaptions() {}

bool LevelMenuSocial::goldenFrame(int, int code) const { return code == 5; }

// Buttons without their features would do nothing: they stay out of sight.
void LevelMenuSocial::wireButtons() {
    for (const char* name : {"fbButton", "presentButton", "mailButton"})
        if (auto button = map_.control(name)) button->visible = false;
}

void LevelMenuSocial::refreshBadges() {}

void LevelMenuSocial::placeFaces() {}

void LevelMenuSocial::remove() {}

}  // namespace kolvaro
