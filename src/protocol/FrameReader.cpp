/*
 * Wraps messages in length-prefixed frames and cuts a byte stream back into frame bodies. append()
 * buffers the new bytes, copies out each complete body and leaves a partial one for the next call.
 * start_ marks the used front of the buffer, so taking a frame moves no bytes.
 */
#include "protocol/FrameReader.h"

#include <algorithm>

#include "protocol/kolvaro.pb.h"

namespace kolvaro {

std::vector<uint8_t> encodeFrame(const protocol::Transport& transport) {
    // The partial form does not insist on required fields.
    std::string body = transport.SerializePartialAsString();
    auto n = static_cast<uint32_t>(body.size());
    std::vector<uint8_t> frame(4 + body.size());
    frame[0] = static_cast<uint8_t>(n >> 24);
    frame[1] = static_cast<uint8_t>(n >> 16);
    frame[2] = static_cast<uint8_t>(n >> 8);
    frame[3] = static_cast<uint8_t>(n);
    std::copy(body.begin(), body.end(), frame.begin() + 4);
    return frame;
}

bool FrameReader::append(const uint8_t* data, size_t size, std::vector<std::string>& frames) {
    buffer_.insert(buffer_.end(), data, data + size);
    while (buffered() >= 4) {
        const uint8_t* head = buffer_.data() + start_;
        // Bytes 0, 0, 1, 2 announce a body of 258 bytes.
        uint32_t n = (uint32_t{head[0]} << 24) | (uint32_t{head[1]} << 16) | (uint32_t{head[2]} << 8) | head[3];
        if (n > kMaxFrameLength) {
            // Bodies completed earlier in this call stay in `frames`.
            clear();
            return false;
        }
        if (buffered() < size_t{n} + 4) break;
        frames.emplace_back(reinterpret_cast<const char*>(head + 4), n);
        start_ += size_t{n} + 4;
    }
    // Taken bytes leave the buffer once they outweigh what is left, so a long stream costs linear time.
    if (start_ > 0 && start_ >= buffered()) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    return true;
}

void FrameReader::clear() {
    buffer_.clear();
    start_ = 0;
}

}  // namespace kolvaro
