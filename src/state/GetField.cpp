/*
 * Flattens a receipt to one line, takes off its outer braces and quotes, cuts it at the separators
 * and pairs the pieces up in turn as key and value.
 */
#include "state/GetField.h"

#include <cctype>
#include <vector>

namespace kolvaro {

namespace {

bool space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The length of a separator at `at` ("  =  " between quotes, or ";" between quotes), or 0.
size_t separatorAt(const std::string& text, size_t at) {
    // A separator starts at a closing quote and ends with the next opening one, so a lone "=" or
    // ";" inside a value does not split it.
    if (text[at] != '"') return 0;
    size_t i = at + 1;
    if (i + 1 < text.size() && text[i] == ';' && text[i + 1] == '"') return 3;
    size_t before = i;
    while (i < text.size() && space(text[i])) ++i;
    if (i == before || i >= text.size() || text[i] != '=') return 0;
    size_t after = ++i;
    while (i < text.size() && space(text[i])) ++i;
    if (i == after || i >= text.size() || text[i] != '"') return 0;
    return i + 1 - at;
}

}  // namespace

std::map<std::string, std::string> GetField::splitData(const std::string& receipt) {
    std::string text;
    for (char c : receipt)
        if (c != '\r' && c != '\n' && c != '\t') text += c;
    if (text.rfind("{\"", 0) == 0) text.erase(0, 2);
    if (text.size() >= 3 && text.compare(text.size() - 3, 3, "\";}") == 0) text.erase(text.size() - 3);

    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        if (size_t n = separatorAt(text, i)) {
            pieces.push_back(text.substr(start, i - start));
            i += n;
            start = i;
        } else {
            ++i;
        }
    }
    // The last value has no separator after it. `a" = "b";"c" = "d` gives the pieces a, b, c, d.
    pieces.push_back(text.substr(start));

    std::map<std::string, std::string> table;
    // A last piece without a partner is left out, so an empty receipt gives an empty table.
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) table[pieces[i]] = pieces[i + 1];
    return table;
}

}  // namespace kolvaro
