#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/Clip.h"
#include "ui/BoosterDraw.h"
#include "ui/BoosterReel.h"

namespace kolvaro {

struct UiContext;
class TextTable;
class SoundManager;

// The two lines of the goal for the coming or running attempt of a level: what to
// score (or, on the first four levels, to complete it) and the next star to reach.
struct GoalText {
    std::string first, second;
    static GoalText of(const TextTable& texts, int levelNumber, int progressCode, double target);
};

// The window between choosing a level and playing it: the level card (number, stars,
// best score, goal) and, above level 10, the draw stage with a paid reel per booster
// tier. Start plays (held while a paid draw waits for its answer), Menu goes back to
// the map. Only the root opens and closes it (addFbWindow, removeFbWindow,
// deleteFbWindow).
//
// The window keeps what it needs of the level from the moment it is made (its number
// and which features its map has), so a paid draw whose answer comes after the window
// or the level has gone still fills the level's slot and touches nothing that is gone.
class ChooseBoosterWindow {
public:
    ChooseBoosterWindow(UiContext& root, double levelNumber, bool restartAction = false);
    ~ChooseBoosterWindow();
    ChooseBoosterWindow(const ChooseBoosterWindow&) = delete;
    ChooseBoosterWindow& operator=(const ChooseBoosterWindow&) = delete;

    ClipPtr graphics;
    double levelNumber;
    bool restartAction;

    // Steps the spinning reels; on the draw stage only.
    void update();
    // The balance and the lives as the root holds them now.
    void updateButtons();
    // The goal with another target (a friend's better score on a three-star level).
    void updateScore(double score);

    bool drawStage() const { return drawStage_; }
    const BoosterReel& reel(BoosterTier tier) const { return *reels_[static_cast<size_t>(tier)]; }
    const LevelFeatures& features() const { return features_; }

private:
    struct PaidDraw;

    void fillCard();
    void writeGoal();
    void attachCardButtons();
    int onRelease(const ClipPtr& control, void (ChooseBoosterWindow::*handler)());
    void springThen(const ClipPtr& control, void (ChooseBoosterWindow::*action)());
    void showStartLabel(bool start);
    void askForBalance();

    void startPressed();
    void menuPressed();
    void hintPressed();
    void startAction();
    void menuAction();
    void hintButtonEvent();

    void openDrawStage();
    void drawTapped(BoosterTier tier);
    void buttonPressed(BoosterTier tier);
    void reelStopped(BoosterReel& reel);
    void dropMessage(const std::string& text);
    void setMessage(const std::string& text);

    bool isOpen() const;
    bool paidDrawWaiting() const;
    int slot(BoosterTier tier) const;

    UiContext* root_;
    int level_;               // 1 to 48
    LevelFeatures features_;  // of the level's map, as it was built
    double target_ = 0;       // the goal's score
    bool drawStage_ = false;
    std::array<std::unique_ptr<BoosterReel>, 3> reels_;
    double messageY_ = 0;     // the message line's resting place
    int startListener_ = 0;
    std::unique_ptr<SoundManager> soundManager_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kolvaro
