#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kolvaro {

std::string base64Encode(const std::vector<uint8_t>& bytes);
// The decoded bytes, or nothing when the text is not Base64 (padding optional, no whitespace).
std::optional<std::vector<uint8_t>> base64Decode(const std::string& text);

}  // namespace kolvaro
