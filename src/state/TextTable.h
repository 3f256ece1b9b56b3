#pragma once

#include <memory>
#include <string>

namespace pugi {
class xml_document;
}

namespace kolvaro {

// The game's texts in every language, as read from the text file.
class TextTable {
public:
    TextTable();
    ~TextTable();

    // Reads the text file into the table; what is wrong with it, empty when nothing is.
    std::string read(const std::string& file);
    // The section of the table a device language reads.
    static std::string sectionFor(const std::string& deviceLanguage);
    // The text of the key in the section `lang`, without the line breaks and indents
    // around it; empty for an unknown key.
    std::string text(const std::string& key) const;

    std::unique_ptr<pugi::xml_document> textXML;
    std::string lang = "en_US";
};

}  // namespace kolvaro
