// Resuming play from the pause window, and when the rate prompt comes by itself.
#include "level/Level.h"
#include "shell/Main.h"
#include "shell/SoundManager.h"

namespace kolvaro {

namespace {
constexpr int64_t kDaySeconds = 86400;
}

void Main::resumePlay() {
    pause = false;
    if (level) {
        level->restartClockTick();
        level->playLevelSounds();
    } else if (soundManager) {
        soundManager->inGameMusic(gameMusic);
        soundManager->backAmbient(gameSound);
    }
    removePauseWindow();
}

bool Main::rateWindowDue() const {
    return !alreadyRated && rateApp && showRateButton && !showRateWindow && levelWin;
}

bool Main::offerRateWindow() {
    if (!rateWindowDue()) return false;
    addRateWindow();
    showRateWindow = true;
    rateApp = false;
    rateTime = now();
    return true;
}

// Compared as now less a day, so that a saved time at the far end of its range cannot overflow.
void Main::checkRateDay() { rateApp = !alreadyRated && now() - kDaySeconds > rateTime; }

}  // namespace kolvaro
