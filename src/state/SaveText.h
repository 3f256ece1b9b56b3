#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace kolvaro {

// The JSON text of the save: whole numbers as integers (read back as either
// form), any text that is not UTF-8 with its bad bytes replaced, so that no
// content can make the writing fail.
std::string saveText(const nlohmann::json& value);

// The save file's text after the lists that only grow (each record's invited
// names and granted request ids) have given way, oldest entries first and the
// longest list first, until the text fits the budget. Nothing else is dropped,
// so the text may still be longer when those lists are empty.
struct FittedText {
    std::string text;
    size_t invitedNames = 0, requestIds = 0;  // entries dropped
};
FittedText fitToBudget(nlohmann::json& file, size_t budget);

}  // namespace kolvaro
