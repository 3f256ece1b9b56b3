/*
 * Turns a JSON object into typed lookups that answer with a fallback instead of failing. A file
 * that cannot be read or parsed still yields usable settings: the values stay empty and later
 * lookups return their fallbacks. The typed getters look keys up through find: an absent key gives
 * the fallback silently, a value of the wrong type gives it with a report. Reports gather in a
 * mutable list, so even a const lookup may write to the object.
 */
#include "platform/Settings.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Log.h"

namespace kolvaro {

Settings Settings::fromJson(nlohmann::json values, std::string source) {
    Settings s;
    s.source_ = std::move(source);
    // Anything but an object leaves values_ as its default empty object; overrideServer relies on
    // this, since assigning by key into an array or a number throws.
    if (values.is_object()) s.values_ = std::move(values);
    else s.report("the settings must be a JSON object");
    return s;
}

namespace {

// Line and column of a byte offset (1-based), for an error that must not quote the text.
std::string placeOf(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

Settings Settings::load(const std::string& path) {
    auto fallBack = [&](const std::string& why) {
        Settings s = fromJson(nlohmann::json::object(), path);
        s.report(why + "; using defaults");
        return s;
    };
    std::error_code ec;
    // On some systems a directory opens as a stream and fails only on reading, so it is refused
    // first. A missing path passes this test and is reported by the failed open below.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        return fallBack("not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fallBack("cannot open the settings file");
    std::ostringstream read;
    read << in.rdbuf();
    std::string text = read.str();
    // Parser messages quote the text near the fault, which may be a key: say only where it is.
    try {
        return fromJson(nlohmann::json::parse(text), path);
    } catch (const nlohmann::json::parse_error& e) {
        // parse_error derives from the general exception, so its handler must come first or the
        // position would be lost.
        return fallBack("not valid JSON at " + placeOf(text, e.byte));
    } catch (const nlohmann::json::exception&) {
        return fallBack("not valid JSON (a number out of range)");
    }
}

Settings Settings::loadDefault(const std::string& assetDir) {
    const char* named = std::getenv("KOLVARO_SETTINGS");
    Settings s = load(named && *named ? std::string(named) : assetDir + "/settings.json");
    // Applied after loading, so it wins over the file and still works when the file fell back to
    // defaults. An empty variable counts as unset.
    if (const char* server = std::getenv("KOLVARO_SERVER"); server && *server) {
        if (!s.overrideServer(server))
            s.report("KOLVARO_SERVER", std::string("\"") + server + "\" is not host:port (port 1 to 65535); ignored");
    }
    return s;
}

int Settings::serverPort() const {
    long long port = integer("serverPort", kDefaultServerPort);
    // Checked while still a long long: 70000 is reported and replaced by the default, never
    // narrowed first.
    if (port >= 1 && port <= 65535) return static_cast<int>(port);
    report("\"serverPort\" must be 1 to 65535, not " + std::to_string(port));
    return kDefaultServerPort;
}

void Settings::report(const std::string& message) const { report(source_, message); }

void Settings::report(const std::string& source, const std::string& message) const {
    std::string line = source + ": " + message;
    // Getters may meet the same bad value on each call; comparing the whole line, source included,
    // logs it once per object.
    if (std::find(errors_.begin(), errors_.end(), line) != errors_.end()) return;  // once is enough
    errors_.push_back(line);
    Log::write("SETTINGS ERROR: " + line);
}

// The result points into values_, so it must not be kept across a change to them. A JSON null
// counts as present, and the typed getters then report it as a wrong type.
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
    // Judged by how the number is written: 12.0 is parsed as floating point and refused.
    if (!v->is_number_integer()) {
        report("\"" + key + "\" must be a whole number, not " + v->type_name());
        return fallback;
    }
    // 9223372036854775808 fits the unsigned type but would turn negative in a long long.
    if (v->is_number_unsigned() && v->get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX)) {
        report("\"" + key + "\" is too large");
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
    // The last colon splits, so "::1:8080" gives host "::1" and port 8080.
    auto colon = hostPort.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= hostPort.size()) return false;
    std::string host = hostPort.substr(0, colon), port = hostPort.substr(colon + 1);
    // Digits only, five at most, keeps stoi from throwing; the largest value reaching the range
    // test is 99999.
    if (port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5) return false;
    int p = std::stoi(port);
    if (p < 1 || p > 65535) return false;
    values_["serverIP"] = host;
    values_["serverPort"] = p;
    return true;
}

}  // namespace kolvaro
