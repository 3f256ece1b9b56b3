#pragma once

#include "ui/MenuWindow.h"

namespace kolvaro {

// The pause window over a running level: "Paused", the level's goal, and three ways on.
// Resume goes back to play with its music and ambience; Restart starts a new attempt
// from the pre-level window (a life, taken above level 4); Map leaves for the level map
// (a life taken above level 4 while one is left). Restart and Map report the abandoned
// run to the game server with score 0 and no stars. A button acts on the release of a
// press on it; from then until its action no button takes presses.
class PauseWindow : public MenuWindow {
public:
    PauseWindow(UiContext& root, double levelNumber, double stars);
    // The root calls it when it closes the window.
    void pauseWindowRemover();

    double levelNumber = 0;
    double scoreTarget = 0;  // the level's, when the window was made

private:
    bool isOpen() const override;
    void wireButtons();
    void unwireButtons();
    void restart();
    void toMap();
    void reportAbandonedRun();

    int resumeId_ = 0, restartId_ = 0, exitId_ = 0;
    bool removed_ = false;
};

}  // namespace kolvaro
