#pragma once

#include <string>
#include <vector>

#include "platform/UrlOpener.h"

namespace kolvaro {

// Keeps every address the game asked the system to open.
class RecordingUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

}  // namespace kolvaro
