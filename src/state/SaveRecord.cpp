/*
 * Moves a player's values between the game state, a SavedProgress and a JSON user record. One key
 * table, forEachKey, drives all four directions: `of` copies from the state, `read` fills from
 * JSON, `applyTo` copies into the state and `writeTo` fills JSON. The type of each field picks the
 * readValue or savedValue overload that converts it. A caller must look at the result of `read`
 * before calling `applyTo`, because a refused record can leave the SavedProgress partly filled.
 */
#include "state/SaveRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "state/BoosterKinds.h"
#include "state/Identity.h"
#include "state/Lives.h"
#include "state/Progress.h"
#include "state/RatePrompt.h"
#include "state/SocialLists.h"
#include "state/SoundSwitches.h"
#include "state/Wallet.h"

namespace kolvaro {

using nlohmann::json;

// Stands in SavedDate's own namespace, outside the unnamed one, because the JSON library finds it
// by argument-dependent lookup when a date is assigned to a json value.
void to_json(json& out, const SavedDate& d) {
    out = {{"fullYear", d.fullYear}, {"month", d.month}, {"date", d.date}, {"invite", d.invite}};
}

namespace {

// Every key of a user record beside its owner, with the value it holds here
// and in the game state (its object, then its field). One table serves reading,
// writing and both copies.
template <class F>
void forEachKey(F&& f) {
    // The arguments are pointers to members: `own` is applied to a SavedProgress, `group` to a
    // SavedState and `field` to the object that `group` points at. The two value types must
    // convert both ways, since `of` and `applyTo` copy in opposite directions.
    f("array", &SavedProgress::starsArray, &SavedState::progress, &Progress::starsArray);
    f("survival", &SavedProgress::survivalArray, &SavedState::progress, &Progress::survivalArray);
    f("money", &SavedProgress::moneyCounter, &SavedState::wallet, &Wallet::moneyCounter);
    f("evacuator", &SavedProgress::evacuatorStuff, &SavedState::wallet, &Wallet::evacuatorStuff);
    // The key strings are the file's format and may differ from the field names, as here. A
    // renamed key would make the value in existing saves count as missing.
    f("carStop", &SavedProgress::timeBonusStuff, &SavedState::wallet, &Wallet::timeBonusStuff);
    f("slowMotion", &SavedProgress::scoreFactorStuff, &SavedState::wallet, &Wallet::scoreFactorStuff);
    f("heartTime", &SavedProgress::heartTime, &SavedState::lives, &Lives::heartTime);
    f("saleTime", &SavedProgress::saleTime, &SavedState::wallet, &Wallet::saleTime);
    f("heart", &SavedProgress::heart, &SavedState::lives, &Lives::heart);
    f("heartMax", &SavedProgress::heartMax, &SavedState::lives, &Lives::heartMax);
    f("packArray", &SavedProgress::packArray, &SavedState::progress, &Progress::packArray);
    f("date", &SavedProgress::date, &SavedState::identity, &Identity::date);
    f("presentDate", &SavedProgress::presentDate, &SavedState::social, &SocialLists::presentDate);
    f("alreadyRated", &SavedProgress::alreadyRated, &SavedState::ratePrompt, &RatePrompt::alreadyRated);
    f("rateTime", &SavedProgress::rateTime, &SavedState::ratePrompt, &RatePrompt::rateTime);
    f("adBlock", &SavedProgress::adBlock, &SavedState::wallet, &Wallet::adBlock);
    f("mainLevelNumber", &SavedProgress::mainLevelNumber, &SavedState::progress, &Progress::mainLevelNumber);
    f("mainLevelPackNumber", &SavedProgress::mainLevelPackNumber, &SavedState::progress,
      &Progress::mainLevelPackNumber);
    f("levelGamePlay", &SavedProgress::levelGamePlay, &SavedState::progress, &Progress::levelGamePlay);
    f("shopButtonCounter", &SavedProgress::shopButtonCounter, &SavedState::wallet, &Wallet::shopButtonCounter);
    f("levelNumberArray", &SavedProgress::levelNumberArray, &SavedState::progress, &Progress::levelNumberArray);
    f("invitedFriendsNumber", &SavedProgress::invitedFriendsNumber, &SavedState::social,
      &SocialLists::invitedFriendsNumber);
    f("gameSound", &SavedProgress::gameSound, &SavedState::sound, &SoundSwitches::gameSound);
    f("gameMusic", &SavedProgress::gameMusic, &SavedState::sound, &SoundSwitches::gameMusic);
    f("invitedFriendsArray", &SavedProgress::invitedFriendsArray, &SavedState::social,
      &SocialLists::invitedFriendsArray);
    f("grantedRequests", &SavedProgress::grantedRequestIds, &SavedState::social, &SocialLists::grantedRequestIds);
    f("specialOfferArray", &SavedProgress::specialOfferArray, &SavedState::wallet, &Wallet::specialOfferArray);
    f("specialOfferSign", &SavedProgress::specialOfferSign, &SavedState::wallet, &Wallet::specialOfferSign);
    f("saleSign", &SavedProgress::saleSign, &SavedState::wallet, &Wallet::saleSign);
    f("gamePlay", &SavedProgress::gamePlay, &SavedState::progress, &Progress::gamePlay);
    f("showRateButton", &SavedProgress::showRateButton, &SavedState::ratePrompt, &RatePrompt::showRateButton);
    f("showRateWindow", &SavedProgress::showRateWindow, &SavedState::ratePrompt, &RatePrompt::showRateWindow);
    f("collectBytes", &SavedProgress::collectBytesString, &SavedState::identity, &Identity::collectBytesString);
    f("socialName", &SavedProgress::socialName, &SavedState::identity, &Identity::socialName);
    f("socialID", &SavedProgress::socialID, &SavedState::identity, &Identity::socialID);
    f("deviceID", &SavedProgress::deviceID, &SavedState::identity, &Identity::deviceID);
    // The only table stored as an object instead of an array; its BoosterTable overloads see to
    // that.
    f("boosterSlots", &SavedProgress::boostersArray, &SavedState::progress, &Progress::boostersArray);
}

using BoosterTable = std::array<std::array<int, 3>, 96>;

// Times are seconds since the epoch, none before it, in a 64-bit count: 0 to the
// largest double below 2^63. So the game's time differences cannot overflow.
constexpr double kEarliestSecond = 0, kLatestSecond = 9223372036854774784.0;
constexpr int kLastPack = 32;  // the map's packs are named by the level before their first: 0, 16, 32

// Whole numbers are cut toward zero and held inside the range of an int.
int wholeNumber(double v) {
    // Clamping comes before the cast because casting a double outside int's range is undefined.
    // 3e9 becomes 2147483647 and -2.7 becomes -2. NaN would pass through the clamp, so callers
    // must refuse it first, as the double reader does.
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::clamp(v, lo, hi)));
}

// Takes integers and floating-point numbers alike. `out` may already be overwritten when a value
// that is not finite is refused.
bool readValue(const json& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return std::isfinite(out);
}
bool readValue(const json& v, int& out) {
    double d = 0;
    if (!readValue(v, d)) return false;
    out = wholeNumber(d);
    return true;
}
// Seconds since the epoch: 64-bit, cut toward zero, none before the epoch.
bool readValue(const json& v, int64_t& out) {
    // Integers are handled apart from doubles, which hold whole numbers exactly only up to 2^53:
    // 9007199254740993 would come back as 9007199254740992.
    if (v.is_number_integer()) {
        // The library counts unsigned values as integers too. They are limited before the cast, so
        // that one above INT64_MAX does not turn negative.
        out = v.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX))
                                     : std::max<int64_t>(v.get<int64_t>(), 0);
        return true;
    }
    double d = 0;
    if (!readValue(v, d)) return false;
    // INT64_MAX itself would round up to 2^63 as a double and overflow the cast, hence the limit
    // just below it.
    out = static_cast<int64_t>(std::trunc(std::clamp(d, kEarliestSecond, kLatestSecond)));
    return true;
}
bool readValue(const json& v, bool& out) {
    // Strict: the numbers 0 and 1 are a wrong type here, not false and true.
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}
bool readValue(const json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
}
bool readValue(const json& v, std::vector<std::string>& out) {
    if (!v.is_array()) return false;
    // Collected aside, so that one element of a wrong type leaves `out` as it was.
    std::vector<std::string> names;
    for (const json& e : v) {
        if (!e.is_string()) return false;
        names.push_back(e.get<std::string>());
    }
    out = std::move(names);
    return true;
}
bool readValue(const json& v, SavedDate& out) {
    if (!v.is_object()) return false;
    // Starts from the present date, so a missing or null part keeps its value. `invite` is not
    // read and keeps its value too.
    SavedDate d = out;
    for (auto [key, field] : {std::pair{"fullYear", &d.fullYear}, {"month", &d.month}, {"date", &d.date}}) {
        auto it = v.find(key);
        if (it != v.end() && !it->is_null() && !readValue(*it, *field)) return false;
    }
    out = d;
    return true;
}
// The booster slots: an object from level numbers to the three kinds drawn for the
// level; a level that is not one of the game's is skipped.
bool readValue(const json& v, BoosterTable& out) {
    // BoosterTable also fits the std::array template below, but overload resolution prefers a
    // function that is not a template, so this one is used.
    if (!v.is_object()) return false;
    // Starts empty, not from `out`: once the key is present, a level it does not list loses its
    // slots.
    BoosterTable table{};
    for (const auto& [key, kinds] : v.items()) {
        int level = 0;
        auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), level);
        // The kinds are checked before the level is, so a wrong type refuses the record even under
        // a key that would be skipped.
        if (!kinds.is_array()) return false;
        std::array<double, 3> drawn{};
        for (size_t i = 0; i < kinds.size() && i < drawn.size(); ++i)
            if (!kinds[i].is_null() && !readValue(kinds[i], drawn[i])) return false;
        // The whole key must be a number: "7" is level 7, while "7a" stops early and is skipped.
        // The range check also keeps the index inside the table.
        if (error != std::errc() || end != key.data() + key.size() || level < 1 || level > kLevelCount) continue;
        for (size_t tier = 0; tier < drawn.size(); ++tier) {
            // The kinds were read as doubles so that a fraction can be told apart: 1.5 empties the
            // slot instead of being cut to 1.
            bool known = drawn[tier] >= 1 && drawn[tier] <= kBoosterKinds[tier] && drawn[tier] == std::trunc(drawn[tier]);
            table[static_cast<size_t>(level)][tier] = known ? static_cast<int>(drawn[tier]) : 0;
        }
    }
    out = table;
    return true;
}
template <class T, size_t N>
bool readValue(const json& v, std::array<T, N>& out) {
    if (!v.is_array()) return false;
    // Starts from the present values, so a short array keeps the tail: [4, null] read over {1, 2,
    // 3} gives {4, 2, 3}.
    std::array<T, N> table = out;
    for (size_t i = 0; i < v.size() && i < N; ++i) {
        if (v[i].is_null()) continue;
        T element{};
        if (!readValue(v[i], element)) return false;
        table[i] = element;
    }
    out = table;
    return true;
}

// What a key holds in the file: the booster slots of the levels that have any.
template <class T>
json savedValue(const T& value) {
    return value;
}
json savedValue(const BoosterTable& table) {
    json slots = json::object();
    // Indexed by level number, so slot 0 is not written. Level 7 with kinds 2, 0, 1 becomes "7":
    // [2, 0, 1], and a table without kinds becomes an empty object.
    for (size_t level = 1; level <= static_cast<size_t>(kLevelCount); ++level)
        if (table[level] != std::array<int, 3>{}) slots[std::to_string(level)] = table[level];
    return slots;
}

double wholeIn(double v, double lo, double hi) { return std::clamp(std::trunc(v), lo, hi); }

int daysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // `month` must already be 0 to 11, as it indexes the table. February is month 1: 29 days in
    // 2000 and 2024, 28 in 1900.
    return month == 1 && leap ? 29 : kDays[month];
}

// Months count from 0, as the platform's calendar dates do.
void holdToCalendar(SavedDate& d) {
    // Year and month come first because the day's limit depends on both: 31 in month 1 of 2023
    // becomes 28.
    d.fullYear = std::clamp(d.fullYear, 1, 9999);
    d.month = std::clamp(d.month, 0, 11);
    d.date = std::clamp(d.date, 1, daysIn(d.fullYear, d.month));
}

}  // namespace

SavedProgress SavedProgress::of(const SavedState& state) {
    SavedProgress p;
    // A plain copy; no ranges are applied on this way.
    forEachKey([&](const char*, auto own, auto group, auto field) { p.*own = (state.*group)->*field; });
    return p;
}

std::optional<std::string> SavedProgress::read(const json& record) {
    if (!record.is_object()) return std::string("a user record is not an object");
    std::optional<std::string> problem;
    forEachKey([&](const char* key, auto own, auto, auto) {
        // forEachKey cannot stop early, so after the first problem the remaining calls return at
        // once. Fields read before it keep their new values.
        if (problem) return;
        auto it = record.find(key);
        if (it == record.end() || it->is_null()) return;
        if (!readValue(*it, this->*own)) problem = std::string("\"") + key + "\" has the wrong type";
    });
    if (problem) return problem;
    holdToRanges();
    return std::nullopt;
}

void SavedProgress::holdToRanges() {
    // A slot still at its default 0 becomes 1, the code of a locked level.
    for (int& code : starsArray) code = std::clamp(code, 1, 5);
    heart = std::max(heart, 0);
    heartMax = std::max(heartMax, 1);
    const double lastLevel = kLevelCount;
    mainLevelNumber = wholeIn(mainLevelNumber, 1, lastLevel);
    // Fractions are cut before the limits apply: 3.8 becomes 3, 0.5 becomes 1 and 60 becomes 48.
    for (double& level : levelNumberArray) level = wholeIn(level, 1, lastLevel);
    mainLevelPackNumber = wholeIn(mainLevelPackNumber, 0, kLastPack);
    // `rateTime` and the booster kinds are not repeated here, since their readValue overloads
    // limit them while reading.
    for (double* seconds : {&heartTime, &saleTime}) *seconds = std::clamp(*seconds, kEarliestSecond, kLatestSecond);
    holdToCalendar(date);
    holdToCalendar(presentDate);
}

void SavedProgress::applyTo(const SavedState& state) const {
    // Taken before the copy, because the table holds both ids and the loop overwrites them.
    std::string identity = state.identity->socialID, liveDevice = state.identity->deviceID;
    forEachKey([&](const char*, auto own, auto group, auto field) { (state.*group)->*field = this->*own; });
    state.identity->socialID = identity;
    // The record's device id stays only when the state had none.
    if (!liveDevice.empty()) state.identity->deviceID = liveDevice;
}

void SavedProgress::writeTo(json& record) const {
    // Sets only the table's keys, so others already in the record, such as "deviceId", stay as
    // they are.
    forEachKey([&](const char* key, auto own, auto, auto) { record[key] = savedValue(this->*own); });
    // The identity is stored twice, as "socialID" from the table and as "socialId" here; both get
    // the same value.
    record["socialId"] = socialID;
}

json freshRecord(const std::string& deviceID) {
    std::array<int, 96> codes;
    codes.fill(1);
    // Indexed by level number: code 2 opens level 1 and the 1 in the other slots keeps them
    // locked.
    codes[1] = 2;
    // Each entry is a pair that begins with a string, which makes the JSON library build an
    // object. "deviceId" takes the argument, while "deviceID", the key in the table, starts empty.
    return {{"socialId", "device"},
            {"array", codes},
            {"survival", std::array<double, 96>{}},
            {"money", 1000},
            {"evacuator", 5},
            {"carStop", 5},
            {"slowMotion", 5},
            {"heartTime", 0},
            {"saleTime", 0},
            {"heart", 5},
            {"heartMax", 5},
            {"packArray", {true, false, false}},
            {"date", SavedDate{}},
            {"presentDate", SavedDate{}},
            {"alreadyRated", false},
            {"rateTime", 0},
            {"adBlock", false},
            {"mainLevelNumber", 1},
            {"mainLevelPackNumber", 1},
            {"levelGamePlay", false},
            {"shopButtonCounter", 0},
            {"levelNumberArray", {1, 1, 1}},
            {"invitedFriendsNumber", 0},
            {"gameSound", true},
            {"gameMusic", true},
            {"invitedFriendsArray", json::array()},
            {"grantedRequests", json::array()},
            {"specialOfferArray", {0, 0, 0}},
            {"specialOfferSign", true},
            {"saleSign", true},
            {"gamePlay", 1},
            {"showRateButton", false},
            {"showRateWindow", false},
            {"collectBytes", ""},
            {"socialName", ""},
            {"socialID", "device"},
            {"deviceID", ""},
            {"deviceId", deviceID},
            {"ambulance", 5},
            {"manStop", 5}};
}

}  // namespace kolvaro
