#pragma once

#include <cstddef>
#include <string>

namespace protocol {
class Transport;
}

namespace kolvaro {

// Decodes the body of one frame into `out`, whole or not at all. Beyond plain proto2 the
// game holds the server to these rules: a singular field twice in one message, a length
// that runs past its enclosing message, wire types 3, 4, 6 and 7, a varint over 10 bytes,
// field number 0 and bytes ending inside a field make the body undecodable; a payload
// extension that comes twice counts once, the later replacing the earlier; missing
// required fields keep their defaults; unknown fields and extensions are skipped.
// Returns false with the reason in `error` (when given).
bool decodeTransport(const void* data, size_t size, protocol::Transport& out, std::string* error = nullptr);

}  // namespace kolvaro
