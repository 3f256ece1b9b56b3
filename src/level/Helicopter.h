#pragma once

#include "platform/Clip.h"

namespace kolvaro {

class Level;

// The helicopter: crosses the map in a straight line at twice the cars' speed.
// The level step makes, aims and removes it.
class Helicopter {
public:
    explicit Helicopter(Level& level);

    static constexpr double kTapRadius = 40;

    void update();
    bool hitBy(double x, double y) const;
    // A tap: points, and a pop of the picture; it flies on.
    void tapped();

    ClipPtr graphics;  // HeliCopterMC; rotation is its heading
    Level* parentMC;
    bool heliShow = false;
    double levelX, levelY;
};

}  // namespace kolvaro
