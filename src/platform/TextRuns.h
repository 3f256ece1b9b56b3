#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kolvaro {

// The code point at byte i of valid UTF-8, and its length in bytes.
uint32_t codePointAt(const std::string& text, size_t i, size_t& length);

// The text without the characters no font draws: control characters (line breaks
// too: split lines first) and the marks that set a writing direction (the laid-out
// runs set it).
std::string withoutControls(const std::string& text);

// A piece of one line of text that flows one way, for shaping.
struct TextRun {
    std::string text;
    bool rightToLeft = false;
    const char* script = "Zzzz";  // ISO 15924 code of its right-to-left script (unknown for the rest)
};

// The runs of a line in drawing order, left to right: a line whose first strong
// letter is right-to-left (Hebrew, Arabic, Syriac, Thaana, N'Ko) runs from the right,
// its left-to-right words and numbers keep their own order inside it. Spaces and
// punctuation between two runs of one direction join them; elsewhere they take the
// line's direction. A line without right-to-left letters is one run.
std::vector<TextRun> visualRuns(const std::string& line);

}  // namespace kolvaro
