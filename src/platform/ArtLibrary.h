#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clip.h"
#include "platform/Symbol.h"

namespace kolvaro {

// Loads the game's art symbols from SVG files (assets/art/<Symbol>.svg),
// rasterises their static pieces once at the device scale with librsvg, and
// makes clips of them. Missing or broken art is a logged error and an empty clip.
class ArtLibrary {
public:
    ArtLibrary(std::string artDir, double scale);

    const std::string& artDir() const { return artDir_; }
    double scale() const { return scale_; }

    // A new instance of a symbol; an empty one-frame clip when the symbol cannot be loaded.
    std::shared_ptr<Clip> create(const std::string& symbolName);
    // The loaded symbol, or null with the reason in `error`. Loaded once, then cached.
    std::shared_ptr<const SymbolDef> symbol(const std::string& symbolName, std::string* error = nullptr);
    bool exists(const std::string& symbolName) const;
    // Names of every symbol file in the folder, sorted.
    std::vector<std::string> symbolNames() const;
    // Forgets every loaded symbol (they are shared by all libraries of one folder and scale).
    void clearCache();

    // Loads every symbol of the folder not loaded yet on a worker thread;
    // adoptLoaded() takes the worker's symbols into the library once it is done
    // (a frame loop calls it each frame: true when nothing is left to take).
    void loadInBackground();
    // The same for the named symbols and those they place; asked while a worker
    // runs, they are loaded after what it loads now.
    void loadInBackground(const std::vector<std::string>& names);
    bool adoptLoaded();
    // Whether a worker is loading now.
    bool loading() const { return cache_.background && !cache_.background->finished; }
    // Every symbol of the folder loaded now.
    void loadAll();
    // The named symbols and those they place loaded now. While a worker runs, a
    // symbol not loaded yet is taken from it (made next and waited for), never
    // made a second time here; so is one that symbol() or create() asks for.
    void load(const std::vector<std::string>& names);
    // Forgets the named symbols, but for those a symbol that stays loaded places;
    // their pictures are freed once no clip shows them. A running worker neither
    // makes them nor hands them in.
    void release(const std::vector<std::string>& names);
    bool loaded(const std::string& symbolName) const { return cache_.symbols.count(symbolName) > 0; }
    // SVG documents parsed and pieces rasterised so far, by every library.
    static uint64_t piecesMade();
    static void countPiece() { ++piecesMade_; }

    // Parses one SVG text as a symbol (exposed for tools and tests).
    static std::shared_ptr<SymbolDef> parse(const std::string& svgText, const std::string& symbolName,
                                            const std::string& fileLabel, double scale, std::string* error);

private:
    struct Loaded {
        std::shared_ptr<SymbolDef> def;
        std::string why;  // when def is null
    };
    struct Background {
        std::thread thread;
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::pair<std::string, Loaded>> done;
        std::set<std::string> made;      // every name done holds or held
        std::deque<std::string> hurry;   // asked for now: made before the rest
        std::set<std::string> unwanted;  // released while it runs: neither made nor taken in
        std::atomic<bool> finished{false}, stop{false};
        ~Background();
    };
    struct Cache {
        std::map<std::string, std::shared_ptr<const SymbolDef>> symbols;
        std::map<std::string, std::string> failures;
        std::vector<std::string> loading;  // symbols being loaded now, outermost first
        std::map<std::string, Loaded> pending;  // loaded by the worker, not yet taken in
        std::unique_ptr<Background> background;
        std::vector<std::string> queued;  // asked of the worker while it was busy
    };
    void startWorker(std::vector<std::string> names);
    static std::string nextToMake(Background& work, const std::vector<std::string>& todo, size_t& next);
    void takeFromWorker(const std::string& symbolName);
    // Moves what the worker made into `pending`, but for what was released meanwhile.
    void takeDone(Background& work);
    static Loaded loadFile(const std::string& artDir, const std::string& symbolName, double scale);
    static std::atomic<uint64_t> piecesMade_;
    void loadPlacedSymbols(const std::string& symbolName, SymbolDef& def);
    // Loaded symbols are immutable: every library of the same folder and scale shares them.
    static Cache& sharedCache(const std::string& artDir, double scale);

    std::string artDir_;
    double scale_;
    Cache& cache_;
};

}  // namespace kolvaro
