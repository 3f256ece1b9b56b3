#pragma once

#include <memory>

#include "platform/TiledPicture.h"

namespace kolvaro {

class Level;

// The map's ground and building pictures while they are made: a band of each a
// frame, behind what the screen shows as the level opens (its pre-level window,
// the fader), so no frame does it all. The pictures stay hidden until both are
// made; then they show and the build-time layers drawn into them go.
class MapPictures {
public:
    MapPictures(Level& level, std::unique_ptr<TiledPicture::Composer> ground,
                std::unique_ptr<TiledPicture::Composer> building);
    bool done() const { return ground_->done() && building_->done(); }
    // The next band of each picture, from the frame after the level's opening.
    void step();

private:
    void showWhenDone();

    Level& level_;
    std::unique_ptr<TiledPicture::Composer> ground_, building_;
    bool opening_ = true;
};

}  // namespace kolvaro
