#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kolvaro {

// The game's settings (server address, service ids and keys) from
// assets/settings.json, or the file named by KOLVARO_SETTINGS;
// KOLVARO_SERVER=host:port overrides the server address.
class Settings {
public:
    Settings() = default;
    // Reads a settings file; problems are logged and listed in errors(), and their values fall back to defaults.
    static Settings load(const std::string& path);
    // The file the game uses: KOLVARO_SETTINGS, else <assetDir>/settings.json, with KOLVARO_SERVER applied.
    static Settings loadDefault(const std::string& assetDir);
    static Settings fromJson(nlohmann::json values, std::string source = "(built in)");

    std::string text(const std::string& key, const std::string& fallback = "") const;
    long long integer(const std::string& key, long long fallback = 0) const;
    double number(const std::string& key, double fallback = 0) const;
    bool flag(const std::string& key, bool fallback = false) const;
    bool has(const std::string& key) const;
    // A table of values (such as the store's prices); an empty object when absent or not a table.
    nlohmann::json table(const std::string& key) const;

    std::string serverHost() const { return text("serverIP", "127.0.0.1"); }
    // Where people's pictures are fetched: this, the id, then the picture path.
    std::string graphHost() const { return text("graphHost", "https://graph.facebook.com/"); }
    static constexpr int kDefaultServerPort = 65065;
    // The port, or the default (logged) when the setting is not 1 to 65535.
    int serverPort() const;
    // Applies "host:port"; false (and nothing changed) when it is malformed.
    bool overrideServer(const std::string& hostPort);

    const std::string& source() const { return source_; }
    const std::vector<std::string>& errors() const { return errors_; }

private:
    const nlohmann::json* find(const std::string& key) const;
    void report(const std::string& message) const;  // a problem of the settings file
    void report(const std::string& source, const std::string& message) const;

    nlohmann::json values_ = nlohmann::json::object();
    std::string source_;
    mutable std::vector<std::string> errors_;
};

}  // namespace kolvaro
