#pragma once

#include "platform/Clip.h"

namespace kolvaro {

class Level;

// The helicopter: flies in a straight line at twice the cars' speed; every tap
// on it scores. The level step launches, moves and lands it; it and its shadow
// are built with the level and reused for every flight.
class Helicopter {
public:
    explicit Helicopter(Level& level);

    static constexpr double kTapRadius = 40;
    static constexpr double kShadowDrop = 20;  // the shadow lies this far below it
    static constexpr double kBeyond = 250;     // gone this far past the visible part
    static constexpr double kRotorTurn = 40;      // degrees a step, main rotor
    static constexpr double kTailRotorTurn = 60;  // degrees a step, tail rotor

    // Starts a flight at a level point, aimed at the map centre.
    void launch(double x, double y);
    void update();
    // Shown once and now more than kBeyond px outside the visible part of the map.
    bool gone() const;
    bool hitBy(double x, double y) const;
    // A tap: points, and a pop of the picture; it flies on.
    void tapped();

    ClipPtr graphics;           // HeliCopterMC; rotation is its heading
    DisplayObject::Ptr shadow;  // HeliShadowMC
    Level* parentMC;
    bool heliShow = false;
    double levelX, levelY;

private:
    void placeShadow();
    void turnRotors();

    ClipPtr rotor_, tailRotor_;  // the art's `rotor` and `tailRotor`, if it has them
};

}  // namespace kolvaro
