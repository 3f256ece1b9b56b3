#pragma once

#include <string>

namespace kolvaro {

// The payment report's value for an ISO 4217 code: its place in the game server's
// alphabetical list of 162 codes (AED 1 ... USD 147 ... ZWD 162), 0 for any other text.
int currencyValue(const std::string& isoCode);
// The code of a value, "" for 0 and values outside the list.
std::string currencyCode(int value);

}  // namespace kolvaro
