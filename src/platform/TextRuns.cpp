/*
 * Cuts a line of text into pieces of one direction and puts them in the order they are drawn.
 * codePointAt decodes each character, flowOf gives it a direction or calls it neutral, and
 * visualRuns settles the neutrals, groups equal neighbours and turns the order round for a
 * right-to-left line. Letters are byte ranges of the line, so a run's text is copied unchanged,
 * still in written order.
 */
#include "platform/TextRuns.h"

#include <algorithm>

namespace kolvaro {

namespace {

enum class Flow { Left, Right, Neutral };

struct Letter {
    size_t begin, end;  // bytes of the letter in the line
    Flow flow;
    const char* script;
};

const char* rightToLeftScript(uint32_t cp) {
    if ((cp >= 0x0590 && cp <= 0x05FF) || (cp >= 0xFB1D && cp <= 0xFB4F)) return "Hebr";
    if ((cp >= 0x0600 && cp <= 0x06FF) || (cp >= 0x0750 && cp <= 0x077F) || (cp >= 0x08A0 && cp <= 0x08FF) ||
        (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF))
        return "Arab";
    if (cp >= 0x0700 && cp <= 0x074F) return "Syrc";
    if (cp >= 0x0780 && cp <= 0x07BF) return "Thaa";
    if (cp >= 0x07C0 && cp <= 0x07FF) return "Nkoo";
    return nullptr;
}

Flow flowOf(uint32_t cp) {
    // Asked first, because the left-to-right ranges below also cover these scripts: 0x05D0, for
    // one, lies between 0xC0 and 0x2000.
    if (rightToLeftScript(cp)) {
        // Arabic-Indic digits and the Arabic punctuation read as neutral here.
        bool neutral = (cp >= 0x0660 && cp <= 0x066D) || (cp >= 0x06F0 && cp <= 0x06F9) || cp == 0x060C ||
                       cp == 0x061B || cp == 0x061F;
        return neutral ? Flow::Neutral : Flow::Right;
    }
    bool letterOrDigit = (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') ||
                         (cp >= 0xC0 && cp != 0xD7 && cp != 0xF7 && cp < 0x2000) || (cp >= 0x3000);
    return letterOrDigit ? Flow::Left : Flow::Neutral;
}

}  // namespace

uint32_t codePointAt(const std::string& s, size_t i, size_t& length) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length, cut at the end of the string. It is at least 1 for an i
    // inside the string, so loops that step by it advance. The bytes C3 A9 give length 2 and (0x03
    // << 6) | 0x29 = 0xE9.
    length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    if (i + length > s.size()) length = s.size() - i;
    uint32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

std::string withoutControls(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0, length = 0; i < text.size(); i += length) {
        uint32_t cp = codePointAt(text, i, length);
        bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
        bool directionMark = cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
                             (cp >= 0x2066 && cp <= 0x2069);
        if (!control && !directionMark) out.append(text, i, length);
    }
    return out;
}

std::vector<TextRun> visualRuns(const std::string& line) {
    std::vector<Letter> letters;
    const char* script = nullptr;
    for (size_t i = 0, length = 0; i < line.size(); i += length) {
        uint32_t cp = codePointAt(line, i, length);
        Flow flow = flowOf(cp);
        letters.push_back({i, i + length, flow, flow == Flow::Right ? rightToLeftScript(cp) : nullptr});
        if (!script && flow == Flow::Right) script = letters.back().script;
    }
    if (!script) return {TextRun{line}};
    Flow base = Flow::Left;
    for (const auto& l : letters)
        if (l.flow != Flow::Neutral) {
            base = l.flow;
            break;
        }
    // Neutrals between letters of one direction take it; the others the line's.
    for (size_t i = 0; i < letters.size(); ++i) {
        if (letters[i].flow != Flow::Neutral) continue;
        size_t j = i;
        while (j < letters.size() && letters[j].flow == Flow::Neutral) ++j;
        Flow before = Flow::Neutral, after = j < letters.size() ? letters[j].flow : Flow::Neutral;
        if (i > 0) before = letters[i - 1].flow;
        // At either end of the line one side is Neutral, so the two differ and the line's
        // direction wins.
        Flow resolved = before == after ? before : base;
        if (resolved == Flow::Neutral) resolved = base;
        for (size_t k = i; k < j; ++k) letters[k].flow = resolved;
        i = j - 1;
    }
    std::vector<TextRun> runs;
    for (const auto& l : letters) {
        bool rtl = l.flow == Flow::Right;
        if (runs.empty() || runs.back().rightToLeft != rtl) runs.push_back({"", rtl, nullptr});
        // A right-to-left run is shaped in the script of its first letter.
        if (!runs.back().script) runs.back().script = l.script;
        runs.back().text.append(line, l.begin, l.end - l.begin);
    }
    // A right-to-left run can hold neutrals only, such as a "!" after the number that ends a
    // Hebrew line. It then takes the script of the line's first right-to-left letter.
    for (auto& run : runs)
        if (!run.rightToLeft || !run.script) run.script = run.rightToLeft ? script : "Zzzz";
    // Only the runs change places, not their text: a Hebrew word, a space and 12 make two runs,
    // the word with its space and the number, and the number is then drawn first, at the left.
    if (base == Flow::Right) std::reverse(runs.begin(), runs.end());
    return runs;
}

}  // namespace kolvaro
