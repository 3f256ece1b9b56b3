// PNG through libpng and JPEG through libjpeg, each with its limits set: the picture's
// sides, the memory of its chunks, the scans of a progressive JPEG, and a deadline that
// every read and every scan checks. Both libraries report errors by a long jump back to
// the decoder, so everything the jump may leave is held in a context made before it.
#include "platform/PictureDecoders.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/PictureService.h"

namespace kolvaro {

namespace {

constexpr size_t kMaxChunkBytes = size_t{1} << 20;  // one ancillary chunk
constexpr png_uint_32 kMaxCachedChunks = 64;       // ancillary chunks kept
constexpr long kMaxJpegMemory = 64L << 20;
constexpr int kMaxJpegScans = 64;
constexpr int kMaxJpegWarnings = 0;  // a damaged JPEG is refused, not guessed at

bool late(PictureDeadline deadline) { return std::chrono::steady_clock::now() > deadline; }

uint32_t argb(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return (uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | uint32_t{b};
}

std::optional<PixelBuffer> pixelsOf(int width, int height, const std::vector<uint32_t>& straight) {
    PixelBuffer out(width, height);
    out.loadStraight(straight.data(), width * 4);
    return out;
}

// ---------------------------------------------------------------- PNG

struct PngContext {
    const std::string* bytes = nullptr;
    size_t at = 0;
    PictureDeadline deadline;
    std::vector<uint8_t> rgba;
    std::vector<png_bytep> rows;
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* c = static_cast<PngContext*>(png_get_io_ptr(png));
    if (late(c->deadline)) png_error(png, "decoding took too long");
    if (length > c->bytes->size() - c->at) png_error(png, "the file ends early");
    std::memcpy(out, c->bytes->data() + c->at, length);
    c->at += length;
}

void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

// Decodes into c.rgba; false on any error. Only plain data lives in this frame.
bool decodePngInto(PngContext& c, int width, int height) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_user_limits(png, PictureService::kMaxSide, PictureService::kMaxSide);
    png_set_chunk_cache_max(png, kMaxCachedChunks);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_read_fn(png, &c, pngRead);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != static_cast<png_uint_32>(width) ||
        png_get_image_height(png, info) != static_cast<png_uint_32>(height))
        png_error(png, "the header and the image differ");
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "unexpected row layout");
    c.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    c.rows.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) c.rows[static_cast<size_t>(y)] = c.rgba.data() + static_cast<size_t>(y) * width * 4;
    png_read_image(png, c.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// ---------------------------------------------------------------- JPEG

struct JpegContext {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    PictureDeadline deadline;
    int warnings = 0;
    std::vector<uint8_t> rgb;
};

JpegContext& contextOf(j_common_ptr info) { return *static_cast<JpegContext*>(info->client_data); }

void jpegFail(j_common_ptr info) { std::longjmp(contextOf(info).jump, 1); }

// Warnings (damaged data the library would guess past) count as errors beyond the limit.
void jpegMessage(j_common_ptr info, int level) {
    if (level < 0 && ++contextOf(info).warnings > kMaxJpegWarnings) jpegFail(info);
}

void jpegProgress(j_common_ptr info) {
    JpegContext& c = contextOf(info);
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (late(c.deadline) || (d->progressive_mode && d->input_scan_number > kMaxJpegScans)) jpegFail(info);
}

bool decodeJpegInto(JpegContext& c, const std::string& bytes, int width, int height) {
    c.info.err = jpeg_std_error(&c.errors);
    c.errors.error_exit = jpegFail;
    c.errors.emit_message = jpegMessage;
    c.info.client_data = &c;
    if (setjmp(c.jump)) {
        jpeg_destroy_decompress(&c.info);
        return false;
    }
    jpeg_create_decompress(&c.info);
    c.info.mem->max_memory_to_use = kMaxJpegMemory;
    c.progress.progress_monitor = jpegProgress;
    c.info.progress = &c.progress;
    jpeg_mem_src(&c.info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&c.info, TRUE);
    if (c.info.image_width != static_cast<JDIMENSION>(width) || c.info.image_height != static_cast<JDIMENSION>(height))
        jpegFail(reinterpret_cast<j_common_ptr>(&c.info));
    c.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&c.info);
    if (c.info.output_components != 3 || c.info.output_width != c.info.image_width) jpegFail(reinterpret_cast<j_common_ptr>(&c.info));
    c.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    while (c.info.output_scanline < c.info.output_height) {
        JSAMPROW row = c.rgb.data() + static_cast<size_t>(c.info.output_scanline) * static_cast<size_t>(width) * 3;
        jpeg_read_scanlines(&c.info, &row, 1);
        jpegProgress(reinterpret_cast<j_common_ptr>(&c.info));
    }
    jpeg_finish_decompress(&c.info);
    jpeg_destroy_decompress(&c.info);
    return true;
}

}  // namespace

std::optional<PixelBuffer> decodePng(const std::string& bytes, PictureSize size, PictureDeadline deadline) {
    PngContext c;
    c.bytes = &bytes;
    c.deadline = deadline;
    if (!decodePngInto(c, size.width, size.height)) return std::nullopt;
    std::vector<uint32_t> straight(c.rgba.size() / 4);
    for (size_t i = 0; i < straight.size(); ++i)
        straight[i] = argb(c.rgba[4 * i], c.rgba[4 * i + 1], c.rgba[4 * i + 2], c.rgba[4 * i + 3]);
    return pixelsOf(size.width, size.height, straight);
}

std::optional<PixelBuffer> decodeJpeg(const std::string& bytes, PictureSize size, PictureDeadline deadline) {
    auto c = std::make_unique<JpegContext>();
    c->deadline = deadline;
    if (!decodeJpegInto(*c, bytes, size.width, size.height)) return std::nullopt;
    std::vector<uint32_t> straight(c->rgb.size() / 3);
    for (size_t i = 0; i < straight.size(); ++i) straight[i] = argb(c->rgb[3 * i], c->rgb[3 * i + 1], c->rgb[3 * i + 2], 0xFF);
    return pixelsOf(size.width, size.height, straight);
}

}  // namespace kolvaro
