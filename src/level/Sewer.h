#pragma once

#include <limits>
#include <memory>

#include "platform/Clip.h"

namespace kolvaro {

class Level;
class LevelHost;
class Car;
class SoundManager;

// A manhole on a road cell. After a random number of level steps it opens with
// a sound (once no moving car is close), holds the cars that come up to it and smokes
// until six repair taps (one with the repair booster) close it. Levels 1 to 10
// open it once per attempt.
class Sewer {
public:
    Sewer(Level& level, LevelHost& parent);
    ~Sewer();

    Level* parentMC;
    LevelHost* mainParentMC;
    ClipPtr graphics;          // SewerMC: frame 1 closed, then the opening, the last frame open
    int sewerTimer = 0;        // level steps since it was last closed
    int sewerTime = 0;         // the value of sewerTimer from which it opens, once no moving car is close
    bool sewerOpen = false;
    bool occupied = false;     // a moving car was close to the closed manhole in this step
    ClipPtr sectorRing;        // SectorRingMC while open: frames 1-7 the taps, 8 the one-tap booster
    int smokeCounter = 0;
    std::unique_ptr<SoundManager> soundManager;

    static constexpr int kNever = std::numeric_limits<int>::max();  // an opening time sewerTimer never reaches
    static constexpr double kTapRadius = 40;

    void update();
    // Closes the manhole: picture 1, timer 0, no ring.
    void remover();
    // For a restart of the level; levels 1 to 10 then open at step 240.
    void restart();

    // The car's side, as it steps: brakes hard in the square before an opening
    // or open manhole, and marks a closed manhole occupied when moving within 100 px.
    // (cosH, sinH) is the car's heading at (x, y).
    void meetCar(Car& car, double x, double y, double cosH, double sinH);

    bool opening() const { return graphics->currentFrame() > 1; }
    bool fullyOpen() const { return graphics->currentFrame() == graphics->totalFrames(); }
    // Whether a tap at a level point is a repair tap on this manhole.
    bool hitBy(double x, double y) const;
    // One repair tap; the sixth (or one with the repair booster) closes the manhole.
    void repairTap();

private:
    void drawOpeningTime();
    void finishOpening();
    void open();
    void smoke();

    bool playing_ = false;  // the opening plays one picture per step
};

}  // namespace kolvaro
