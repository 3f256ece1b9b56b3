#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/PixelBuffer.h"

namespace kolvaro {

// Pictures of people, fetched by address and decoded off the display tree. Every
// completion is delivered between frames; a failed load gets no pixels.
class PictureService {
public:
    static constexpr int kMaxSide = 1024;                 // larger pictures are refused
    static constexpr size_t kMaxBytes = size_t{2} << 20;  // a download stops beyond this
    static constexpr std::chrono::milliseconds kDecodeLimit{2000};  // a decode gives up after this

    using Done = std::function<void(std::shared_ptr<const PixelBuffer> pixels)>;

    virtual ~PictureService() = default;
    // Loads the picture at an address (https:// on the network).
    virtual void load(const std::string& address, Done done) = 0;
    // Decodes PNG bytes held in memory.
    virtual void decode(std::string bytes, Done done) = 0;
    // Moves downloads on; once per frame.
    virtual void poll() {}
};

// Width and height from a PNG or JPEG header, read without decoding the picture.
struct PictureSize {
    int width = 0, height = 0;
};
std::optional<PictureSize> pictureSize(const std::string& bytes);

using PictureDeadline = std::chrono::steady_clock::time_point;

// Decodes a PNG or JPEG with the decoder of the kind its header names (no other kind of
// file reaches any decoder); nothing when it is damaged, of another kind, over kMaxBytes,
// larger than kMaxSide on a side (checked before decoding) or not done by the deadline
// (kDecodeLimit from now when none is given).
std::optional<PixelBuffer> decodePicture(const std::string& bytes, PictureDeadline deadline);
std::optional<PixelBuffer> decodePicture(const std::string& bytes);
// The pixels as a PNG file; empty when they cannot be encoded.
std::string encodePng(const PixelBuffer& pixels);

class EventQueue;

// Pictures over https (libcurl), decoded off the frame as they arrive; completions go to
// the event queue.
std::unique_ptr<PictureService> makeNetworkPictures(EventQueue& events);

}  // namespace kolvaro
