#pragma once

#include "platform/Clip.h"

namespace kolvaro {

class Level;
class Main;

// A manhole: opens on its timer, holds traffic while open, closed by repair taps.
class Sewer {
public:
    Sewer(Level& level, Main& parent);

    Level& level;
    Main& parentMC;
    double timer;        // frames until it next opens
    bool open = false;
    bool occupied = false;  // the car that stepped last is near the closed manhole
    ClipPtr graphics;    // SewerMC, frame 1 while closed
    ClipPtr sectorRing;  // the repair ring while open

    static constexpr double kTapRadius = 40;

    void update();
    // Closes the manhole: the closed picture, the ring taken off.
    void remover();

    bool fullyOpen() const { return graphics->currentFrame() == graphics->totalFrames(); }
    // Whether a tap at a level point is a repair tap on this manhole.
    bool hitBy(double x, double y) const;
    // One repair tap; the sixth (or one with the repair booster) closes the manhole.
    void repairTap();
};

}  // namespace kolvaro
