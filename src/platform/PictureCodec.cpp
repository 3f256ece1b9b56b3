// Picture decoding and encoding: the header check picks the decoder (PNG or JPEG, nothing
// else), and the size is checked before any decoding.
#include <png.h>

#include <cstdint>
#include <vector>

#include "platform/PictureDecoders.h"
#include "platform/PictureService.h"

namespace kolvaro {

namespace {

// Reads the most significant byte first: 01 2C gives 300. The caller must have checked that the
// bytes exist. The cast to uint8_t keeps a byte above 7F from being sign-extended into the higher
// bits.
uint32_t bigEndian(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

std::optional<PictureSize> pngSize(const std::string& b) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // The 24 bytes cover the signature, the length and type of the first chunk, and the width and
    // height at 16 and 20.
    if (b.size() < 24 || b.compare(0, 8, kSignature, 8) != 0 || b.compare(12, 4, "IHDR") != 0) return std::nullopt;
    // A side above INT32_MAX is capped, since a plain cast to int would turn it negative.
    return PictureSize{static_cast<int>(std::min<uint32_t>(bigEndian(b, 16, 4), INT32_MAX)),
                       static_cast<int>(std::min<uint32_t>(bigEndian(b, 20, 4), INT32_MAX))};
}

// Walks the JPEG segments to the first start-of-frame marker.
std::optional<PictureSize> jpegSize(const std::string& b) {
    if (b.size() < 4 || static_cast<uint8_t>(b[0]) != 0xFF || static_cast<uint8_t>(b[1]) != 0xD8) return std::nullopt;
    size_t at = 2;
    // Each step needs four bytes, two for the marker and two for the segment length.
    while (at + 4 <= b.size()) {
        if (static_cast<uint8_t>(b[at]) != 0xFF) return std::nullopt;
        uint8_t marker = static_cast<uint8_t>(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        uint32_t length = bigEndian(b, at + 2, 2);
        // C4, C8 and CC lie within the range but do not start a frame: they are Huffman tables, a
        // reserved marker and arithmetic coding conditions.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // After the marker, the length and one precision byte come the height at 5 and the
            // width at 7, each of two bytes.
            if (at + 9 > b.size()) return std::nullopt;
            return PictureSize{static_cast<int>(bigEndian(b, at + 7, 2)), static_cast<int>(bigEndian(b, at + 5, 2))};
        }
        // The length counts its own two bytes but not the marker, so less than 2 is malformed.
        // From offset 2, a length of 16 leads to the next marker at 20.
        if (length < 2) return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

bool withinBounds(const PictureSize& size) {
    // The lower bound matters as well, since a header can state a side of zero.
    return size.width >= 1 && size.height >= 1 && size.width <= PictureService::kMaxSide &&
           size.height <= PictureService::kMaxSide;
}

}  // namespace

// Reads the header alone and applies no limit, so it may report a size that decodePicture refuses.
std::optional<PictureSize> pictureSize(const std::string& bytes) {
    if (auto png = pngSize(bytes)) return png;
    return jpegSize(bytes);
}

std::optional<PixelBuffer> decodePicture(const std::string& bytes, PictureDeadline deadline) {
    if (bytes.size() > PictureService::kMaxBytes) return std::nullopt;
    // A picture with a PNG header is settled here: when its size is out of bounds, it is not tried
    // as a JPEG.
    if (auto size = pngSize(bytes)) return withinBounds(*size) ? decodePng(bytes, *size, deadline) : std::nullopt;
    if (auto size = jpegSize(bytes)) return withinBounds(*size) ? decodeJpeg(bytes, *size, deadline) : std::nullopt;
    return std::nullopt;
}

std::optional<PixelBuffer> decodePicture(const std::string& bytes) {
    // The time limit starts at this call.
    return decodePicture(bytes, std::chrono::steady_clock::now() + PictureService::kDecodeLimit);
}

std::string encodePng(const PixelBuffer& pixels) {
    if (pixels.empty()) return "";
    const int width = pixels.width(), height = pixels.height();
    std::vector<uint32_t> straight(static_cast<size_t>(width) * static_cast<size_t>(height));
    pixels.storeStraight(straight.data(), width * 4);
    std::vector<uint8_t> rgba(straight.size() * 4);
    for (size_t i = 0; i < straight.size(); ++i) {
        // Each pixel holds alpha in its top byte, then red, green and blue. Shifting gives the
        // same RGBA bytes on any byte order: 80FF4000 becomes FF, 40, 00, 80.
        uint32_t p = straight[i];
        rgba[4 * i] = static_cast<uint8_t>(p >> 16);
        rgba[4 * i + 1] = static_cast<uint8_t>(p >> 8);
        rgba[4 * i + 2] = static_cast<uint8_t>(p);
        rgba[4 * i + 3] = static_cast<uint8_t>(p >> 24);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call has no buffer and only finds the size needed; the second fills the buffer and
    // sets the size actually written. A row stride of 0 means that the rows are packed without
    // gaps.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return "";
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return "";
    out.resize(size);
    return out;
}

}  // namespace kolvaro
