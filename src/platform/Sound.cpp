#include "platform/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>

#include "platform/Log.h"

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
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
        std::string ext = entry.path().extension().string();
        if ((ext == ".ogg" || ext == ".wav") && entry.file_size(ec) <= kStreamBytes)
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    toDecode_.assign(names.begin(), names.end());
    busy_ = !toDecode_.empty();
    worker_ = std::thread([this] { decodeAll(); });
}

MixerSound::~MixerSound() {
    if (!open_) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    idle_.notify_all();
    worker_.join();
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    for (auto& [name, m] : streams_)
        if (m) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
}

// The asset's file ("" when there is none).
std::string MixerSound::pathOf(const std::string& asset) const {
    if (asset.empty() || asset.find_first_of("/\\") != std::string::npos) return {};
    for (const char* ext : {".ogg", ".wav"}) {
        std::string path = dir_ + "/" + asset + ext;
        if (std::filesystem::exists(path)) return path;
    }
    return {};
}

void MixerSound::start(Mix_Chunk* chunk, int repeats) {
    if (Mix_PlayChannel(-1, chunk, repeats - 1) < 0) {
        // Every channel busy: make room rather than drop the sound.
        Mix_AllocateChannels(Mix_AllocateChannels(-1) + 16);
        Mix_PlayChannel(-1, chunk, repeats - 1);
    }
}

// The worker: decodes the queue in order, asked-for sounds first, and starts
// the plays that waited for them.
void MixerSound::decodeAll() {
    std::unique_lock lock(mutex_);
    while (true) {
        idle_.wait(lock, [&] { return stop_ || !toDecode_.empty(); });
        if (stop_) break;
        std::string asset = toDecode_.front();
        toDecode_.pop_front();
        if (!chunks_.count(asset)) {
            lock.unlock();
            std::string fault;
            Mix_Chunk* c = decode(asset, &fault);
            lock.lock();
            chunks_[asset] = c;
            if (!fault.empty()) faults_.push_back(std::move(fault));
            auto ready = std::stable_partition(waiting_.begin(), waiting_.end(),
                                               [&](const Request& r) { return r.asset != asset; });
            if (c)
                for (auto it = ready; it != waiting_.end(); ++it) start(c, it->repeats);
            waiting_.erase(ready, waiting_.end());
        }
        if (toDecode_.empty()) {
            busy_ = false;
            idle_.notify_all();
        }
    }
}

// Faults are kept for the frame loop to log: the log is the frame loop's.
Mix_Chunk* MixerSound::decode(const std::string& asset, std::string* fault) const {
    std::string path = pathOf(asset);
    if (path.empty()) {
        *fault = "SOUND ERROR: no sound asset \"" + asset + "\" in " + dir_;
        return nullptr;
    }
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) *fault = "SOUND ERROR: " + path + ": " + Mix_GetError();
    return c;
}

void MixerSound::playStream(const std::string& asset, const std::string& path, int repeats) {
    auto it = streams_.find(asset);
    if (it == streams_.end()) {
        Mix_Music* m = Mix_LoadMUS(path.c_str());
        if (!m) Log::write("SOUND ERROR: " + path + ": " + Mix_GetError());
        it = streams_.emplace(asset, m).first;
    }
    if (it->second) Mix_PlayMusic(it->second, repeats);
}

void MixerSound::play(const std::string& asset, int repeats) {
    if (!open_ || repeats < 1) return;
    {
        std::lock_guard lock(mutex_);
        for (const std::string& fault : faults_) Log::write(fault);
        faults_.clear();
        if (auto it = chunks_.find(asset); it != chunks_.end()) {
            if (it->second) start(it->second, repeats);
            return;
        }
    }
    std::string path = pathOf(asset);
    std::error_code ec;
    if (!path.empty() && std::filesystem::file_size(path, ec) > kStreamBytes) return playStream(asset, path, repeats);
    std::lock_guard lock(mutex_);
    waiting_.push_back({asset, repeats});
    toDecode_.push_front(asset);
    busy_ = true;
    idle_.notify_all();
}

void MixerSound::stopAll() {
    if (!open_) return;
    std::lock_guard lock(mutex_);
    waiting_.clear();
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
}

bool MixerSound::streaming() const { return open_ && Mix_PlayingMusic(); }

int MixerSound::playingSounds() const { return open_ ? Mix_Playing(-1) : 0; }

void MixerSound::waitForDecodes() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return !busy_ || stop_; });
}

}  // namespace kolvaro
