#pragma once

#include "level/LevelHost.h"

namespace kolvaro {

class Main;

// The root as the running level's host: the root's state objects, its layers and
// its windows. Main owns one and hands it to every level it makes.
class RootLevelHost final : public LevelHost {
public:
    explicit RootLevelHost(Main& root);

    DisplayObject& canvas() override;
    bool stepsMapPictures() const override { return true; }
    Level* runningLevel() override;
    DisplayObject* buttonBackScreen() override;
    DisplayObject* buttonScreen() override;
    void fullScreen() override;
    void playStarted() override;
    void addLevelWindow(double levelNumber, double stars, double totalScore, bool newRecord, bool victory,
                        int sheriffStarsGot, int lifesGot) override;
    void removeLevelWindow() override;
    void addFbWindow(bool restartAction) override;
    void addPauseWindow() override;
    void stageFrameRate(int fps) override;
    void removeFx() override;
    void addStarFx(double x, double y, double direction, double rotation, double scale) override;

private:
    Main& root_;
};

}  // namespace kolvaro
