#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kolvaro {

// The app's private files, each read whole and written whole.
class Storage {
public:
    virtual ~Storage() = default;
    // The file's bytes, or nothing. `error` stays empty when the file does not
    // exist and says why for any other failure (denied, an I/O error).
    virtual std::optional<std::string> read(const std::string& name, std::string* error = nullptr) = 0;
    // Replaces the file atomically: either the new bytes or the old file, never a mix.
    virtual bool write(const std::string& name, const std::string& bytes, std::string* error = nullptr) = 0;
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

    explicit FileStorage(std::string dir);
    const std::string& dir() const { return dir_; }
    std::optional<std::string> read(const std::string& name, std::string* error = nullptr) override;
    bool write(const std::string& name, const std::string& bytes, std::string* error = nullptr) override;
    std::string keepAside(const std::string& name) override;

    // Test hook run after the temporary file is written and before the rename;
    // returning false abandons the write there, as a crash would.
    std::function<bool()> beforeRename;

private:
    std::string path(const std::string& name) const;
    std::string dir_;
};

}  // namespace kolvaro
