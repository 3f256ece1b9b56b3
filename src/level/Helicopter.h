#pragma once

#include "platform/Clip.h"

namespace kolvaro {

class Level;

// The helicopter: crosses the map in a straight line at twice the cars' speed.
// The level step makes, aims and removes it.
class Helicopter {
public:
    explicit Helicopter(Level& level);

    void update();

    ClipPtr graphics;  // HeliCopterMC; rotation is its heading
    Level* parentMC;
    bool heliShow = false;
    double levelX, levelY;
};

}  // namespace kolvaro
