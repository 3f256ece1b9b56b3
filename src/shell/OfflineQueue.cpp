/*
 * Walks the saved offline queue frame by frame and keeps the frames that may be sent again.
 * restorableFrames cuts out each body by its length prefix, envelopeCommand scans the body for its
 * command, and queueableCommand decides. Sizes are checked before bytes are read, so cut or
 * malformed input gives no command or a shorter queue.
 */
#include "shell/OfflineQueue.h"

namespace kolvaro {

namespace {

constexpr uint32_t kSaveStat = 14;  // result report of a run
constexpr uint32_t kPayment = 18;   // completed store purchase

// Reads a base-128 varint at `at`; false when it runs past the end or over 64 bits.
bool readVarint(const uint8_t* bytes, size_t size, size_t& at, uint64_t& value) {
    value = 0;
    // Seven bits per byte, lowest group first: AC 02 gives 44 + (2 << 7) = 300.
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= size) return false;
        uint8_t b = bytes[at++];
        value |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

}  // namespace

std::optional<uint32_t> envelopeCommand(const uint8_t* bytes, size_t size) {
    std::optional<uint32_t> command;
    size_t at = 0;
    while (at < size) {
        uint64_t tag = 0, value = 0;
        if (!readVarint(bytes, size, at, tag)) return std::nullopt;
        // Tag 08 means field 1, wire type 0, so the bytes 08 0E yield command 14.
        uint64_t field = tag >> 3;
        switch (tag & 7) {
            case 0:
                if (!readVarint(bytes, size, at, value)) return std::nullopt;
                if (field == 1 && value <= UINT32_MAX) command = static_cast<uint32_t>(value);
                break;
            case 1:
                if (size - at < 8) return std::nullopt;
                at += 8;
                break;
            case 2:
                // Comparing with size - at keeps a huge length from overflowing at.
                if (!readVarint(bytes, size, at, value) || value > size - at) return std::nullopt;
                at += static_cast<size_t>(value);
                break;
            case 5:
                if (size - at < 4) return std::nullopt;
                at += 4;
                break;
            default:
                return std::nullopt;
        }
        if (field == 0) return std::nullopt;
    }
    return command;
}

bool queueableCommand(uint32_t command) { return command == kSaveStat || command == kPayment; }

std::vector<uint8_t> restorableFrames(const std::vector<uint8_t>& queue, size_t* dropped) {
    std::vector<uint8_t> kept;
    size_t left = 0, at = 0;
    while (at < queue.size()) {
        if (queue.size() - at < 4) {
            ++left;
            break;
        }
        uint64_t length = (uint64_t{queue[at]} << 24) | (uint64_t{queue[at + 1]} << 16) |
                          (uint64_t{queue[at + 2]} << 8) | uint64_t{queue[at + 3]};
        // Without a usable length the next frame cannot be found, so the rest counts as one piece.
        if (length > queue.size() - at - 4) {
            ++left;
            break;
        }
        const uint8_t* body = queue.data() + at + 4;
        auto command = envelopeCommand(body, static_cast<size_t>(length));
        size_t end = at + 4 + static_cast<size_t>(length);
        // A complete frame with a bad envelope is skipped alone, and the walk goes on at end.
        if (command && queueableCommand(*command))
            kept.insert(kept.end(), queue.begin() + static_cast<long>(at), queue.begin() + static_cast<long>(end));
        else
            ++left;
        at = end;
    }
    if (dropped) *dropped = left;
    return kept;
}

}  // namespace kolvaro
