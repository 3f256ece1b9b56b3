/*
 * Keeps files in a map by name, so a test can fill or inspect them directly and script failing
 * reads and writes.
 */
#include "support/MemoryStorage.h"

namespace kolvaro {

std::optional<std::string> MemoryStorage::read(const std::string& name, std::string* error) {
    if (error) error->clear();
    // Checked before the files; a file that is merely missing returns nothing and leaves the error
    // empty.
    if (auto failure = readErrors.find(name); failure != readErrors.end()) {
        if (error) *error = failure->second;
        return std::nullopt;
    }
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
}

bool MemoryStorage::write(const std::string& name, const std::string& bytes, std::string* error) {
    if (failWrites) {
        if (error) *error = "storage refused the write";
        return false;
    }
    files[name] = bytes;
    return true;
}

std::string MemoryStorage::keepAside(const std::string& name) {
    auto it = files.find(name);
    if (it == files.end()) return "";
    std::string aside = name + ".damaged-1";
    // Takes the first free number, so an earlier kept copy is not overwritten.
    for (int i = 2; files.count(aside); ++i) aside = name + ".damaged-" + std::to_string(i);
    files[aside] = it->second;
    files.erase(it);
    return aside;
}

}  // namespace kolvaro
