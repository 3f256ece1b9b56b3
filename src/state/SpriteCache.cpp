/*
 * Renders the art's pedestrians, cars, shadows and star effect into lists of bitmaps. build()
 * hands the library and the renderer to a short-lived Drawer, which creates each symbol, steps it
 * through its frames and appends one picture at a time to the list it is given. A picture's place
 * in its list is the only record of what it shows, so the order of drawing matters. The lists are
 * appended to and not emptied first, so a second build() on the same cache would double them.
 */
#include "state/SpriteCache.h"

#include <algorithm>
#include <string>

#include "platform/ArtLibrary.h"
#include "platform/Clip.h"
#include "platform/Renderer.h"

namespace kolvaro {

namespace {

const char* const kManSymbols[5] = {"ManMC_01", "ManMC_02", "ManMC_03", "ManMC_04", "ManMC_05"};
// Car type n (1 small, 2 medium, 3 big, 4 police, 5 ambulance, 6 fire) -> symbol.
const char* const kCarSymbols[6] = {"CarMC", "CarMediumMC", "CarBigMC", "CarPoliceMC", "CarAmbulanceMC", "CarFireMC"};
const char* const kShadowSymbols[3] = {"ShadowSmallMC", "ShadowMediumMC", "ShadowBigMC"};
const char* const kStarSymbol = "StarFxMC";

// Types outside 1 to 6 fall to the nearest end: 0 gives CarMC and 9 gives CarFireMC.
const char* carSymbol(int type) { return kCarSymbols[std::clamp(type, 1, 6) - 1]; }

// Looks the name up again after each removal, so several children of one name all go; the loop
// ends when the lookup finds none.
void removeChildClip(Clip& clip, const std::string& name) {
    while (auto child = clip.clip(name)) child->removeFromParent();
}

// Draws the pictures of the art's symbols with the renderer (none without one).
struct Drawer {
    ArtLibrary& art;
    Renderer* renderer;

    BitmapDataPtr picture(DisplayObject& clip) const;
    // The walking frames of a pedestrian kind, then its fallen pose.
    void men(std::vector<BitmapDataPtr>& list, int kind) const;
    // Every frame of a car type without its lamps; the small, medium and big cars' trafficator too.
    void cars(std::vector<BitmapDataPtr>& list, std::vector<BitmapDataPtr>& trafficators, int type) const;
    void shadows(std::vector<BitmapDataPtr>& list) const;
};

}  // namespace

// Built from the tables the Drawer draws from: 5 people, 6 cars, 3 shadows and the star, 15 names
// in all.
std::vector<std::string> SpriteCache::artNames() {
    std::vector<std::string> names(std::begin(kManSymbols), std::end(kManSymbols));
    names.insert(names.end(), std::begin(kCarSymbols), std::end(kCarSymbols));
    names.insert(names.end(), std::begin(kShadowSymbols), std::end(kShadowSymbols));
    names.push_back(kStarSymbol);
    return names;
}

namespace {

BitmapDataPtr Drawer::picture(DisplayObject& clip) const { return SpriteCache::picture(renderer, clip); }

// A body of 8 frames gives 9 pictures: indexes 0 to 7 walk and index 8, the last, is the fallen
// pose. With no body child the fallen pose is the only one.
void Drawer::men(std::vector<BitmapDataPtr>& list, int kind) const {
    auto man = art.create(kManSymbols[std::clamp(kind, 1, 5) - 1]);
    man->scaleX = man->scaleY = 0.8;
    man->gotoAndStop(1);
    if (auto body = man->clip("body")) {
        body->gotoAndStop(1);
        for (int frame = 1; frame <= body->totalFrames(); ++frame) {
            list.push_back(picture(*body));
            body->nextFrame();
        }
    }
    man->gotoAndStop(3);
    list.push_back(picture(*man));
}

void Drawer::cars(std::vector<BitmapDataPtr>& list, std::vector<BitmapDataPtr>& trafficators, int type) const {
    auto car = art.create(carSymbol(type));
    removeChildClip(*car, "stopLights");
    // Must come before the frame loop, which removes the lamps. Types 4 to 6 add nothing, though
    // they are passed the same list.
    if (type <= 3) {
        if (auto left = car->clip("leftTrafficators")) {
            left->gotoAndStop(1);
            trafficators.push_back(picture(*left));
        }
    }
    for (int frame = 1; frame <= car->totalFrames(); ++frame) {
        car->gotoAndStop(frame);
        // A frame change may bring the lamps back with the frame's own children.
        removeChildClip(*car, "stopLights");
        removeChildClip(*car, "rightTrafficators");
        removeChildClip(*car, "leftTrafficators");
        list.push_back(picture(*car));
    }
}

void Drawer::shadows(std::vector<BitmapDataPtr>& list) const {
    for (const char* symbol : kShadowSymbols)
        list.push_back(picture(*art.create(symbol)));
}

}  // namespace

BitmapDataPtr SpriteCache::picture(Renderer* renderer, DisplayObject& clip) {
    return renderer ? renderer->snapshot(clip) : nullptr;
}

void SpriteCache::build(ArtLibrary& art, Renderer* renderer) {
    const Drawer draw{art, renderer};
    draw.men(manSpriteArray_01, 1);
    draw.men(manSpriteArray_02, 2);
    draw.men(manSpriteArray_03, 3);
    draw.men(manSpriteArray_04, 4);
    draw.men(manSpriteArray_05, 5);
    // Small, medium and big must stay in this order: their trafficator pictures share one list,
    // where only the position tells them apart.
    draw.cars(carSpriteArray_01, trafficatorsArray, 1);
    draw.cars(carSpriteArray_02, trafficatorsArray, 2);
    draw.cars(carSpriteArray_03, trafficatorsArray, 3);
    draw.cars(carSpriteArray_04, trafficatorsArray, 4);
    draw.cars(carSpriteArray_05, trafficatorsArray, 5);
    draw.cars(carSpriteArray_06, trafficatorsArray, 6);
    draw.shadows(shadowSpriteArray);
    if (auto fx = art.create(kStarSymbol)) starBitmap = draw.picture(*fx);
}

}  // namespace kolvaro
