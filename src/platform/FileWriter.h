#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kolvaro {

// Whole-file writes done in order on a thread of their own, so that the thread
// that asks for them never waits on the disk. A write that has not started yet
// gives way to a newer text of the same file, which takes its turn at the end of
// the queue. Outcomes are collected for the asking thread to take.
class FileWriter {
public:
    // Writes one file for good; false with the reason in `error`.
    using WriteFile = std::function<bool(const std::string& name, const std::string& bytes, std::string* error)>;
    using Done = std::function<void(bool ok, const std::string& error)>;
    struct Outcome {
        std::vector<Done> done;
        bool ok = false;
        std::string error;
    };

    explicit FileWriter(WriteFile writeFile);
    // Writes what is still queued, then stops the thread.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void queue(const std::string& name, std::string bytes, Done done);
    // The newest text queued or being written for the file, if any.
    std::optional<std::string> pending(const std::string& name) const;
    // Returns once every write queued before the call is on disk (or failed).
    void waitIdle();
    // Returns once no write of the file is queued or being written.
    void waitFor(const std::string& name);
    // The outcomes of finished writes, in the order they finished; each once.
    std::vector<Outcome> takeFinished();

private:
    struct Entry {
        std::string name, bytes;
        std::vector<Done> done;
    };
    void run();
    bool holds(const std::string& name) const;

    WriteFile writeFile_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, wrote_;
    std::deque<Entry> queue_;
    std::optional<Entry> writing_;
    std::vector<Outcome> finished_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kolvaro
