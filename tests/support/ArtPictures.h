#pragma once

#include <memory>
#include <string>

#include "platform/ArtLibrary.h"

namespace kolvaro {

// The first picture of a symbol's first frame (loading the symbol), to watch when it goes.
inline std::weak_ptr<const Image> firstPictureOf(ArtLibrary& art, const std::string& name) {
    auto def = art.symbol(name);
    return def && !def->frames.empty() && !def->frames[0].items.empty() ? def->frames[0].items[0].image : nullptr;
}

}  // namespace kolvaro
