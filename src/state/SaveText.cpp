#include "state/SaveText.h"

#include <cmath>
#include <vector>

namespace kolvaro {

using nlohmann::json;

namespace {

void wholeNumbersAsIntegers(json& value) {
    if (value.is_number_float()) {
        double v = value.get<double>();
        // Inside the 64-bit range, where every whole double is an exact integer.
        if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 9.2e18) value = static_cast<int64_t>(v);
        return;
    }
    if (value.is_structured())
        for (json& element : value) wholeNumbersAsIntegers(element);
}

// One list that may give way, with the bytes each entry takes in the text.
struct GrowingList {
    json* entries;
    bool invited;
    std::vector<size_t> cost;  // an entry and its comma
    size_t dropped = 0, bytesLeft = 0;
};

std::vector<GrowingList> growingLists(json& file) {
    std::vector<GrowingList> lists;
    auto records = file.find("usersArray");
    if (records == file.end() || !records->is_array()) return lists;
    for (json& record : *records) {
        if (!record.is_object()) continue;
        for (auto [key, invited] : {std::pair{"invitedFriendsArray", true}, {"grantedRequests", false}}) {
            auto it = record.find(key);
            if (it == record.end() || !it->is_array() || it->empty()) continue;
            GrowingList list{&*it, invited, {}};
            for (const json& entry : *it) list.cost.push_back(saveText(entry).size() + 1);
            for (size_t c : list.cost) list.bytesLeft += c;
            lists.push_back(std::move(list));
        }
    }
    return lists;
}

// Drops entries, the front of the longest list first, until `over` bytes are gone;
// false when nothing is left to drop.
bool dropEntries(std::vector<GrowingList>& lists, size_t over) {
    bool any = false;
    while (over > 0) {
        GrowingList* longest = nullptr;
        for (GrowingList& list : lists)
            if (list.bytesLeft > 0 && (!longest || list.bytesLeft > longest->bytesLeft)) longest = &list;
        if (!longest) break;
        size_t c = longest->cost[longest->dropped++];
        longest->bytesLeft -= c;
        over -= std::min(over, c);
        any = true;
    }
    return any;
}

}  // namespace

std::string saveText(const json& value) {
    json copy = value;
    wholeNumbersAsIntegers(copy);
    return copy.dump(-1, ' ', false, json::error_handler_t::replace);
}

FittedText fitToBudget(json& file, size_t budget) {
    FittedText fitted{saveText(file)};
    while (fitted.text.size() > budget) {
        std::vector<GrowingList> lists = growingLists(file);
        if (!dropEntries(lists, fitted.text.size() - budget)) break;
        for (GrowingList& list : lists) {
            if (list.dropped == 0) continue;
            list.entries->erase(list.entries->begin(), list.entries->begin() + static_cast<std::ptrdiff_t>(list.dropped));
            (list.invited ? fitted.invitedNames : fitted.requestIds) += list.dropped;
        }
        fitted.text = saveText(file);
    }
    return fitted;
}

}  // namespace kolvaro
