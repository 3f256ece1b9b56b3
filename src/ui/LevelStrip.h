#pragma once

#include <array>
#include <deque>
#include <functional>
#include <vector>

#include "platform/Clip.h"

namespace kolvaro {

class ArtLibrary;
class Renderer;

// The level map's strip (`buttonBlock`): the 48 level buttons, the path dots between
// them, the turning sun at the furthest level and the red arrow over it. Each button is
// baked into a picture, a few a frame from the map's opening on, those about the level
// it opens at first; until then it shows as its clip. It is dragged sideways with the finger, carries on by half a drag when let go and
// glides to rest within its ends. Positions are in the map's own space unless named
// otherwise; button centres are in the strip's space.
class LevelStrip {
public:
    static constexpr int kLevels = 48;
    static constexpr int kDotsPerGap = 4;
    static constexpr double kOvershoot = 120;  // a drag may pull the strip this far past an end
    static constexpr double kTapSlop = 20;     // a tap moves the finger and the strip less than this
    static constexpr double kButtonReach = 60; // a tap takes a button whose centre is nearer in x and y
    static constexpr int kBakesPerFrame = 4;   // buttons baked a frame

    // The look of one level button: its progress code and whether its golden frame shows.
    struct ButtonLook {
        int code = 1;
        bool golden = false;
    };
    using LookOf = std::function<ButtonLook(int level)>;

    // `renderer` may be null (no screen): the buttons then stay live clips.
    LevelStrip(ClipPtr block, ArtLibrary& art, Renderer* renderer);

    ClipPtr block;
    // Index 0 an empty placeholder at x 0; 1 to 48 the holders of the buttons.
    std::array<DisplayObject::Ptr, kLevels + 1> buttonsArray;
    std::array<ButtonLook, kLevels + 1> looks{};  // what each button was baked with
    std::vector<ClipPtr> levelDotsArray;  // four a gap, the gap between levels 1 and 2 first
    std::vector<ClipPtr> sunArray;
    ClipPtr redArrow;
    ClipPtr pressArea;         // the invisible LevelsFeedBackMC
    double buttonsBackWidth = 0;     // the scroll width
    double buttonBlockReleaseX = 0;  // the glide target

    // --- building, in the order the map opens
    // Places the 48 buttons in level order, to be baked, with the sun at `furthest` and
    // the dots of each gap.
    void drawButtons(const LookOf& look, int furthest);
    // Bakes one button again, in place, with its current look.
    void redrawButton(int level, ButtonLook look);
    // Shifts the strip so that the level's button stands where the strip's origin stood;
    // the buttons about it are baked first.
    void openAt(int level);
    // The dots of the gaps up to the furthest level are lit; every dot is shown.
    void lightDots(int furthest);
    void addPressArea(double packPeriod);
    void addArrow(int furthest);
    // Measures the scroll width and keeps the strip within the drag's lower limit.
    void measure(double packPeriod);
    // The strip rests where it stands.
    void rest() { buttonBlockReleaseX = x_; }
    // The strip's place on the map (its node stands there, rounded to whole screen pixels).
    double x() const { return x_; }
    void setX(double x);

    // --- the drag
    void press(Point finger);
    void move(Point finger);
    // Release or leave: acts only while the strip is held.
    void letGo();
    // One frame: buttons baked, the glide toward its target, and the sun's turn.
    void update();
    bool held() const { return held_; }

    // --- taps
    // Whether a release at `finger` ends a tap that began with a press on the strip.
    bool isTap(Point finger) const;
    // The first level whose button centre lies within reach of the point, or 0.
    int levelAt(Point onMap) const;
    // Forgets the press, so that the next release without a press of its own is no tap.
    void endGesture() { pressed_ = false; }

    // A button's centre in the strip's space (level 0: the placeholder).
    Point buttonCentre(int level) const;
    // Takes the sun and the lists down.
    void remove();

    // Sets a level button's number, frames and stars for its look.
    static void dress(Clip& button, int level, ButtonLook look);

private:
    static DisplayObject::Ptr holding(const ClipPtr& button);
    void bake(DisplayObject& holder);
    void bakeSome();
    void placeDots(int level);
    double lowerLimit() const { return -buttonsBackWidth - kOvershoot; }

    ArtLibrary& art_;
    Renderer* renderer_;
    DisplayObject::Ptr back_;  // the strip's background layer, where the dots go
    std::deque<int> unbaked_;  // levels whose buttons are baked next, first first
    double x_;
    bool held_ = false;
    bool pressed_ = false;  // the gesture began with a press on the strip
    double deltaX_ = 0;
    double buttonBlockX_ = 0;
    Point menuMouse_;
};

}  // namespace kolvaro
