#pragma once

#include <cstdint>
#include <string>

#include "platform/DisplayObject.h"
#include "platform/Image.h"

namespace kolvaro {

enum class TextAlign { Left, Center, Right };

// A text box of width x height with its top-left corner at the node's origin.
class TextField : public DisplayObject {
public:
    TextField(double width = 100, double height = 20);

    void setText(std::string text);
    const std::string& text() const { return text_; }

    double fieldWidth = 100;
    double fieldHeight = 20;
    double fontSize = 16;  // a line too wide for the box is drawn smaller, down to half this
    bool bold = false;
    uint32_t color = 0xffffff;  // RGB
    TextAlign align = TextAlign::Left;
    bool multiline = false;

    // Size of the laid-out text in design pixels (0 for an empty text or a missing font).
    double textWidth() const;
    double textHeight() const;

    Rect contentBounds() const override { return {0, 0, fieldWidth, fieldHeight}; }
    void renderContent(Renderer& renderer, const Matrix& world, double alpha) override;

private:
    struct Layout {
        double width = 0, height = 0;
    };
    Layout measure() const;
    double fittedSize() const;
    ImagePtr rasterise(double scale) const;

    std::string text_;
    // Cache of the rasterised text and what it was made from.
    ImagePtr image_;
    std::string imageKey_;
};

// Moves the field down by half the height its text leaves free, to the nearest pixel.
void verticalAlignTextField(TextField& field);

}  // namespace kolvaro
