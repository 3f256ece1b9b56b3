#pragma once

#include <memory>
#include <string>

namespace kolvaro {

// Hands an address to the system (a browser, the store app). Nothing waits for
// an answer: whether the system could open it is only logged.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const std::string& url) = 0;
};

// The system's URL opener of the desktop.
std::unique_ptr<UrlOpener> makeSystemUrlOpener();
// One that only logs the address: the headless runner opens nothing on the machine.
std::unique_ptr<UrlOpener> makeLoggingUrlOpener();

}  // namespace kolvaro
