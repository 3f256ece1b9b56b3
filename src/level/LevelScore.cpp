#include "level/Level.h"

#include <cmath>

#include "platform/DisplayObject.h"
#include "shell/SoundManager.h"

namespace kolvaro {

void Level::showBonus(double, double, double points, bool wow) {
    if (levelStop) return;
    if (points < 0) {
        if (victory || fineFactor == 0) return;
        time += points * fineFactor;
    } else if (points > 0) {
        if (points > 10) points = std::floor(points * scoreFactor + 0.5);
        if (points > 990) points = 990;
        time += points;
        soundManager->dingSound(gameSound);
        if (wow) soundManager->bonusSound(gameSound);
    }
    if (time < 0) time = 0;
}

void Level::updateButtons() {}

void Level::comboClear() { comboCounter = 0; }

void Level::comboShow() {
    if (comboCounter > 20) comboCounter = 2;
}


void Level::pauseButtonPressed() {}

}  // namespace kolvaro
