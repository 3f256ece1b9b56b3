#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clip.h"

namespace kolvaro {

struct UiContext;
class SoundManager;

// The window that ends every run of a level. It reports the run to the game server
// and shows one of two views: the victory view counts the score up, lets the won
// stars fall and marks a new record (with its post to the social network); the
// out-of-time view sells thirty more seconds for sheriff stars. Both lead on to the
// next level, a restart or the level map. Only the root's addLevelWindow makes it,
// and only its removeLevelWindow closes it.
class LevelWindow {
public:
    static constexpr int kContinuePrice = 49;     // sheriff stars for thirty more seconds
    static constexpr int kLastLevel = 48;
    static constexpr int kFreeLevels = 4;         // levels whose restart and map cost no life

    LevelWindow(UiContext& root, double levelNumber, double stars, double score, bool newRecord, bool victory,
                int sheriffStarsGot, int lifesGot);
    ~LevelWindow();
    LevelWindow(const LevelWindow&) = delete;
    LevelWindow& operator=(const LevelWindow&) = delete;

    ClipPtr graphics;  // LevelWindowMC: frame 1 victory, frame 2 out of time
    double levelNumber;
    double levelStars;
    bool newRecord;
    double scoreCounter = -100;  // the count the score field shows
    double score;
    int sheriffStarsGot;
    int lifesGot;
    bool victory;
    bool windowOnStage = false;  // set by the root when the slide-in starts
    bool statSaved = false;      // the game server acknowledged this run's report

    // The score count-up, once per frame of the root's loop.
    void update();
    // A store payment set a new balance.
    void updateFunds();
    // The root took the node off: every handler of the window lets go.
    void levelWindowRemover();

    // --- inspection
    // "+ 30 sec" was pressed before the report's acknowledgement and goes out when it comes.
    bool continueAsked() const { return continueAsked_; }
    const ClipPtr& recordBadge() const { return recordBadge_; }

private:
    void showVictory();
    void showOutOfTime();
    void raiseFurthestLevel();
    void report(double reportedScore, double reportedStars);
    void awaitAcknowledgement();
    void writeText(const char* field, const std::string& text, const ClipPtr& clip = nullptr);
    void writeLabel(const char* button, const std::string& key);

    // Buttons act on the release of a press on them, once their spring-back ends.
    void wire(const char* button, void (LevelWindow::*action)(), bool click, double seconds = 0.25);
    void wireShare();
    bool isOpen() const;

    void nextLevel();
    void restart();
    void menu();
    void continueRun();
    void buyContinue();
    void continued();
    void shareEvent();
    void fbButtonEvent();
    void postRecord();
    void sharedRecord();

    void spendLife();
    void showContinueWaiting();
    void countStep();
    void showStarsAndRecord();
    void showRecordBadge();

    UiContext* root_;
    std::unique_ptr<SoundManager> soundManager_;
    ClipPtr recordBadge_;
    bool continueAsked_ = false;
    bool shareBusy_ = false;  // the share button takes no presses
    bool shareLogsIn_ = false;
    int ackListener_ = 0;
    std::vector<std::pair<DisplayObject::Ptr, int>> listeners_;
    // Answers, tweens and button completions that come after the window closed check it.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kolvaro
