#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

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
    // Prepares, behind what is on screen, the named sounds and then every other.
    virtual void decodeAhead(const std::vector<std::string>& first) { (void)first; }
};

// SDL2_mixer; without an audio device it logs once and stays silent.
// Nothing is decoded in the caller's frame: music (an asset file larger than
// kStreamBytes) streams from its file, one piece of music at a time, a new one
// replacing the one playing; every other sound is decoded once on a worker
// thread: those asked for by decodeAhead(), in its order, and a play asked
// before its sound is ready starts as soon as the worker has it (a sound is
// decoded once). Volumes follow SoundMix's
// headroom rule as sounds start and end.
class MixerSound : public SoundService {
public:
    static constexpr uintmax_t kStreamBytes = 128 * 1024;
    static constexpr int kSoundRate = 22050;  // the sound files' sample rate (tools/make-sounds)

    explicit MixerSound(std::string soundDir);
    ~MixerSound() override;
    void play(const std::string& asset, int repeats = 1) override;
    void stopAll() override;
    void setAmbient(bool ambient) override { ambient_ = ambient; }
    void update() override;
    void decodeAhead(const std::vector<std::string>& first) override;
    bool available() const { return open_; }
    // The voices' peaks at their volumes, added up: what the loudest instant can reach.
    double mixPeak() const;

    // Whether music streams now, and how many decoded sounds play.
    bool streaming() const;
    int playingSounds() const;
    // Blocks until the worker has decoded what it was given (tests).
    void waitForDecodes();
    // Sounds decoded so far (tests).
    int decodes() const;

private:
    struct Request {
        std::string asset;
        int repeats;
    };
    std::string pathOf(const std::string& asset) const;
    void playStream(const std::string& asset, const std::string& path, int repeats);
    struct Voice {
        int channel;  // -1: the music stream
        double peak;
        bool loop;
    };
    // Under mutex_: starts a decoded sound and sets the mix for it.
    void start(Mix_Chunk* chunk, int repeats);
    // Under mutex_: forgets the voices that have ended (true when any had), sets every volume.
    bool dropEnded();
    void applyMix();
    Mix_Chunk* decode(const std::string& asset, std::string* fault) const;
    void decodeAll();

    std::string dir_;
    bool open_ = false;
    bool ambient_ = false;
    std::map<std::string, Mix_Music*> streams_;  // the frame loop's alone

    // Shared with the worker.
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::map<std::string, Mix_Chunk*> chunks_;  // decoded (null: cannot be)
    std::map<const Mix_Chunk*, double> peaks_;  // each decoded sound's loudest sample, of full scale
    std::vector<Voice> voices_;
    std::vector<std::string> decodable_;  // every sound that is not streamed, sorted
    int decodes_ = 0;
    std::deque<std::string> toDecode_;
    std::vector<Request> waiting_;  // plays of sounds not decoded yet
    std::vector<std::string> faults_;  // for the frame loop's log
    bool busy_ = false, stop_ = false;
    std::thread worker_;
};

}  // namespace kolvaro
