#pragma once

#include <nlohmann/json.hpp>

namespace kolvaro {

class Main;

// The save keeper. This version finds no save and writes none: the root keeps
// its first-start values.
class DeviceData {
public:
    explicit DeviceData(Main& root);

    void load(bool onLoad);
    void save();
    void createNewUser();
    void showInfo(const nlohmann::json& info);

private:
    Main& root_;
};

}  // namespace kolvaro
