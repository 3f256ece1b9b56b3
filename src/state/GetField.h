#pragma once

#include <map>
#include <string>

namespace kolvaro {

// Reads the store's receipt text of the form { "key" = "value"; ... }, spread over lines
// and indented with tabs, into a table; a later equal key overrides an earlier one.
class GetField {
public:
    static std::map<std::string, std::string> splitData(const std::string& receipt);
};

}  // namespace kolvaro
