#pragma once

#include <vector>

#include "platform/BitmapData.h"

namespace kolvaro {

// Pictures of the people, cars and effects drawn once at start-up.
class SpriteCache {
public:
    std::vector<BitmapDataPtr> manSpriteArray_01, manSpriteArray_02, manSpriteArray_03, manSpriteArray_04,
        manSpriteArray_05;
    std::vector<BitmapDataPtr> carSpriteArray_01, carSpriteArray_02, carSpriteArray_03, carSpriteArray_04,
        carSpriteArray_05, carSpriteArray_06;
    std::vector<BitmapDataPtr> trafficatorsArray;
    std::vector<BitmapDataPtr> shadowSpriteArray;
    BitmapDataPtr starBitmap;
};

}  // namespace kolvaro
