#pragma once

#include <string>
#include <vector>

#include "platform/BitmapData.h"

namespace kolvaro {

class ArtLibrary;
class DisplayObject;
class Renderer;

// Pictures of the people, cars and effects drawn once at start-up.
class SpriteCache {
public:
    // Draws every picture once, with the renderer (none without one).
    void build(ArtLibrary& art, Renderer* renderer);
    // The symbols build() draws.
    static std::vector<std::string> artNames();
    // One picture as the cache draws it: the clip's origin at the bitmap's centre.
    static BitmapDataPtr picture(Renderer* renderer, DisplayObject& clip);

    std::vector<BitmapDataPtr> manSpriteArray_01, manSpriteArray_02, manSpriteArray_03, manSpriteArray_04,
        manSpriteArray_05;
    std::vector<BitmapDataPtr> carSpriteArray_01, carSpriteArray_02, carSpriteArray_03, carSpriteArray_04,
        carSpriteArray_05, carSpriteArray_06;
    std::vector<BitmapDataPtr> trafficatorsArray;
    std::vector<BitmapDataPtr> shadowSpriteArray;
    BitmapDataPtr starBitmap;
};

}  // namespace kolvaro
