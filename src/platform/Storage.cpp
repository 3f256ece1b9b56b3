/*
 * Stores whole files in one directory, replacing each through a temporary file so that a reader
 * finds either the old or the new contents. The methods taking a name check it with validName()
 * before path() joins it to the directory.
 */
#include "platform/Storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kolvaro {

namespace {
bool validName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}
}  // namespace

FileStorage::FileStorage(std::string dir) : dir_(std::move(dir)) {
    std::error_code ec;
    // An error here does not throw; it shows up later, when a write cannot create its file.
    std::filesystem::create_directories(dir_, ec);
}

std::string FileStorage::path(const std::string& name) const { return dir_ + "/" + name; }

std::optional<std::string> FileStorage::read(const std::string& name) {
    if (!validName(name)) return std::nullopt;
    std::ifstream in(path(name), std::ios::binary);
    // A missing file gives nullopt, whereas an empty one gives an empty string.
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FileStorage::write(const std::string& name, const std::string& bytes, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    if (!validName(name)) {
        if (error) *error = "bad file name \"" + name + "\"";
        return false;
    }
    std::string target = path(name), tmp = target + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot create " + tmp);
    size_t done = 0;
    while (done < bytes.size()) {
        // A call may take only part of the bytes: if 4096 of 10000 are written, the next round
        // continues at offset 4096.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("cannot write " + tmp);
        }
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a power loss could leave the new name on
    // incomplete contents.
    if (::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("cannot flush " + tmp);
    }
    ::close(fd);
    if (beforeRename && !beforeRename()) {
        if (error) *error = "write of " + target + " interrupted";
        // The temporary file stays behind, as after a crash; the next write to this name truncates
        // it.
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
    std::string from = path(name);
    for (int i = 1; i < 1000; ++i) {
        std::string aside = name + ".damaged-" + std::to_string(i);
        // rename() would replace an existing file, so taken names are skipped: with copies 1 and 2
        // present, the next becomes ".damaged-3".
        if (std::filesystem::exists(path(aside))) continue;
        if (std::rename(from.c_str(), path(aside).c_str()) == 0) return aside;
        return "";
    }
    return "";
}

}  // namespace kolvaro
