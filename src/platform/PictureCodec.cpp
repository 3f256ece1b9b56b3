// Picture decoding and encoding through SDL2_image, with the size checked first.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>

#include "platform/PictureService.h"

namespace kolvaro {

namespace {

// Joins the bytes with the highest first: 00 00 02 80 gives 2 * 256 + 128 = 640. The caller must
// have checked that b reaches at + bytes. The cast to uint8_t stops a char above 127 from
// sign-extending over the higher bits.
uint32_t bigEndian(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

std::optional<PictureSize> pngSize(const std::string& b) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // Width and height fill bytes 16 to 23, hence the minimum of 24.
    if (b.size() < 24 || b.compare(0, 8, kSignature, 8) != 0 || b.compare(12, 4, "IHDR") != 0) return std::nullopt;
    // Capping at INT32_MAX keeps a huge field positive after the cast, so the side limit refuses
    // it.
    return PictureSize{static_cast<int>(std::min<uint32_t>(bigEndian(b, 16, 4), INT32_MAX)),
                       static_cast<int>(std::min<uint32_t>(bigEndian(b, 20, 4), INT32_MAX))};
}

// Walks the JPEG segments to the first start-of-frame marker.
std::optional<PictureSize> jpegSize(const std::string& b) {
    if (b.size() < 4 || static_cast<uint8_t>(b[0]) != 0xFF || static_cast<uint8_t>(b[1]) != 0xD8) return std::nullopt;
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (static_cast<uint8_t>(b[at]) != 0xFF) return std::nullopt;
        uint8_t marker = static_cast<uint8_t>(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // The length counts its own two bytes but not the marker, so a segment at 2 with length 16
        // is followed by one at 20.
        uint32_t length = bigEndian(b, at + 2, 2);
        // C4, C8 and CC lie in the range of frame markers but carry no picture size.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Height sits at offset 5 and width at 7, so nine bytes from the start of the marker
            // are needed.
            if (at + 9 > b.size()) return std::nullopt;
            return PictureSize{static_cast<int>(bigEndian(b, at + 7, 2)), static_cast<int>(bigEndian(b, at + 5, 2))};
        }
        if (length < 2) return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureSize> pictureSize(const std::string& bytes) {
    if (auto png = pngSize(bytes)) return png;
    return jpegSize(bytes);
}

std::optional<PixelBuffer> decodePicture(const std::string& bytes) {
    if (bytes.size() > PictureService::kMaxBytes) return std::nullopt;
    auto size = pictureSize(bytes);
    if (!size || size->width < 1 || size->height < 1 || size->width > PictureService::kMaxSide ||
        size->height > PictureService::kMaxSide)
        return std::nullopt;
    // The stream reads bytes in place, and the size limit above keeps the cast to int in range.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    // The 1 makes SDL_image close the stream, on failure too.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return std::nullopt;
    // loadStraight reads 32-bit values with alpha on top, so every source format is converted
    // first.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return std::nullopt;
    std::optional<PixelBuffer> out;
    // The header and the decoder must agree, or the file is not what it claims.
    if (argb->w == size->width && argb->h == size->height) {
        out.emplace(argb->w, argb->h);
        SDL_LockSurface(argb);
        out->loadStraight(argb->pixels, argb->pitch);
        SDL_UnlockSurface(argb);
    }
    SDL_FreeSurface(argb);
    return out;
}

std::string encodePng(const PixelBuffer& pixels) {
    if (pixels.empty()) return "";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pixels.width(), pixels.height(), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return "";
    // PNG holds straight alpha, so the premultiplied pixels are converted back.
    pixels.storeStraight(s->pixels, s->pitch);
    std::string out;
    // Written to a growing memory buffer through a stream of our own.
    struct Sink {
        static size_t write(SDL_RWops* ctx, const void* data, size_t size, size_t n) {
            auto* target = static_cast<std::string*>(ctx->hidden.unknown.data1);
            target->append(static_cast<const char*>(data), size * n);
            // SDL expects the number of items written, not bytes.
            return n;
        }
        // Frees the stream alone; the string belongs to encodePng.
        static int close(SDL_RWops* ctx) {
            SDL_FreeRW(ctx);
            return 0;
        }
    };
    SDL_RWops* sink = SDL_AllocRW();
    if (!sink) {
        SDL_FreeSurface(s);
        return "";
    }
    sink->type = SDL_RWOPS_UNKNOWN;
    sink->write = Sink::write;
    sink->close = Sink::close;
    sink->size = [](SDL_RWops*) -> Sint64 { return -1; };
    sink->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    sink->hidden.unknown.data1 = &out;
    // The 1 closes the sink, so it is not freed here; a failed save discards what was written.
    bool ok = IMG_SavePNG_RW(s, sink, 1) == 0;
    SDL_FreeSurface(s);
    return ok ? out : "";
}

}  // namespace kolvaro
