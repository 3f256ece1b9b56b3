#pragma once

#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace kolvaro {

// Plays sound assets (assets/sounds/<Name>.ogg). Every play starts a new
// instance; sounds stop only all at once.
class SoundService {
public:
    virtual ~SoundService() = default;
    // Plays the asset `repeats` times in a row (1 = once).
    virtual void play(const std::string& asset, int repeats = 1) = 0;
    virtual void stopAll() = 0;
    // Ambient playback: the game's sound mixes with other apps' audio.
    virtual void setAmbient(bool ambient) = 0;
    // Once a frame: the mix follows the sounds that have ended.
    virtual void update() {}
};

// SDL2_mixer; without an audio device it logs once and stays silent.
class MixerSound : public SoundService {
public:
    explicit MixerSound(std::string soundDir);
    ~MixerSound() override;
    void play(const std::string& asset, int repeats = 1) override;
    void stopAll() override;
    void setAmbient(bool ambient) override { ambient_ = ambient; }
    void update() override;
    bool opened() const { return open_; }
    // The voices' peaks at their volumes, added up: what the loudest instant can reach.
    double mixPeak() const;

private:
    struct Voice {
        int channel;
        double peak;
        bool loop;
    };
    struct Asset {
        Mix_Chunk* chunk = nullptr;
        double peak = 1;  // its loudest sample, of full scale
    };
    const Asset& asset(const std::string& name);
    // Forgets the voices that have ended; true when any had.
    bool dropEnded();
    // Sets every voice's volume by the mix's headroom rule.
    void applyMix();
    std::string dir_;
    bool open_ = false;
    bool ambient_ = false;
    std::map<std::string, Asset> assets_;
    std::vector<Voice> voices_;
};

}  // namespace kolvaro
