#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kolvaro {

class AppEvents;
class FileWriter;

// The app's private files, each read whole and written whole.
class Storage {
public:
    // How a write went: false with the reason.
    using Written = std::function<void(bool ok, const std::string& error)>;

    virtual ~Storage() = default;
    // The file's bytes, or nothing. `error` stays empty when the file does not
    // exist and says why for any other failure (denied, an I/O error). A write
    // still on its way to the disk is read as written.
    virtual std::optional<std::string> read(const std::string& name, std::string* error = nullptr) = 0;
    // Replaces the file atomically: either the new bytes or the old file, never a mix.
    // Returns once the bytes are on disk, after every write asked for before.
    virtual bool write(const std::string& name, const std::string& bytes, std::string* error = nullptr) = 0;
    // The same replacement for the game's own writes, which must not wait on the
    // disk: `done` hears how it went on the game's thread, between frames or in
    // flush(), possibly after its asker is gone (it should hold values, not objects).
    // Here the write is done at once.
    virtual void writeLater(const std::string& name, std::string bytes, Written done = {});
    // Returns once every write asked for is on disk and its `done` has run.
    virtual void flush() {}
    // Moves a file aside (a damaged save) under a new name; returns that name, or "" when nothing was moved.
    virtual std::string keepAside(const std::string& name) = 0;
};

// Files in a directory, private to the user; writes go to a temporary file that
// is flushed and renamed over the old one. Opening the directory removes the
// temporary files a write that died half-way left behind, and makes a write
// past the process's file-size limit fail (EFBIG) instead of killing the process.
class FileStorage : public Storage {
public:
    static constexpr const char* kTemporarySuffix = ".tmp";

    // Every write is done on the thread that asks for it.
    explicit FileStorage(std::string dir);
    // Writes go to a writer thread in the order asked, a newer text of a file
    // replacing one not yet started. Their outcomes are told on the next frame;
    // going to the background, the exit (after every other handler of theirs)
    // and the storage's end wait until everything asked for is on disk.
    FileStorage(std::string dir, AppEvents& app);
    ~FileStorage() override;

    const std::string& dir() const { return dir_; }
    std::optional<std::string> read(const std::string& name, std::string* error = nullptr) override;
    bool write(const std::string& name, const std::string& bytes, std::string* error = nullptr) override;
    void writeLater(const std::string& name, std::string bytes, Written done = {}) override;
    void flush() override;
    std::string keepAside(const std::string& name) override;

    // Test hook run after the temporary file of `name` is written and before the
    // rename (on the writer thread, when there is one); returning false abandons
    // the write there, as a crash would.
    std::function<bool(const std::string& name)> beforeRename;

private:
    std::string path(const std::string& name) const;
    bool writeNow(const std::string& name, const std::string& bytes, std::string* error);
    void tellFinished();

    std::string dir_;
    AppEvents* app_ = nullptr;
    std::vector<int> handlers_;
    std::unique_ptr<FileWriter> writer_;
};

}  // namespace kolvaro
