#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "state/SocialRecords.h"

namespace kolvaro {

// One row of the leaderboard: who, the name shown, the score and (World only) the place.
struct BoardRow {
    std::string id;
    std::string name;
    int score = 0;
    int position = 0;
};

// Highest score first; equal scores keep their order.
void sortRows(std::vector<BoardRow>& rows);

// The Friends rows of a level from the game server's answer. The answer's entries follow
// `friends` by position; only the positions both lists have are read. `own` leads the
// list when it has a score.
std::vector<BoardRow> friendRows(const std::vector<FriendStats>& answer, const std::vector<SocialUser>& friends,
                                 int level, const BoardRow* own);

// The answer's entries with the ids of the friends they answer for.
std::vector<FriendStats> statsOfFriends(const nlohmann::json& friendsArray, const std::vector<SocialUser>& friends);

// The World list of one level while its names are looked up. Every entry of the server's
// list is a row of its own, duplicates included; a name fills every row of its id.
class WorldList {
public:
    static constexpr size_t kMaxRows = 50;

    // Takes the server's answer; false (and nothing kept) when it is for another level.
    bool take(const nlohmann::json& answer, int level);
    // The ids to look up, each once, in list order.
    std::vector<std::string> idsToName() const;
    void nameArrived(const std::string& id, const std::string& name);
    bool complete() const;
    bool empty() const { return rows_.empty(); }
    // The rows, highest score first; a name that never came stays empty.
    std::vector<BoardRow> rows() const;

private:
    std::vector<BoardRow> rows_;
    std::vector<bool> named_;
};

}  // namespace kolvaro
