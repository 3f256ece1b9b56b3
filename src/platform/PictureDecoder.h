#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/PictureService.h"

namespace kolvaro {

class EventQueue;

// Decodes pictures on a thread of its own, one at a time, so that no picture can stop a
// frame. poll() (once per frame) posts each finished decode to the event queue; a decode
// still running past its time limit is answered with no pixels there and then, its
// thread left to end alone, and the pictures behind it go on in a new thread.
class PictureDecoder {
public:
    using Decode = std::function<std::optional<PixelBuffer>(const std::string& bytes, PictureDeadline deadline)>;

    explicit PictureDecoder(EventQueue& events, std::chrono::milliseconds limit = PictureService::kDecodeLimit,
                            Decode decode = {});
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    void decode(std::string bytes, PictureService::Done done);
    void poll();
    // Decodes asked for whose answer has not been posted yet.
    size_t waiting() const { return waiting_.size(); }

private:
    struct Worker;
    void startWorker();
    void answer(uint64_t id, std::shared_ptr<const PixelBuffer> pixels);

    EventQueue& events_;
    std::chrono::milliseconds limit_;
    Decode decode_;
    std::shared_ptr<Worker> worker_;
    std::thread thread_;
    std::map<uint64_t, PictureService::Done> waiting_;
    uint64_t nextId_ = 1;
};

}  // namespace kolvaro
