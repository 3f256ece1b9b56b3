/*
 * Passes the calls a running level makes on its host through to the root. It keeps no state but
 * the reference to the root, so each answer reflects what the root has open at that moment, and
 * the root must outlive it.
 */
#include "shell/RootLevelHost.h"

#include "level/Level.h"
#include "shell/Main.h"
#include "social/FacebookConnect.h"

namespace kolvaro {

// The base is initialised before root_, so its arguments come from the parameter `root`, not the
// member.
RootLevelHost::RootLevelHost(Main& root)
    : LevelHost({root.platform_, root.progress, root.lives, root.wallet, root.ratePrompt, root.frame, root.screen,
                 root.sound, root.texts, root.sprites}),
      root_(root) {}

DisplayObject& RootLevelHost::canvas() { return root_; }
// Null while no level is open; the two button layers below are likewise null while unset, and all
// three stay owned by `open`.
Level* RootLevelHost::runningLevel() { return root_.open.level.get(); }
DisplayObject* RootLevelHost::buttonBackScreen() { return root_.open.buttonBackScreen.get(); }
DisplayObject* RootLevelHost::buttonScreen() { return root_.open.buttonScreen.get(); }
void RootLevelHost::fullScreen() { root_.fullScreen(); }

// Without a Facebook service there is nothing to clear, and play starts all the same.
void RootLevelHost::playStarted() {
    if (root_.services.facebookConnect) root_.services.facebookConnect->clear();
}

void RootLevelHost::addLevelWindow(double levelNumber, double stars, double totalScore, bool newRecord, bool victory,
                                   int sheriffStarsGot, int lifesGot) {
    root_.addLevelWindow(levelNumber, stars, totalScore, newRecord, victory, sheriffStarsGot, lifesGot);
}

void RootLevelHost::removeLevelWindow() { root_.removeLevelWindow(); }
void RootLevelHost::addFbWindow(bool restartAction) { root_.addFbWindow(restartAction); }
void RootLevelHost::addPauseWindow() { root_.addPauseWindow(); }
void RootLevelHost::stageFrameRate(int fps) { root_.stageFrameRate(fps); }
void RootLevelHost::removeFx() { root_.removeFx(); }

void RootLevelHost::addStarFx(double x, double y, double direction, double rotation, double scale) {
    root_.addStarFx(x, y, direction, rotation, scale);
}

}  // namespace kolvaro
