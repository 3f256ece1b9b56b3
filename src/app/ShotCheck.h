#pragma once

#include <string>

#include "platform/Renderer.h"

namespace kolvaro {

// How much a picture shows: a screen that draws nothing is one colour, or nearly so.
struct PictureVariety {
    int colours = 0;        // colours in use, each channel cut to its top four bits
    double commonest = 0;   // share of the pixels within a step of the commonest of those colours
};

PictureVariety measureVariety(const StraightPixels& picture);

// Empty when the picture shows more than a flat background, else what it lacks.
std::string undrawnReason(const PictureVariety& variety);

}  // namespace kolvaro
