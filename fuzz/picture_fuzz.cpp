// Arbitrary bytes as a downloaded friend picture: the header check, the PNG and JPEG
// decoders with their limits and deadline, and the PNG the cache keeps of what decoded.
// Nothing may crash, leak, read out of bounds or run on; what decodes encodes again.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/PictureService.h"

using namespace kolvaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    auto pixels = decodePicture(bytes, std::chrono::steady_clock::now() + std::chrono::seconds(1));
    if (!pixels) return 0;
    auto again = decodePicture(encodePng(*pixels));
    if (!again || again->width() != pixels->width() || again->height() != pixels->height()) __builtin_trap();
    return 0;
}
