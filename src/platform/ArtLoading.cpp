// Which symbols the art library holds: loaded on a worker ahead of the screens that
// show them, loaded at once when a screen opens, and forgotten when none shows them.
#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <chrono>
#include <set>
#include <thread>
#include <utility>

#include "platform/ArtLibrary.h"
#include "platform/ArtRaster.h"

namespace kolvaro {

namespace {

// Adds the symbols `def` places (in every frame and named clip) to `out`.
void addPlacedSymbols(const SymbolDef& def, std::set<std::string>& out) {
    auto walk = [&](const std::vector<ItemDef>& items) {
        for (const auto& item : items) {
            if (item.kind == ItemDef::Kind::Instance && item.broken.empty()) out.insert(item.symbolName);
            else if (item.kind == ItemDef::Kind::Child && item.child) addPlacedSymbols(*item.child, out);
        }
    };
    walk(def.under);
    for (const auto& frame : def.frames) walk(frame.items);
    walk(def.over);
}

// Pictures are large: what they leave free in the heap goes back to the system, so that
// the next screen's pictures take its place instead of adding to the process's size.
void returnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

// What the worker makes next: a name asked for now, else the next of its list
// (both skipping what it has made); "" when nothing is left.
std::string ArtLibrary::nextToMake(Background& work, const std::vector<std::string>& todo, size_t& next) {
    std::lock_guard<std::mutex> lock(work.mutex);
    while (!work.hurry.empty()) {
        std::string name = std::move(work.hurry.front());
        work.hurry.pop_front();
        if (!work.made.count(name)) return name;
    }
    while (next < todo.size() && (work.made.count(todo[next]) || work.unwanted.count(todo[next]))) ++next;
    return next < todo.size() ? todo[next++] : std::string();
}

ArtLibrary::Background::~Background() {
    stop = true;
    if (thread.joinable()) thread.join();
}

void ArtLibrary::loadInBackground() { loadInBackground(symbolNames()); }

void ArtLibrary::loadInBackground(const std::vector<std::string>& names) {
    if (cache_.background) {
        {
            std::lock_guard<std::mutex> lock(cache_.background->mutex);
            for (const auto& name : names) cache_.background->unwanted.erase(name);
        }
        cache_.queued.insert(cache_.queued.end(), names.begin(), names.end());
        return;
    }
    startWorker(names);
}

// The worker loads `names`, then what they place, skipping what is loaded already.
void ArtLibrary::startWorker(std::vector<std::string> names) {
    std::set<std::string> known;
    for (const auto& [name, def] : cache_.symbols) known.insert(name);
    for (const auto& [name, why] : cache_.failures) known.insert(name);
    for (const auto& [name, loaded] : cache_.pending) known.insert(name);
    std::erase_if(names, [&](const std::string& name) { return !known.insert(name).second; });
    if (names.empty()) return;
    auto background = std::make_unique<Background>();
    Background* work = background.get();
    work->thread = std::thread([work, todo = std::move(names), known = std::move(known), dir = artDir_, scale = scale_]() mutable {
        size_t next = 0;
        while (!work->stop) {
            std::string name = nextToMake(*work, todo, next);
            if (name.empty()) break;
            Loaded loaded = loadFile(dir, name, scale);
            std::set<std::string> placed;
            if (loaded.def) addPlacedSymbols(*loaded.def, placed);
            for (const auto& p : placed)
                if (known.insert(p).second) todo.push_back(p);
            std::lock_guard<std::mutex> lock(work->mutex);
            work->done.emplace_back(name, std::move(loaded));
            work->made.insert(name);
            work->changed.notify_all();
        }
        std::lock_guard<std::mutex> lock(work->mutex);
        work->finished = true;
        work->changed.notify_all();
    });
    cache_.background = std::move(background);
}

bool ArtLibrary::adoptLoaded() {
    Background* work = cache_.background.get();
    if (!work) return true;
    if (!work->finished) return false;
    work->thread.join();
    takeDone(*work);
    cache_.background.reset();
    // Placed symbols come out of the same batch, so nothing here reads a file.
    // A copy of the name: symbol() erases the pending entry that holds it.
    while (!cache_.pending.empty()) {
        std::string name = cache_.pending.begin()->first;
        symbol(name);
    }
    if (cache_.queued.empty()) return true;
    startWorker(std::exchange(cache_.queued, {}));
    return !cache_.background;
}

// The worker makes `symbolName` next unless it has already; what it has made
// so far waits in `pending` for symbol() to take in. Once the worker has finished,
// a symbol it never made is not waited for.
void ArtLibrary::takeFromWorker(const std::string& symbolName) {
    Background* work = cache_.background.get();
    if (!work) return;
    std::unique_lock<std::mutex> lock(work->mutex);
    work->unwanted.erase(symbolName);
    if (!work->made.count(symbolName) && !work->finished) {
        work->hurry.push_front(symbolName);
        work->changed.wait(lock, [&] { return work->made.count(symbolName) > 0 || work->finished.load(); });
    }
    takeDone(*work);
}

// Called with the worker's lock held, or once it has finished.
void ArtLibrary::takeDone(Background& work) {
    for (auto& [name, loaded] : work.done)
        if (!cache_.symbols.count(name) && !cache_.failures.count(name) && !work.unwanted.count(name))
            cache_.pending.emplace(name, std::move(loaded));
    work.done.clear();
}

void ArtLibrary::loadAll() { load(symbolNames()); }

void ArtLibrary::load(const std::vector<std::string>& names) {
    for (const auto& name : names) symbol(name);
}

void ArtLibrary::release(const std::vector<std::string>& names) {
    std::set<std::string> going(names.begin(), names.end());
    std::set<std::string> placed;
    for (const auto& [name, def] : cache_.symbols)
        if (!going.count(name)) addPlacedSymbols(*def, placed);
    // What a symbol that stays places stays too, and so does what that places.
    for (size_t known = 0; known != placed.size();) {
        known = placed.size();
        for (const auto& name : std::set<std::string>(placed))
            if (auto found = cache_.symbols.find(name); found != cache_.symbols.end()) addPlacedSymbols(*found->second, placed);
    }
    std::set<std::string> gone;
    for (const auto& name : going)
        if (!placed.count(name)) {
            cache_.symbols.erase(name);
            cache_.pending.erase(name);
            gone.insert(name);
        }
    std::erase_if(cache_.queued, [&](const std::string& name) { return gone.count(name) > 0; });
    if (cache_.background) {
        std::lock_guard<std::mutex> lock(cache_.background->mutex);
        cache_.background->unwanted.insert(gone.begin(), gone.end());
    }
    art::forgetUnusedRasters();
    returnFreedMemory();
}

}  // namespace kolvaro
