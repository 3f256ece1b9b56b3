/*
 * Stores each file as one whole text in dir_. writeNow does the disk work for a write; it is
 * called directly when there is no writer_, and through the FileWriter's callback when there is
 * one. With a writer, finished outcomes wait until tellFinished runs their callbacks, on a frame
 * or inside flush. read looks for a queued text before it opens the file, and keepAside waits for
 * that text before it moves the file.
 */
#include "platform/Storage.h"

#include "platform/AppEvents.h"
#include "platform/FileWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace kolvaro {

namespace {
// A name must be a single path component, because path() only joins it to dir_: "../a" would reach
// outside the directory, and an empty name would mean the directory itself.
bool validName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}


bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Runs before a writer exists; a later sweep could delete the temporary file of a write in
// progress.
void removeStaleTemporaries(const std::string& dir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && endsWith(entry.path().filename().string(), FileStorage::kTemporarySuffix))
            std::filesystem::remove(entry.path(), ec);
}
}  // namespace

void Storage::writeLater(const std::string& name, std::string bytes, Written done) {
    std::string error;
    bool ok = write(name, bytes, &error);
    if (done) done(ok, error);
}

FileStorage::FileStorage(std::string dir) : dir_(std::move(dir)) {
    // Past a file-size limit the write then returns EFBIG, reported like any failed write.
    ::signal(SIGXFSZ, SIG_IGN);
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    removeStaleTemporaries(dir_);
}

FileStorage::FileStorage(std::string dir, AppEvents& app) : FileStorage(std::move(dir)) {
    app_ = &app;
    writer_ = std::make_unique<FileWriter>(
        [this](const std::string& name, const std::string& bytes, std::string* error) {
            return writeNow(name, bytes, error);
        });
    handlers_ = {app.onFrame([this] { tellFinished(); }), app.onLast(AppEvent::Background, [this] { flush(); }),
                 app.onLast(AppEvent::Exit, [this] { flush(); })};
}

FileStorage::~FileStorage() {
    if (!writer_) return;
    // The flush comes first so that callbacks still owed are run. The handlers and the writer's
    // callback capture this object, so both must go before its members do.
    flush();
    for (int id : handlers_) app_->remove(id);
    writer_.reset();
}

std::string FileStorage::path(const std::string& name) const { return dir_ + "/" + name; }

void FileStorage::writeLater(const std::string& name, std::string bytes, Written done) {
    // Without a writer the base version calls write(), which goes straight to writeNow. write()
    // comes back to writeLater only when a writer exists, so the two cannot call each other
    // endlessly.
    if (!writer_) return Storage::writeLater(name, std::move(bytes), std::move(done));
    writer_->queue(name, std::move(bytes), std::move(done));
}

bool FileStorage::write(const std::string& name, const std::string& bytes, std::string* error) {
    if (!writer_) return writeNow(name, bytes, error);
    // Behind the writes already queued, never beside them on the same temporary file.
    bool written = false;
    // The callback refers to this call's locals, which works because flush() runs it before write
    // returns. The same flush also runs callbacks of earlier writes, so those can run inside this
    // call.
    writeLater(name, bytes, [&](bool ok, const std::string& why) {
        written = ok;
        if (error) *error = why;
    });
    flush();
    return written;
}

void FileStorage::flush() {
    if (!writer_) return;
    writer_->waitIdle();
    tellFinished();
}

void FileStorage::tellFinished() {
    for (auto& outcome : writer_->takeFinished())
        for (auto& done : outcome.done) done(outcome.ok, outcome.error);
}

std::optional<std::string> FileStorage::read(const std::string& name, std::string* error) {
    auto fail = [&](const std::string& what) -> std::optional<std::string> {
        if (error) *error = what + " " + path(name) + ": " + std::strerror(errno);
        return std::nullopt;
    };
    if (error) error->clear();
    if (!validName(name)) {
        if (error) *error = "bad file name \"" + name + "\"";
        return std::nullopt;
    }
    if (writer_)
        if (auto queued = writer_->pending(name)) return queued;
    int fd = ::open(path(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? std::nullopt : fail("cannot open");
    std::string bytes;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // close() may change errno, and fail() builds its message from it.
            int cause = errno;
            ::close(fd);
            errno = cause;
            return fail("cannot read");
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool FileStorage::writeNow(const std::string& name, const std::string& bytes, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    if (!validName(name)) {
        if (error) *error = "bad file name \"" + name + "\"";
        return false;
    }
    // "a" is written as "a.tmp" in the same directory, so the rename does not have to cross file
    // systems.
    std::string target = path(name), tmp = target + kTemporarySuffix;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot create " + tmp);
    size_t done = 0;
    // write() may take only part: if it takes 4096 of 10000 bytes, the next turn offers the other
    // 5904. Empty bytes skip the loop and leave an empty file.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("cannot write " + tmp);
        }
        done += static_cast<size_t>(n);
    }
    // Sync before the rename; otherwise a power cut could leave the target's name on a file whose
    // bytes never reached the disk.
    if (::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("cannot flush " + tmp);
    }
    ::close(fd);
    // The temporary file stays behind here; the next FileStorage opened on this directory removes
    // it.
    if (beforeRename && !beforeRename(name)) {
        if (error) *error = "write of " + target + " interrupted";
        return false;
    }
    if (std::rename(tmp.c_str(), target.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return fail("cannot replace " + target);
    }
    // Make the rename itself durable.
    int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::string FileStorage::keepAside(const std::string& name) {
    if (!validName(name)) return "";
    // A queued text of the file lands before the file is moved.
    if (writer_) writer_->waitFor(name);
    std::string from = path(name);
    // Takes the first free number: with ".damaged-1" present the file becomes ".damaged-2". The
    // check matters because rename() would replace an existing copy. With all 999 taken, nothing
    // is moved.
    for (int i = 1; i < 1000; ++i) {
        std::string aside = name + ".damaged-" + std::to_string(i);
        if (std::filesystem::exists(path(aside))) continue;
        if (std::rename(from.c_str(), path(aside).c_str()) != 0) return "";
        // The copy is as private as the save, whatever mode the damaged file had.
        ::chmod(path(aside).c_str(), 0600);
        return aside;
    }
    return "";
}

}  // namespace kolvaro
