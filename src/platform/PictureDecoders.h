#pragma once

#include <optional>
#include <string>

#include "platform/PictureService.h"

namespace kolvaro {

// The two decoders a downloaded picture may reach, each for the kind its header names and
// of the size the header gives; nothing on damage, on a size that differs, or past the
// deadline.
std::optional<PixelBuffer> decodePng(const std::string& bytes, PictureSize size, PictureDeadline deadline);
std::optional<PixelBuffer> decodeJpeg(const std::string& bytes, PictureSize size, PictureDeadline deadline);

}  // namespace kolvaro
