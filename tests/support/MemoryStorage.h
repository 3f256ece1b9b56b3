#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/Storage.h"

namespace kolvaro {

// Files kept in memory; writes can be made to fail, and reads of a file (even a missing one).
class MemoryStorage : public Storage {
public:
    std::optional<std::string> read(const std::string& name, std::string* error = nullptr) override;
    bool write(const std::string& name, const std::string& bytes, std::string* error = nullptr) override;
    std::string keepAside(const std::string& name) override;
    std::map<std::string, std::string> files;
    bool failWrites = false;
    std::map<std::string, std::string> readErrors;  // by file name: why its read fails
};

}  // namespace kolvaro
