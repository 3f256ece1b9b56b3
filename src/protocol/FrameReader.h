#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace protocol {
class Transport;
}

namespace kolvaro {

// The bytes of one frame: a 4-byte big-endian length, then the encoded Transport.
std::vector<uint8_t> encodeFrame(const protocol::Transport& transport);

// Splits a byte stream into frame bodies, whatever the stream's split into arrivals.
class FrameReader {
public:
    // The longest body a frame may announce; a longer one is a broken stream.
    static constexpr uint32_t kMaxFrameLength = 1u << 20;

    // Appends bytes and moves every completed body to the end of `frames`. Returns false,
    // with the buffer emptied, when a frame announces more than kMaxFrameLength bytes.
    bool append(const uint8_t* data, size_t size, std::vector<std::string>& frames);
    // Drops a partly received frame.
    void clear();
    size_t buffered() const { return buffer_.size() - start_; }

private:
    std::vector<uint8_t> buffer_;
    size_t start_ = 0;  // bytes at the front already taken as frames
};

}  // namespace kolvaro
