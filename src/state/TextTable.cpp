/*
 * Parses the text file into a document that text() searches by language section and key on each
 * call. Before read() has filled it, a lookup ends in an empty string, because pugixml answers a
 * missing node with an empty one and not with an error.
 */
#include "state/TextTable.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include <pugixml.hpp>

namespace kolvaro {

TextTable::TextTable() : textXML(std::make_unique<pugi::xml_document>()) {}

TextTable::~TextTable() = default;

std::string TextTable::read(const std::string& file) {
    // load_buffer parses its own copy, so `file` need not outlive the call.
    pugi::xml_parse_result parsed = textXML->load_buffer(file.data(), file.size());
    if (!parsed)
        return std::string("is not valid XML (") + parsed.description() + " at byte " + std::to_string(parsed.offset) +
               ")";
    if (!textXML->child("xml")) return "has no <xml> root element";
    return "";
}

// "ru", "ru-RU" and "ru_RU" read the Russian section; every other language the English one.
std::string TextTable::sectionFor(const std::string& deviceLanguage) {
    // Without a separator find_first_of gives npos, and substr then keeps the whole string.
    std::string primary = deviceLanguage.substr(0, deviceLanguage.find_first_of("-_"));
    std::transform(primary.begin(), primary.end(), primary.begin(), [](unsigned char c) { return std::tolower(c); });
    return primary == "ru" ? "ru" : "en_US";
}

std::string TextTable::text(const std::string& key) const {
    if (!textXML || key.empty()) return "";
    std::string_view text = textXML->child("xml").child(lang.c_str()).child(key.c_str()).text().get();
    // The file's layout puts line breaks and indents around the texts.
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return "";
    // With a line break and two spaces before "Go", first is 3 and the last letter is at 4, so 2
    // characters are kept.
    return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

}  // namespace kolvaro
