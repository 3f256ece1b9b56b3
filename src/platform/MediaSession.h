#pragma once

#include <memory>
#include <string>

namespace kolvaro {

// The media libraries (video, events, optional audio, PNG, fonts) for the life
// of one object. The end closes every open font before the font library quits.
class MediaSession {
public:
    enum class Drivers { Device, Dummy };  // Dummy: no window system, no sound card
    // Null, with the reason, when video cannot start; audio is optional.
    static std::unique_ptr<MediaSession> start(Drivers drivers, std::string* error = nullptr);
    ~MediaSession();
    MediaSession(const MediaSession&) = delete;
    MediaSession& operator=(const MediaSession&) = delete;

private:
    MediaSession() = default;
};

}  // namespace kolvaro
