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

    void update();
    // Closes the manhole: the closed picture, the ring taken off.
    void remover();
};

}  // namespace kolvaro
