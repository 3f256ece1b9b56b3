#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "state/SavedDate.h"
#include "state/SavedState.h"

namespace kolvaro {

// The game state's values that one user record of the save file holds. A record
// is read into a SavedProgress first and reaches the state only when every key
// it holds has the right type, so a damaged record changes nothing.
struct SavedProgress {
    std::array<int, 96> starsArray{};
    std::array<double, 96> survivalArray{};
    double moneyCounter = 0, evacuatorStuff = 0, timeBonusStuff = 0, scoreFactorStuff = 0;
    double heartTime = 0, saleTime = 0;
    int64_t rateTime = 0;
    int heart = 0, heartMax = 0;
    std::array<bool, 3> packArray{};
    SavedDate date, presentDate;
    bool alreadyRated = false, adBlock = false, levelGamePlay = false;
    double mainLevelNumber = 0, mainLevelPackNumber = 0, shopButtonCounter = 0, invitedFriendsNumber = 0;
    std::array<double, 3> levelNumberArray{};
    bool gameSound = true, gameMusic = true;
    std::vector<std::string> invitedFriendsArray, grantedRequestIds;
    std::array<double, 3> specialOfferArray{};
    bool specialOfferSign = true, saleSign = true;
    double gamePlay = 0;
    bool showRateButton = false, showRateWindow = false;
    std::string collectBytesString, socialName, socialID, deviceID;
    std::array<std::array<int, 3>, 96> boostersArray{};  // kinds drawn for a level, waiting for its next start

    static SavedProgress of(const SavedState& state);

    // Reads the record's keys over these values: a missing or null key keeps
    // its value, arrays are copied element by element into the fixed tables
    // (extra elements are ignored). Every number is then held to its range:
    // codes to 1..5, `heart` to 0 or more and `heartMax` to 1 or more, level
    // numbers to the levels, the pack number to the map's packs, times to a
    // 64-bit second count, dates to the calendar and booster kinds to their
    // tier (an unknown one leaves the slot empty). On the first key of a wrong
    // type nothing more is read and the problem is returned.
    std::optional<std::string> read(const nlohmann::json& record);

    // Holds every number to its range (as `read` does after reading).
    void holdToRanges();

    // Puts the values into the state: the identity stays the state's (the record
    // was matched by it) and a device id already known is kept.
    void applyTo(const SavedState& state) const;

    // Writes every key the game keeps under the identity `socialID`.
    void writeTo(nlohmann::json& record) const;
};

// A fresh device record: level 1 open, every other level locked.
nlohmann::json freshRecord(const std::string& deviceID);

}  // namespace kolvaro
