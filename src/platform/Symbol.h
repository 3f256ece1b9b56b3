#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Image.h"
#include "platform/PlainPaint.h"
#include "platform/TextField.h"

namespace kolvaro {

struct SymbolDef;

// A text field drawn in the art; its box's top-left corner is the placement origin.
struct TextDef {
    double width = 100, height = 20;
    double fontSize = 16;
    bool bold = false;
    uint32_t color = 0xffffff;
    TextAlign align = TextAlign::Left;
    bool multiline = false;
    std::string text;
};

// One thing a frame shows, in the symbol's own space.
struct ItemDef {
    enum class Kind { Static, Child, Instance, Text } kind = Kind::Static;
    std::string name;
    Matrix placement;                   // Child, Instance, Text
    ImagePtr image;                     // Static; none for a plain rectangle of `fill` or `paint`
    uint32_t fill = 0;                  // Static without image: premultiplied 0xAARRGGBB
    std::shared_ptr<const PlainPaint> paint;  // Static without image: a gradient or rounded corners
    Rect area;                          // Static: where the image lies (whole pixels)
    Rect bounds;                        // Static: the art's own extent inside the area
    std::shared_ptr<SymbolDef> child;   // Child: a clip drawn inside this symbol
    std::string symbolName;             // Instance: another symbol of the library
    std::string where;                  // Instance: file, line and element that places it
    std::string broken;                 // Instance: why it is drawn empty (a cycle, too deep)
    TextDef text;                       // Text
};

struct FrameDef {
    std::string label;
    std::vector<ItemDef> items;
};

// A symbol of the art library: what each of its frames shows.
struct SymbolDef {
    std::string name;
    std::vector<ItemDef> under;   // shown in every frame, beneath the frame content
    std::vector<FrameDef> frames; // at least one
    std::vector<ItemDef> over;    // shown in every frame, above the frame content
};

}  // namespace kolvaro
