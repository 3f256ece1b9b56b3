#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kolvaro {

// The command number of one encoded envelope (its field 1), or nothing when
// the bytes are not a well-formed envelope with a command.
std::optional<uint32_t> envelopeCommand(const uint8_t* bytes, size_t size);

// Whether a queued frame may be sent again after a restart: only result
// reports and store payment reports wait in the offline queue.
bool queueableCommand(uint32_t command);

// The frames of a saved offline queue that may be restored: complete frames
// (a 4-byte big-endian length, then that many bytes) whose envelope carries
// a queueable command, in their order. A cut or malformed frame ends the
// queue; `dropped` counts the frames or pieces left out.
std::vector<uint8_t> restorableFrames(const std::vector<uint8_t>& queue, size_t* dropped = nullptr);

}  // namespace kolvaro
