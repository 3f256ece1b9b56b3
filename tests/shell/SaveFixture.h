#pragma once

// What the save tests share: the root's save file read back, records, and a root
// that has played a lot.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "ShellFixture.h"
#include "state/DeviceData.h"
#include "state/SaveRecord.h"

namespace kolvaro::test::save {

using nlohmann::json;

inline const char* const kFile = DeviceData::kFileName;

inline MemoryStorage& files(Root& r) { return static_cast<MemoryStorage&>(*r.platform->storage); }

inline std::string fileOf(const json& content) { return *DeviceData::encodeFile(content.dump()); }

inline json savedFile(Root& r) {
    std::string problem;
    auto text = DeviceData::decodeFile(files(r).files.at(kFile), problem);
    EXPECT_TRUE(text) << problem;
    return text ? json::parse(*text) : json();
}

inline json recordsOf(const json& file, const std::string& owner) {
    json out = json::array();
    for (const json& rec : file["usersArray"])
        if (rec["socialId"] == owner) out.push_back(rec);
    return out;
}

// A user record of the identity with the given keys over a fresh record's.
inline json recordOf(const std::string& owner, const json& keys = json::object()) {
    json rec = freshRecord("");
    rec["socialId"] = owner;
    rec["socialID"] = owner;
    rec.update(keys);
    return rec;
}

// Sets every saved root field to a value no start gives it.
inline void playALot(Main& m) {
    for (size_t i = 0; i < 96; ++i) {
        m.progress.starsArray[i] = 1 + static_cast<int>(i % 5);
        m.progress.survivalArray[i] = 1000.5 * static_cast<double>(i);
    }
    m.wallet.moneyCounter = 4321;
    m.wallet.evacuatorStuff = 7;
    m.wallet.timeBonusStuff = 8;
    m.wallet.scoreFactorStuff = 9;
    m.lives.heartTime = 1700000123;
    m.wallet.saleTime = 1700000456;
    m.lives.heart = 2;
    m.lives.heartMax = 6;
    m.progress.packArray = {true, true, false};
    m.identity.date = {2025, 0, 31, true};
    m.social.presentDate = {2024, 11, 1, true};
    m.ratePrompt.alreadyRated = true;
    m.ratePrompt.rateTime = 1700000789;
    m.wallet.adBlock = true;
    m.progress.mainLevelNumber = 17;
    m.progress.mainLevelPackNumber = 2;
    m.progress.levelGamePlay = true;
    m.wallet.shopButtonCounter = 3;
    m.progress.levelNumberArray = {16, 17, 1};
    m.social.invitedFriendsNumber = 4;
    m.sound.gameSound = false;
    m.sound.gameMusic = false;
    m.social.invitedFriendsArray = {"Ann", "Bo \"the\" Driver", "Зоя"};
    m.wallet.specialOfferArray = {1, 2, 3};
    m.wallet.specialOfferSign = false;
    m.wallet.saleSign = false;
    m.progress.gamePlay = 12;
    m.ratePrompt.showRateButton = true;
    m.ratePrompt.showRateWindow = true;
    m.identity.socialName = "Pat";
}

inline json progressOf(Main& m) {
    json out;
    SavedProgress::of(m.savedState()).writeTo(out);
    out.erase("deviceID");  // the live device id stays the live one
    return out;
}


}  // namespace kolvaro::test::save
