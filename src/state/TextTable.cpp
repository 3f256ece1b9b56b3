#include "state/TextTable.h"

#include <string_view>

#include <pugixml.hpp>

namespace kolvaro {

TextTable::TextTable() : textXML(std::make_unique<pugi::xml_document>()) {}

TextTable::~TextTable() = default;

std::string TextTable::text(const std::string& key) const {
    if (!textXML || key.empty()) return "";
    std::string_view text = textXML->child("xml").child(lang.c_str()).child(key.c_str()).text().get();
    // The file's layout puts line breaks and indents around the texts.
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

}  // namespace kolvaro
