/*
 * Turns the game server's JSON answers into leaderboard rows. For friends, statsOfFriends pairs
 * entries with ids and friendRows picks one level's scores, both by list position. For the world,
 * WorldList takes the answer, gives out the ids that need a name, fills the names in as they come
 * and hands out a sorted copy. Values of the wrong type become 0, empty text or an empty list
 * instead of raising an error.
 */
#include "social/LeaderboardRows.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "social/FacebookConnect.h"

namespace kolvaro {

using nlohmann::json;

namespace {

int intOf(const json& v) { return v.is_number_integer() ? v.get<int>() : 0; }

std::string textOf(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    return "";
}

std::vector<int> intsOf(const json& v) {
    std::vector<int> out;
    if (!v.is_array()) return out;
    // A bad element becomes 0 instead of being dropped, which keeps levels and scores matched by
    // index.
    for (const auto& e : v) out.push_back(intOf(e));
    return out;
}

}  // namespace

void sortRows(std::vector<BoardRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const BoardRow& a, const BoardRow& b) { return a.score > b.score; });
}

std::vector<FriendStats> statsOfFriends(const json& friendsArray, const std::vector<SocialUser>& friends) {
    std::vector<FriendStats> out;
    if (!friendsArray.is_array()) return out;
    size_t paired = std::min(friendsArray.size(), friends.size());
    for (size_t i = 0; i < paired; ++i) {
        const json& entry = friendsArray[i];
        FriendStats stats;
        stats.id = friends[i].id;
        // An entry that is not an object still yields a record with empty lists; skipping it would
        // shift every later friend in friendRows.
        if (entry.is_object()) {
            stats.levels = intsOf(entry.value("levels", json::array()));
            stats.scores = intsOf(entry.value("scores", json::array()));
        }
        out.push_back(std::move(stats));
    }
    return out;
}

std::vector<BoardRow> friendRows(const std::vector<FriendStats>& answer, const std::vector<SocialUser>& friends,
                                 int level, const BoardRow* own) {
    std::vector<BoardRow> rows;
    if (own) rows.push_back(*own);
    size_t paired = std::min(answer.size(), friends.size());
    for (size_t i = 0; i < paired; ++i) {
        int score = 0;
        if (answer[i].scoreOn(level, score)) rows.push_back({friends[i].id, friends[i].name, score, 0});
    }
    return rows;
}

bool WorldList::take(const json& answer, int level) {
    // Tested before anything is cleared, so an answer for another level leaves the current list as
    // it was. A missing level reads as 0.
    if (!answer.is_object() || intOf(answer.value("level", json())) != level) return false;
    rows_.clear();
    named_.clear();
    const json list = answer.value("globalArray", json::array());
    if (!list.is_array()) return true;
    for (const auto& entry : list) {
        // The cap counts rows taken, so skipped entries do not use it up.
        if (rows_.size() == kMaxRows) break;
        if (!entry.is_object()) continue;
        rows_.push_back({textOf(entry.value("socialId", json())), "", intOf(entry.value("score", json())),
                         intOf(entry.value("position", json()))});
        named_.push_back(!isSocialId(rows_.back().id));  // never looked up: no name
    }
    return true;
}

std::vector<std::string> WorldList::idsToName() const {
    std::vector<std::string> ids;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const auto& row = rows_[i];
        if (!named_[i] && std::find(ids.begin(), ids.end(), row.id) == ids.end()) ids.push_back(row.id);
    }
    return ids;
}

void WorldList::nameArrived(const std::string& id, const std::string& name) {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (named_[i] || rows_[i].id != id) continue;
        rows_[i].name = name;
        named_[i] = true;
    }
}

// An empty list counts as complete: there is no name to wait for.
bool WorldList::complete() const { return std::all_of(named_.begin(), named_.end(), [](bool n) { return n; }); }

std::vector<BoardRow> WorldList::rows() const {
    // A copy is sorted because named_ matches rows_ by index; sorting rows_ itself would give the
    // flags to the wrong rows.
    auto sorted = rows_;
    sortRows(sorted);
    return sorted;
}

}  // namespace kolvaro
