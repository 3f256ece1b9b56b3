#pragma once

namespace kolvaro {

class Level;
struct Platform;

// The platform services of a level's root (art, renderer, random).
Platform& levelPlatform(const Level& level);

// Builds a level's map from its two grids of cell codes, once, inside the Level
// constructor: the ground tiles and the art of every code, drawn into the ground and
// building pictures; the layers that cars, pedestrians and shadows move on; the traffic
// lights; the vignette; the position lists; and the map's fixed actors.
class MapBuilder {
public:
    explicit MapBuilder(Level& level);
    void build();

private:
    Level& level_;
};

}  // namespace kolvaro
