/*
 * Opens fonts on demand and caches the handle, or the failure, under its pixel size and weight.
 * The library owns the handles, so a pointer from font() is good only until clear(), which a
 * change of folder also calls. A separate helper repairs text that is not valid UTF-8.
 */
#include "platform/FontLibrary.h"

#include <SDL_ttf.h>

#include <cstdlib>

#include "platform/Log.h"

namespace kolvaro {

FontLibrary& FontLibrary::instance() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() {
    const char* env = std::getenv("KOLVARO_FONT_DIR");
    dir_ = env && *env ? env : "/usr/share/fonts/truetype/dejavu";
}

FontLibrary::~FontLibrary() { clear(); }

void FontLibrary::setFontDir(std::string dir) {
    clear();
    dir_ = std::move(dir);
}

void FontLibrary::clear() {
    // Once SDL_ttf has shut down, its fonts must not be closed through it, so the handles are just
    // dropped.
    if (TTF_WasInit())
        for (auto& [key, f] : fonts_)
            if (f) TTF_CloseFont(f);
    fonts_.clear();
}

TTF_Font* FontLibrary::font(int pixelSize, bool bold) {
    pixelSize = std::max(1, pixelSize);
    auto key = std::make_pair(pixelSize, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (!reported_["ttf"]) Log::write(std::string("FONT ERROR: cannot start SDL_ttf: ") + TTF_GetError());
        reported_["ttf"] = true;
        // The null is cached too, so this size and weight are not tried again until clear().
        return fonts_[key] = nullptr;
    }
    std::string path = dir_ + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f && !reported_[path]) {
        Log::write("FONT ERROR: cannot open " + path + ": " + TTF_GetError());
        reported_[path] = true;
    }
    return fonts_[key] = f;
}

bool sanitizeUtf8(std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool valid = true;
    size_t i = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    while (i < text.size()) {
        unsigned char c = s[i];
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= text.size();
        // The lead byte gives the top bits and each following byte adds six: E2 82 AC runs 0x2,
        // 0x82, 0x20AC.
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Reject overlong forms, surrogates and values past U+10FFFF.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                   (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
            ok = false;
        if (ok) {
            out.append(text, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            valid = false;
            // Only one byte is skipped, so a good character after a broken sequence survives: E2
            // 82 41 gives two replacement marks and then "A".
            ++i;
        }
    }
    if (!valid) text = std::move(out);
    return valid;
}

}  // namespace kolvaro
