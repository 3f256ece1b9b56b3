// Resuming play from the pause window, and when the rate prompt comes by itself.
#include "level/Level.h"
#include "shell/Main.h"
#include "state/SoundManager.h"

namespace kolvaro {

namespace {
constexpr int64_t kDaySeconds = 86400;
}

void Main::resumePlay() {
    frame.pause = false;
    if (open.level) {
        open.level->restartClockTick();
        open.level->playLevelSounds();
    } else if (services.soundManager) {
        services.soundManager->inGameMusic(sound.gameMusic);
        services.soundManager->backAmbient(sound.gameSound);
    }
    removePauseWindow();
}

bool Main::rateWindowDue() const {
    return !ratePrompt.alreadyRated && ratePrompt.rateApp && ratePrompt.showRateButton && !ratePrompt.showRateWindow &&
           ratePrompt.levelWin;
}

bool Main::offerRateWindow() {
    if (!rateWindowDue()) return false;
    addRateWindow();
    ratePrompt.showRateWindow = true;
    ratePrompt.rateApp = false;
    ratePrompt.rateTime = now();
    return true;
}

// Compared as now less a day, so that a saved time at the far end of its range cannot overflow.
void Main::checkRateDay() {
    ratePrompt.rateApp = !ratePrompt.alreadyRated && now() - kDaySeconds > ratePrompt.rateTime;
}

}  // namespace kolvaro
