#include "level/MapPictures.h"

#include "level/Level.h"

#include <utility>

namespace kolvaro {

MapPictures::MapPictures(Level& level, std::unique_ptr<TiledPicture::Composer> ground,
                         std::unique_ptr<TiledPicture::Composer> building)
    : level_(level), ground_(std::move(ground)), building_(std::move(building)) {
    ground_->picture()->visible = building_->picture()->visible = false;
}

void MapPictures::step() {
    if (std::exchange(opening_, false)) return;  // the frame that builds the level does nothing more
    ground_->composeBand();
    building_->composeBand();
    showWhenDone();
}

// The block layer stays with the level: the roadworks pieces remain its children.
void MapPictures::showWhenDone() {
    if (!done()) return;
    ground_->picture()->visible = building_->picture()->visible = true;
    for (DisplayObject::Ptr* layer : {&level_.backScreen, &level_.buildingScreen})
        if (*layer) {
            (*layer)->removeChildren();
            layer->reset();
        }
}

}  // namespace kolvaro
