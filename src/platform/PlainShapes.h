#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Geometry.h"
#include "platform/Symbol.h"

namespace kolvaro {

// An SVG colour the art uses (#rgb, #rrggbb, white, black) as 0xRRGGBB, or `fallback`.
uint32_t parseColor(const std::string& value, uint32_t fallback);

// Finds an element of the document by its id (an empty node when there is none).
using FindById = std::function<pugi::xml_node(const std::string& id)>;

// Whether `rect` is a rectangle the renderer fills itself, without a picture:
// unturned (placed by `placement`), without stroke, filled with a plain colour
// or a vertical linear gradient, its corners square or rounded. If so `item`
// becomes that static item (a plain colour in `fill`, anything else in `paint`).
bool readPlainRect(const pugi::xml_node& rect, const Matrix& placement, const FindById& findById, ItemDef& item);

}  // namespace kolvaro
