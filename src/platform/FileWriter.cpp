/*
 * Writes files on one background thread so that callers need not wait for the disk. An entry moves
 * from queue_ to writing_ to an outcome in finished_, all guarded by mutex_. The callbacks are not
 * run here: takeFinished hands them over with their results.
 */
#include "platform/FileWriter.h"

#include <algorithm>
#include <utility>

namespace kolvaro {

// The thread may enter run() at once, so thread_ must be initialised after every member that run()
// uses.
FileWriter::FileWriter(WriteFile writeFile) : writeFile_(std::move(writeFile)), thread_([this] { run(); }) {}

FileWriter::~FileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // Stopping does not drop the queue: run() returns only once it is empty, so this blocks until
    // everything queued has been tried.
    thread_.join();
}

void FileWriter::queue(const std::string& name, std::string bytes, Done done) {
    {
        std::lock_guard lock(mutex_);
        Entry entry{name, std::move(bytes), {}};
        // Only waiting entries are replaced. If the same name is being written right now, the new
        // text is written after it.
        auto older = std::find_if(queue_.begin(), queue_.end(), [&](const Entry& e) { return e.name == name; });
        if (older != queue_.end()) {
            // The older text is never written: its callers hear how the newer one went.
            entry.done = std::move(older->done);
            queue_.erase(older);
        }
        if (done) entry.done.push_back(std::move(done));
        queue_.push_back(std::move(entry));
    }
    wake_.notify_one();
}

std::optional<std::string> FileWriter::pending(const std::string& name) const {
    std::lock_guard lock(mutex_);
    for (auto it = queue_.rbegin(); it != queue_.rend(); ++it)
        if (it->name == name) return it->bytes;
    // Looked at last, because a queued entry of the same name is newer than the one being written.
    if (writing_ && writing_->name == name) return writing_->bytes;
    return std::nullopt;
}

void FileWriter::waitIdle() {
    std::unique_lock lock(mutex_);
    wrote_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void FileWriter::waitFor(const std::string& name) {
    std::unique_lock lock(mutex_);
    wrote_.wait(lock, [&] { return !holds(name); });
}

// Call with mutex_ held; it takes no lock itself because waitFor uses it inside its wait.
bool FileWriter::holds(const std::string& name) const {
    return (writing_ && writing_->name == name) ||
           std::any_of(queue_.begin(), queue_.end(), [&](const Entry& e) { return e.name == name; });
}

std::vector<FileWriter::Outcome> FileWriter::takeFinished() {
    std::lock_guard lock(mutex_);
    return std::exchange(finished_, {});
}

void FileWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, with nothing left to write
        writing_ = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        Outcome outcome;
        // Runs unlocked so that callers can queue meanwhile. Reading writing_ here is sound
        // because only this thread changes it.
        outcome.ok = writeFile_(writing_->name, writing_->bytes, &outcome.error);
        lock.lock();
        outcome.done = std::move(writing_->done);
        // Stored before writing_ is cleared, so whoever returns from a wait finds the outcome
        // ready to take.
        finished_.push_back(std::move(outcome));
        writing_.reset();
        wrote_.notify_all();
    }
}

}  // namespace kolvaro
