/*
 * Plays named sound files through SDL_mixer, loading each on first use and keeping it in chunks_
 * until destruction. open_ is set only once the audio device is open; without it, playing and
 * stopping do nothing.
 */
#include "platform/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>

#include "platform/Log.h"

namespace kolvaro {

MixerSound::MixerSound(std::string soundDir) : dir_(std::move(soundDir)) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::write(std::string("SOUND ERROR: no audio: ") + SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    // Stereo at 44100 Hz; a buffer of 1024 frames adds about 23 ms of delay.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::write(std::string("SOUND ERROR: cannot open the audio device: ") + Mix_GetError());
        return;
    }
    Mix_AllocateChannels(32);
    open_ = true;
}

MixerSound::~MixerSound() {
    if (!open_) return;
    // Playback stops before the samples it reads are freed, and the device closes after that.
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
}

Mix_Chunk* MixerSound::chunk(const std::string& asset) {
    auto it = chunks_.find(asset);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    if (asset.find_first_of("/\\") == std::string::npos) {
        for (const char* ext : {".ogg", ".wav"}) {
            std::string path = dir_ + "/" + asset + ext;
            if (std::filesystem::exists(path)) {
                c = Mix_LoadWAV(path.c_str());
                if (!c) Log::write("SOUND ERROR: " + path + ": " + Mix_GetError());
                break;
            }
        }
    }
    if (!c) Log::write("SOUND ERROR: no sound asset \"" + asset + "\" in " + dir_);
    // A failure is stored as null too, so a missing asset is searched for and logged once, not on
    // every play.
    return chunks_[asset] = c;
}

void MixerSound::play(const std::string& asset, int repeats) {
    if (!open_ || repeats < 1) return;
    Mix_Chunk* c = chunk(asset);
    if (!c) return;
    // SDL_mixer counts extra loops: 3 repeats become 2, and 0 would become -1, which loops
    // forever, hence the check above.
    int channel = Mix_PlayChannel(-1, c, repeats - 1);
    if (channel < 0) {
        // Every channel busy: make room rather than drop the sound.
        Mix_AllocateChannels(Mix_AllocateChannels(-1) + 16);
        Mix_PlayChannel(-1, c, repeats - 1);
    }
}

void MixerSound::stopAll() {
    if (open_) Mix_HaltChannel(-1);
}

}  // namespace kolvaro
