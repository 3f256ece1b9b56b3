#pragma once

#include <cstddef>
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
    // How many plays asked for an asset whose name starts with `stem`.
    size_t played(const std::string& stem) const {
        size_t n = 0;
        for (const auto& c : calls) n += c.asset.rfind(stem, 0) == 0;
        return n;
    }
    std::vector<Call> calls;
    int stops = 0;
    bool ambient = false;
};

}  // namespace kolvaro
