#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clip.h"

namespace kolvaro {

struct UiContext;
class SoundManager;
class Progress;
class LevelStrip;
class LevelMenuSocial;
struct ServerEvent;

// The offer's time left as hours, minutes and seconds, each two digits; past 99 hours as
// days, hours and minutes.
std::string offerClock(int64_t seconds);
// The number a badge shows: "99+" above 99.
std::string badgeText(int number);

// The level map: the screen between the title and play. The 48 levels stand on a strip
// the player drags sideways; a tap on an open level starts it. Around the strip stand
// the lives block with the time to the next life, the sheriff-badge balance, the timed
// offer's countdown, the avatar with the furthest level, the back and rate buttons, and
// the social buttons (LevelMenuSocial).
class LevelMenu {
public:
    LevelMenu(UiContext& root, double packNumber, double levelNumber);
    ~LevelMenu();
    LevelMenu(const LevelMenu&) = delete;
    LevelMenu& operator=(const LevelMenu&) = delete;

    ClipPtr graphics;
    double levelNumber;       // the level the strip opened at
    double packPeriod = 960;  // the canvas width
    bool offerCountdown = false;

    // --- what the root calls
    // One frame: the sun's turn, the strip's glide, the offer's countdown.
    void update();
    // The time to the next life, `seconds` from now: whole minutes and seconds, unpadded.
    void timerUpdate(double seconds);
    void heartUpdate();
    void updateFunds();
    // Raises the furthest level to one past the highest completed level and has the root
    // build the map anew (after a profile switch).
    void updateButtons();
    // true: the rate button goes for good; false: it rests at its first frame.
    void updateRateButton(bool rated);
    void updateInvitableFriends();
    void levelMenuRemover();

    // --- what the social features build on
    UiContext& root() const { return *root_; }
    bool live() const { return root_ != nullptr; }
    LevelStrip& strip() { return *strip_; }
    ClipPtr control(const std::string& name) const { return graphics->clip(name); }
    // The number badge (`redRing`) of a button: shown with the number above 0, hidden otherwise.
    void setBadge(const std::string& button, int number);
    // A friend's face on the strip, 40 px left of the level's button; null for no level.
    ClipPtr addFace(int level);
    std::vector<ClipPtr> friendWindowArray;
    // Bakes one level button again, with its current code and golden frame.
    void redrawButton(int level);
    // The click, the squash and the spring-back over `seconds`; then `action`, while the map is open.
    void pressFeedback(const ClipPtr& control, double squash, std::function<void()> action, double seconds = 0.25);
    // A listener on a control; it runs only while the map is open. Detached by the remover.
    int listen(const ClipPtr& control, PointerType type, std::function<void()> handler);

    // The progress codes and the furthest level as an opening raises them: the level after
    // every completed level opens, and the furthest level is one past the highest (48 at most).
    static void raiseProgress(Progress& progress);

private:
    // The opening, step by step.
    void buildArt(double packNumber);
    void showAvatarLevel();
    void drawStrip();
    void wireControls();
    void anchorCorners();
    void listenForTaps();
    void wireStrip();
    void paceInterstitial();
    void raiseControls();
    void askBalance();

    void stripPress(PointerEvent& e);
    void stripMove(PointerEvent& e);
    void stripLetGo(PointerEvent& e);
    void offerStep();
    void balanceAnswer(const ServerEvent& event);
    void tapTest(Point finger);
    void openLevel(int level);
    void detach(const DisplayObject* node);
    void detachStrip();
    Point onMap(Point stage) const;
    int furthest() const;

    UiContext* root_;
    std::unique_ptr<SoundManager> soundManager_;
    std::unique_ptr<LevelStrip> strip_;
    std::unique_ptr<LevelMenuSocial> social_;
    struct Attached {
        std::weak_ptr<DisplayObject> node;
        int id;
    };
    std::vector<Attached> listeners_;
    std::vector<Attached> stripListeners_;
    int moneyListener_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool starting_ = false;  // a level is asked for: it opens once its art is made
};

}  // namespace kolvaro
