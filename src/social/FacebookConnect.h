#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kolvaro {

// The Facebook wrapper. This version has no social network behind it: the
// player is never logged in and no answer ever arrives.
class FacebookConnect {
public:
    using ProfileCallback = std::function<void(const nlohmann::json& info)>;
    using DialogCallback = std::function<void(const std::string& result, const std::vector<std::string>& names)>;

    FacebookConnect(const std::string& appId, const std::string& permissions);

    bool authenticated() const { return false; }
    // Keeps the callback as the one profile callback (the newest wins).
    void showInfo(ProfileCallback callback);
    void showDialog(const nlohmann::json& message, DialogCallback callback, const std::vector<std::string>& names = {});
    void clear() {}

private:
    ProfileCallback profileCallback_;
    DialogCallback dialogCallback_;
};

}  // namespace kolvaro
