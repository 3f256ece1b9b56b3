#pragma once

#include <string>
#include <vector>

#include "platform/Sound.h"

namespace kolvaro {

// Records what was asked of it (tests and scripted runs).
class RecordingSound : public SoundService {
public:
    struct Call {
        std::string asset;
        int repeats;
    };
    void play(const std::string& asset, int repeats = 1) override { calls.push_back({asset, repeats}); }
    void stopAll() override { ++stops; }
    void setAmbient(bool ambient) override { this->ambient = ambient; }
    std::vector<Call> calls;
    int stops = 0;
    bool ambient = false;
};

}  // namespace kolvaro
