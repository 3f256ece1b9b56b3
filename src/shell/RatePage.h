#pragma once

#include <string>

namespace kolvaro {

class Settings;

// Opens the store's review page. The desktop has no store: it logs the page.
class RatePage {
public:
    explicit RatePage(const Settings& settings);
    void openRatePage();

private:
    std::string packageId_;
};

}  // namespace kolvaro
