#include "platform/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/Log.h"
#include "platform/SoundMix.h"

namespace kolvaro {

namespace {

// SDL chooses its sample converters the first time a conversion is built, and
// without a lock: the decode worker and a music stream opening at the same time
// can race there, and the loser finds no converter ("No conversion from source
// format to float available"). Building one conversion here, before the worker
// starts, makes that choice once on this thread.
void chooseConvertersNow() {
    SDL_AudioCVT cvt;
    SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 2, MixerSound::kSoundRate, AUDIO_F32SYS, 2, 44100);
}

}  // namespace

MixerSound::MixerSound(std::string soundDir) : dir_(std::move(soundDir)) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::write(std::string("SOUND ERROR: no audio: ") + SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    // Every sound ships at kSoundRate: the mix runs at that rate and SDL converts it
    // to the device's rate once, as it plays, rather than each sound when it is decoded.
    if (Mix_OpenAudioDevice(kSoundRate, MIX_DEFAULT_FORMAT, 2, 512, nullptr, 0) != 0) {
        Log::write(std::string("SOUND ERROR: cannot open the audio device: ") + Mix_GetError());
        return;
    }
    Mix_AllocateChannels(32);
    chooseConvertersNow();
    open_ = true;
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
        std::string ext = entry.path().extension().string();
        if ((ext == ".ogg" || ext == ".wav") && entry.file_size(ec) <= kStreamBytes)
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    decodable_ = std::move(names);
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

namespace {

// The loudest sample of a decoded chunk, of full scale; 1 when it is not 16-bit.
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

// The mix's volumes, the new voice's among them, are set before it starts, so no
// buffer is mixed with it at another volume.
void MixerSound::start(Mix_Chunk* chunk, int repeats) {
    dropEnded();
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        // Every channel busy: make room rather than drop the sound.
        Mix_AllocateChannels(Mix_AllocateChannels(-1) + 16);
        channel = Mix_GroupAvailable(-1);
    }
    if (channel < 0) return;
    auto peak = peaks_.find(chunk);
    voices_.push_back({channel, peak == peaks_.end() ? 1.0 : peak->second, repeats > 1});
    applyMix();
    if (Mix_PlayChannel(channel, chunk, repeats - 1) < 0) voices_.pop_back();
}

bool MixerSound::dropEnded() {
    return std::erase_if(voices_, [](const Voice& v) {
               return v.channel < 0 ? !Mix_PlayingMusic() : Mix_Playing(v.channel) == 0;
           }) > 0;
}

void MixerSound::applyMix() {
    std::vector<MixVoice> mix;
    mix.reserve(voices_.size());
    for (const Voice& v : voices_) mix.push_back({v.peak, v.loop});
    const std::vector<double> gains = SoundMix::gains(mix);
    for (size_t i = 0; i < voices_.size(); ++i) {
        const int volume = static_cast<int>(gains[i] * MIX_MAX_VOLUME);
        if (voices_[i].channel < 0)
            Mix_VolumeMusic(volume);
        else
            Mix_Volume(voices_[i].channel, volume);
    }
}

void MixerSound::update() {
    if (!open_) return;
    std::lock_guard lock(mutex_);
    if (dropEnded()) applyMix();
}

double MixerSound::mixPeak() const {
    std::lock_guard lock(mutex_);
    double sum = 0;
    for (const Voice& v : voices_) {
        const bool playing = v.channel < 0 ? Mix_PlayingMusic() : Mix_Playing(v.channel) != 0;
        const int volume = v.channel < 0 ? Mix_VolumeMusic(-1) : Mix_Volume(v.channel, -1);
        if (playing) sum += v.peak * volume / MIX_MAX_VOLUME;
    }
    return sum;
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
            const double peak = c ? peakOf(*c) : 1;
            lock.lock();
            ++decodes_;
            chunks_[asset] = c;
            if (c) peaks_[c] = peak;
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
    if (!it->second) return;
    // A stream is not decoded, so its peak counts as full scale.
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [](const Voice& v) { return v.channel < 0; });
    dropEnded();
    voices_.push_back({-1, 1.0, repeats > 1});
    applyMix();
    if (Mix_PlayMusic(it->second, repeats) != 0) voices_.pop_back();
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

void MixerSound::decodeAhead(const std::vector<std::string>& first) {
    if (!open_) return;
    std::lock_guard lock(mutex_);
    for (const std::vector<std::string>* names : std::initializer_list<const std::vector<std::string>*>{&first, &decodable_})
        for (const std::string& name : *names)
            if (!chunks_.count(name)) toDecode_.push_back(name);
    busy_ = busy_ || !toDecode_.empty();
    idle_.notify_all();
}

int MixerSound::decodes() const {
    std::lock_guard lock(mutex_);
    return decodes_;
}

void MixerSound::stopAll() {
    if (!open_) return;
    std::lock_guard lock(mutex_);
    waiting_.clear();
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    voices_.clear();
}

bool MixerSound::streaming() const { return open_ && Mix_PlayingMusic(); }

int MixerSound::playingSounds() const { return open_ ? Mix_Playing(-1) : 0; }

void MixerSound::waitForDecodes() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return !busy_ || stop_; });
}

}  // namespace kolvaro
