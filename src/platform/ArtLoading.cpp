// Which symbols the art library holds: loaded on a worker ahead of the screens that
// show them, loaded at once when a screen opens, and forgotten when none shows them.
#include <algorithm>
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

}  // namespace

ArtLibrary::Background::~Background() {
    stop = true;
    if (thread.joinable()) thread.join();
}

void ArtLibrary::loadInBackground() { loadInBackground(symbolNames()); }

void ArtLibrary::loadInBackground(const std::vector<std::string>& names) {
    if (cache_.background) {
        for (const auto& name : names) cache_.background->unwanted.erase(name);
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
    work->asked = names;
    work->thread = std::thread([work, todo = std::move(names), known = std::move(known), dir = artDir_, scale = scale_]() mutable {
        for (size_t i = 0; i < todo.size() && !work->stop; ++i) {
            Loaded loaded = loadFile(dir, todo[i], scale);
            std::set<std::string> placed;
            if (loaded.def) addPlacedSymbols(*loaded.def, placed);
            for (const auto& name : placed)
                if (known.insert(name).second) todo.push_back(name);
            std::lock_guard<std::mutex> lock(work->mutex);
            work->done.emplace_back(todo[i], std::move(loaded));
        }
        work->finished = true;
    });
    cache_.background = std::move(background);
}

bool ArtLibrary::adoptLoaded() {
    if (cache_.background) {
        if (!cache_.background->finished) return false;
        takeWorkersResults();
    }
    if (cache_.queued.empty()) return true;
    startWorker(std::exchange(cache_.queued, {}));
    return !cache_.background;
}

// Takes in what the finished worker made, but for what was released while it ran.
void ArtLibrary::takeWorkersResults() {
    Background& work = *cache_.background;
    work.thread.join();
    for (auto& [name, loaded] : work.done)
        if (!cache_.symbols.count(name) && !cache_.failures.count(name)) cache_.pending.emplace(name, std::move(loaded));
    // A worker stopped early leaves what it had not made to the next one.
    if (work.stop)
        for (const auto& name : work.asked)
            if (!work.unwanted.count(name)) cache_.queued.push_back(name);
    const std::set<std::string> unwanted = std::move(work.unwanted);
    cache_.background.reset();
    // Placed symbols come out of the same batch, so nothing here reads a file; what
    // was released meanwhile is taken in only where a symbol taken in places it.
    std::vector<std::string> taken;
    for (const auto& [name, loaded] : cache_.pending)
        if (!unwanted.count(name)) taken.push_back(name);
    for (const auto& name : taken) symbol(name);
    std::erase_if(cache_.pending, [&](const auto& entry) { return unwanted.count(entry.first) > 0; });
}

// Waits while the worker makes any of `names`, then stops it after the file it is on;
// the next frame's adoptLoaded() starts it again on what it had left.
void ArtLibrary::stopWorkerOnceItHasMade(const std::vector<std::string>& names) {
    if (cache_.background)
        for (const auto& name : names) cache_.background->unwanted.erase(name);
    while (cache_.background && workerIsMaking(names)) {
        if (!cache_.background->finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else adoptLoaded();
    }
    if (!cache_.background) return;
    cache_.background->stop = true;
    while (!cache_.background->finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    takeWorkersResults();
}

// Whether the running worker was asked for one of `names` and has not made it yet.
bool ArtLibrary::workerIsMaking(const std::vector<std::string>& names) {
    Background& work = *cache_.background;
    const std::set<std::string> asked(work.asked.begin(), work.asked.end());
    std::set<std::string> made;
    {
        std::lock_guard<std::mutex> lock(work.mutex);
        for (const auto& [name, loaded] : work.done) made.insert(name);
    }
    for (const auto& name : names)
        if (asked.count(name) && !made.count(name)) return true;
    return false;
}

void ArtLibrary::loadAll() { load(symbolNames()); }

void ArtLibrary::load(const std::vector<std::string>& names) {
    stopWorkerOnceItHasMade(names);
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
    for (const auto& name : going)
        if (!placed.count(name)) {
            cache_.symbols.erase(name);
            cache_.pending.erase(name);
            if (cache_.background) cache_.background->unwanted.insert(name);
        }
    std::erase_if(cache_.queued, [&](const std::string& name) { return going.count(name) && !placed.count(name); });
    art::forgetUnusedRasters();
}

}  // namespace kolvaro
