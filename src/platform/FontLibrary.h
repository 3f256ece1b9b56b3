#pragma once

#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace kolvaro {

// The game's fonts (DejaVu Sans, regular and bold) opened once per pixel size.
class FontLibrary {
public:
    static FontLibrary& instance();

    // Folder of DejaVuSans.ttf and DejaVuSans-Bold.ttf.
    void setFontDir(std::string dir);
    // Null when the font cannot be opened (logged once per file).
    TTF_Font* font(int pixelSize, bool bold);
    void clear();
    size_t openFonts() const { return fonts_.size(); }

private:
    FontLibrary();
    ~FontLibrary();
    std::string dir_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<std::string, bool> reported_;
};

// Replaces every invalid UTF-8 sequence by U+FFFD; true when the text was valid.
bool sanitizeUtf8(std::string& text);

}  // namespace kolvaro
