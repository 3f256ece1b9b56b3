#include "platform/TextField.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "platform/FontLibrary.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/TextRuns.h"

namespace kolvaro {

namespace {
constexpr double kGutter = 2;  // inner margin of the box on each side
constexpr double kSmallestFit = 0.5;  // a one-line text shrinks to fit down to this share of its size

int pixelSize(double fontSize, double scale) { return std::max(1, static_cast<int>(std::lround(fontSize * scale))); }

// Right-to-left runs are shaped by HarfBuzz through SDL_ttf; a build of SDL_ttf
// without it leaves every line one run in the order it is written.
bool shapingAvailable(TTF_Font* font) {
    static const bool available = TTF_SetFontDirection(font, TTF_DIRECTION_LTR) == 0;
    return available;
}

std::vector<TextRun> runsOf(TTF_Font* font, const std::string& line) {
    if (!shapingAvailable(font)) return {TextRun{line}};
    return visualRuns(line);
}

// Sets the font up for a run while it lives (fonts are shared by every field).
class RunShaping {
public:
    RunShaping(TTF_Font* font, const TextRun& run) : font_(run.rightToLeft ? font : nullptr) {
        if (!font_) return;
        TTF_SetFontDirection(font_, TTF_DIRECTION_RTL);
        TTF_SetFontScriptName(font_, run.script);
    }
    ~RunShaping() {
        if (!font_) return;
        TTF_SetFontDirection(font_, TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(font_, "Zzzz");
    }
    RunShaping(const RunShaping&) = delete;
    RunShaping& operator=(const RunShaping&) = delete;

private:
    TTF_Font* font_;
};

double runWidth(TTF_Font* font, const TextRun& run) {
    RunShaping shaping(font, run);
    int w = 0, h = 0;
    if (run.text.empty() || TTF_SizeUTF8(font, run.text.c_str(), &w, &h) != 0) return 0;
    return w;
}

double lineWidth(TTF_Font* font, const std::string& line) {
    double w = 0;
    for (const auto& run : runsOf(font, line)) w += runWidth(font, run);
    return w;
}

// Draws a line's runs side by side from x, each shaped its own way.
void drawLine(TTF_Font* font, const std::string& line, SDL_Color color, SDL_Surface* out, int x, int y) {
    for (const auto& run : runsOf(font, line)) {
        if (run.text.empty()) continue;
        RunShaping shaping(font, run);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.text.c_str(), color);
        if (!s) continue;
        SDL_Rect dst{x, y, s->w, s->h};
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);  // runs and lines never overlap: copy as is
        SDL_BlitSurface(s, nullptr, out, &dst);
        x += s->w;
        SDL_FreeSurface(s);
    }
}

// Splits at line breaks and, for multiline fields, wraps words to the width.
std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, bool multiline, double maxWidth) {
    std::vector<std::string> lines;
    std::string paragraph;
    std::istringstream in(text);
    while (std::getline(in, paragraph)) {
        paragraph = withoutControls(paragraph);
        if (!multiline) {
            if (!lines.empty()) lines.back() += " " + paragraph;
            else lines.push_back(paragraph);
            continue;
        }
        std::istringstream words(paragraph);
        std::string word, line;
        bool any = false;
        while (words >> word) {
            std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && lineWidth(font, candidate) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            any = true;
        }
        if (any || paragraph.empty()) lines.push_back(line);
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}
}  // namespace

TextField::TextField(double width, double height) : fieldWidth(width), fieldHeight(height) {}

void TextField::setText(std::string text) {
    if (!sanitizeUtf8(text)) Log::write("TEXT ERROR: invalid UTF-8 in text field '" + name + "', shown with U+FFFD");
    text_ = std::move(text);
}

namespace {
// The width of the widest line of a text laid out in a font.
double widestLine(TTF_Font* font, const std::string& text, bool multiline, double room) {
    double w = 0;
    for (const auto& l : layoutLines(font, text, multiline, room)) w = std::max(w, lineWidth(font, l));
    return w;
}
}  // namespace

// A text with a line wider than its box (a long translation on a button, a word longer
// than a wrapping box) is drawn smaller, down to half its size, rather than losing its
// ends; measured at design size, so every scale agrees.
double TextField::fittedSize() const {
    FontLibrary& fonts = FontLibrary::instance();
    TTF_Font* font = fonts.font(pixelSize(fontSize, 1), bold);
    if (!font || text_.empty()) return fontSize;
    double room = fieldWidth - 2 * kGutter;
    double width = widestLine(font, text_, multiline, room);
    if (width <= room) return fontSize;
    int smallest = pixelSize(fontSize * kSmallestFit, 1);
    int size = std::max(smallest, pixelSize(fontSize * room / width, 1));
    for (; size > smallest; --size) {
        TTF_Font* smaller = fonts.font(size, bold);
        if (smaller && widestLine(smaller, text_, multiline, room) <= room) break;
    }
    return size;
}

TextField::Layout TextField::measure() const {
    TTF_Font* full = FontLibrary::instance().font(pixelSize(fontSize, 1), bold);
    TTF_Font* font = FontLibrary::instance().font(pixelSize(fittedSize(), 1), bold);
    if (!full || !font || text_.empty()) return {};
    auto lines = layoutLines(font, text_, multiline, fieldWidth - 2 * kGutter);
    double w = 0;
    for (const auto& l : lines) w = std::max(w, lineWidth(font, l));
    // A shrunk single line keeps the height of its full size: it is drawn centred in it.
    int skip = TTF_FontLineSkip(multiline ? font : full);
    return {w, static_cast<double>(skip) * static_cast<double>(lines.size())};
}

double TextField::textWidth() const { return measure().width; }
double TextField::textHeight() const { return measure().height; }

ImagePtr TextField::rasterise(double scale) const {
    double size = fittedSize();
    TTF_Font* font = FontLibrary::instance().font(pixelSize(size, scale), bold);
    TTF_Font* full = FontLibrary::instance().font(pixelSize(fontSize, scale), bold);
    TTF_Font* unscaled = FontLibrary::instance().font(pixelSize(size, 1), bold);
    if (!font || !full || !unscaled || text_.empty()) return nullptr;
    // Wrap at design size so the lines match textWidth/textHeight at every scale.
    auto lines = layoutLines(unscaled, text_, multiline, fieldWidth - 2 * kGutter);
    int pw = std::max(1, static_cast<int>(std::ceil(fieldWidth * scale)));
    int ph = std::max(1, static_cast<int>(std::ceil(fieldHeight * scale)));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    SDL_Color c{Uint8((color >> 16) & 0xff), Uint8((color >> 8) & 0xff), Uint8(color & 0xff), 255};
    int skip = TTF_FontLineSkip(font);
    int y = static_cast<int>(std::lround(kGutter * scale)) + (multiline ? 0 : (TTF_FontLineSkip(full) - skip) / 2);
    for (const auto& line : lines) {
        if (!line.empty()) {
            int width = static_cast<int>(lineWidth(font, line));
            int avail = pw - static_cast<int>(2 * kGutter * scale);
            int x = static_cast<int>(std::lround(kGutter * scale));
            if (align == TextAlign::Center) x += (avail - width) / 2;
            else if (align == TextAlign::Right) x += avail - width;
            drawLine(font, line, c, out, x, y);
        }
        y += skip;
    }
    PixelBuffer pixels(pw, ph);
    pixels.loadStraight(out->pixels, out->pitch);
    SDL_FreeSurface(out);
    return std::make_shared<Image>(std::move(pixels), scale);
}

void TextField::renderContent(Renderer& renderer, const Matrix& world, double alpha) {
    if (text_.empty()) return;
    std::ostringstream key;
    key << renderer.artScale() << '|' << fieldWidth << 'x' << fieldHeight << '|' << fontSize << bold << color
        << int(align) << multiline << '|' << text_;
    if (!image_ || imageKey_ != key.str()) {
        image_ = rasterise(renderer.artScale());
        imageKey_ = key.str();
    }
    if (image_)
        renderer.drawImage(*image_, {0, 0, image_->pixelWidth() / image_->scale(), image_->pixelHeight() / image_->scale()},
                           world, alpha);
}

void verticalAlignTextField(TextField& field) {
    field.y += std::floor((field.fieldHeight - field.textHeight()) / 2 + 0.5);
}

}  // namespace kolvaro
