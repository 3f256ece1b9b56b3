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
};

// SDL2_mixer; without an audio device it logs once and stays silent.
class MixerSound : public SoundService {
public:
    explicit MixerSound(std::string soundDir);
    ~MixerSound() override;
    void play(const std::string& asset, int repeats = 1) override;
    void stopAll() override;
    void setAmbient(bool ambient) override { ambient_ = ambient; }

private:
    Mix_Chunk* chunk(const std::string& asset);
    std::string dir_;
    bool open_ = false;
    bool ambient_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace kolvaro
