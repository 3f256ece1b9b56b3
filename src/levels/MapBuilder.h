#pragma once

namespace kolvaro {

class Level;

// Builds a level's map from its two grids of cell codes, once, inside the Level
// constructor: the ground tiles and the art of every code, drawn into the ground and
// building pictures; the layers that cars, pedestrians and shadows move on; the traffic
// lights; the vignette; the position lists; and the map's fixed actors.
class MapBuilder {
public:
    explicit MapBuilder(Level& level);
    // Both steps below, in order.
    void build();
    // Makes the layers new, clears the level's flags and lays every cell in scan
    // order: its ground tile, then the pieces and actors of its level code and of its
    // layer code. The back, block and building layers then hold the pieces.
    void layOut();
    // Draws the layers into the ground and building pictures, stacks the map and the
    // vignette on the level root and releases the back and building layers.
    void compose();

private:
    Level& level_;
};

}  // namespace kolvaro
