#include "platform/Settings.h"

#include <cstdlib>
#include <fstream>

#include "platform/Log.h"

namespace kolvaro {

Settings Settings::fromJson(nlohmann::json values, std::string source) {
    Settings s;
    s.source_ = std::move(source);
    if (values.is_object()) s.values_ = std::move(values);
    else s.report("the settings must be a JSON object");
    return s;
}

Settings Settings::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Settings s = fromJson(nlohmann::json::object(), path);
        s.report("cannot open the settings file; using defaults");
        return s;
    }
    try {
        return fromJson(nlohmann::json::parse(in), path);
    } catch (const nlohmann::json::parse_error& e) {
        Settings s = fromJson(nlohmann::json::object(), path);
        s.report(std::string("not valid JSON (") + e.what() + "); using defaults");
        return s;
    }
}

Settings Settings::loadDefault(const std::string& assetDir) {
    const char* named = std::getenv("KOLVARO_SETTINGS");
    Settings s = load(named && *named ? std::string(named) : assetDir + "/settings.json");
    if (const char* server = std::getenv("KOLVARO_SERVER"); server && *server) {
        if (!s.overrideServer(server)) s.report(std::string("KOLVARO_SERVER=\"") + server + "\" is not host:port; ignored");
    }
    return s;
}

void Settings::report(const std::string& message) const {
    std::string line = source_ + ": " + message;
    errors_.push_back(line);
    Log::write("SETTINGS ERROR: " + line);
}

const nlohmann::json* Settings::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &*it;
}

bool Settings::has(const std::string& key) const { return find(key) != nullptr; }

nlohmann::json Settings::table(const std::string& key) const {
    const auto* v = find(key);
    if (v && v->is_object()) return *v;
    if (v) report("\"" + key + "\" is not a table; ignored");
    return nlohmann::json::object();
}

std::string Settings::text(const std::string& key, const std::string& fallback) const {
    const auto* v = find(key);
    if (!v) return fallback;
    if (!v->is_string()) {
        report("\"" + key + "\" must be a text, not " + v->type_name());
        return fallback;
    }
    return v->get<std::string>();
}

long long Settings::integer(const std::string& key, long long fallback) const {
    const auto* v = find(key);
    if (!v) return fallback;
    if (!v->is_number_integer()) {
        report("\"" + key + "\" must be a whole number, not " + v->type_name());
        return fallback;
    }
    return v->get<long long>();
}

double Settings::number(const std::string& key, double fallback) const {
    const auto* v = find(key);
    if (!v) return fallback;
    if (!v->is_number()) {
        report("\"" + key + "\" must be a number, not " + v->type_name());
        return fallback;
    }
    return v->get<double>();
}

bool Settings::flag(const std::string& key, bool fallback) const {
    const auto* v = find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        report("\"" + key + "\" must be true or false, not " + v->type_name());
        return fallback;
    }
    return v->get<bool>();
}

bool Settings::overrideServer(const std::string& hostPort) {
    auto colon = hostPort.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= hostPort.size()) return false;
    std::string host = hostPort.substr(0, colon), port = hostPort.substr(colon + 1);
    if (port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5) return false;
    int p = std::stoi(port);
    if (p < 1 || p > 65535) return false;
    values_["serverIP"] = host;
    values_["serverPort"] = p;
    return true;
}

}  // namespace kolvaro
