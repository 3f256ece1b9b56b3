#include "platform/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/Log.h"
#include "platform/SoundMix.h"

namespace kolvaro {

MixerSound::MixerSound(std::string soundDir) : dir_(std::move(soundDir)) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::write(std::string("SOUND ERROR: no audio: ") + SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::write(std::string("SOUND ERROR: cannot open the audio device: ") + Mix_GetError());
        return;
    }
    Mix_AllocateChannels(32);
    open_ = true;
}

MixerSound::~MixerSound() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, a] : assets_)
        if (a.chunk) Mix_FreeChunk(a.chunk);
    Mix_CloseAudio();
    Mix_Quit();
}

namespace {

// The loudest sample of a chunk in the device's format, of full scale; 1 when
// the format is not 16-bit.
double peakOf(const Mix_Chunk& c) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_S16SYS) return 1;
    const auto* samples = reinterpret_cast<const Sint16*>(c.abuf);
    int peak = 0;
    for (Uint32 i = 0; i < c.alen / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak / 32768.0;
}

}  // namespace

const MixerSound::Asset& MixerSound::asset(const std::string& name) {
    auto it = assets_.find(name);
    if (it != assets_.end()) return it->second;
    Asset a;
    if (name.find_first_of("/\\") == std::string::npos) {
        for (const char* ext : {".ogg", ".wav"}) {
            std::string path = dir_ + "/" + name + ext;
            if (std::filesystem::exists(path)) {
                a.chunk = Mix_LoadWAV(path.c_str());
                if (!a.chunk) Log::write("SOUND ERROR: " + path + ": " + Mix_GetError());
                break;
            }
        }
    }
    if (!a.chunk) Log::write("SOUND ERROR: no sound asset \"" + name + "\" in " + dir_);
    if (a.chunk) a.peak = peakOf(*a.chunk);
    return assets_[name] = a;
}

// The new voice and the mix's volumes change under the audio lock, so no buffer
// is mixed with the new voice at full volume.
void MixerSound::play(const std::string& name, int repeats) {
    if (!open_ || repeats < 1) return;
    const Asset& a = asset(name);
    if (!a.chunk) return;
    SDL_LockAudio();
    dropEnded();
    int channel = Mix_PlayChannel(-1, a.chunk, repeats - 1);
    if (channel < 0) {
        // Every channel busy: make room rather than drop the sound.
        Mix_AllocateChannels(Mix_AllocateChannels(-1) + 16);
        channel = Mix_PlayChannel(-1, a.chunk, repeats - 1);
    }
    if (channel >= 0) voices_.push_back({channel, a.peak, repeats > 1});
    applyMix();
    SDL_UnlockAudio();
}

void MixerSound::update() {
    if (!open_ || voices_.empty()) return;
    SDL_LockAudio();
    if (dropEnded()) applyMix();
    SDL_UnlockAudio();
}

bool MixerSound::dropEnded() {
    return std::erase_if(voices_, [](const Voice& v) { return Mix_Playing(v.channel) == 0; }) > 0;
}

void MixerSound::applyMix() {
    std::vector<MixVoice> mix;
    mix.reserve(voices_.size());
    for (const Voice& v : voices_) mix.push_back({v.peak, v.loop});
    const std::vector<double> gains = SoundMix::gains(mix);
    for (size_t i = 0; i < voices_.size(); ++i)
        Mix_Volume(voices_[i].channel, static_cast<int>(gains[i] * MIX_MAX_VOLUME));
}

double MixerSound::mixPeak() const {
    double sum = 0;
    for (const Voice& v : voices_)
        if (Mix_Playing(v.channel)) sum += v.peak * Mix_Volume(v.channel, -1) / MIX_MAX_VOLUME;
    return sum;
}

void MixerSound::stopAll() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    voices_.clear();
}

}  // namespace kolvaro
