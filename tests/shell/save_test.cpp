#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "ShellFixture.h"
#include "net/ServerConnect.h"
#include "protocol/FrameReader.h"
#include "protocol/kolvaro.pb.h"
#include "state/Base64.h"
#include "state/DeviceData.h"
#include "state/SaveRecord.h"

using namespace kolvaro;
using kolvaro::test::Root;
using nlohmann::json;

namespace {

const char* kFile = DeviceData::kFileName;

MemoryStorage& files(Root& r) { return static_cast<MemoryStorage&>(*r.platform->storage); }

std::string fileOf(const json& content) { return *DeviceData::encodeFile(content.dump()); }

json savedFile(Root& r) {
    std::string problem;
    auto text = DeviceData::decodeFile(files(r).files.at(kFile), problem);
    EXPECT_TRUE(text) << problem;
    return text ? json::parse(*text) : json();
}

json recordsOf(const json& file, const std::string& owner) {
    json out = json::array();
    for (const json& rec : file["usersArray"])
        if (rec["socialId"] == owner) out.push_back(rec);
    return out;
}

// A user record of the identity with the given keys over a fresh record's.
json recordOf(const std::string& owner, const json& keys = json::object()) {
    json rec = freshRecord("");
    rec["socialId"] = owner;
    rec["socialID"] = owner;
    rec.update(keys);
    return rec;
}

// Sets every saved root field to a value no start gives it.
void playALot(Main& m) {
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

json progressOf(Main& m) {
    json out;
    SavedProgress::of(m.savedState()).writeTo(out);
    out.erase("deviceID");  // the live device id stays the live one
    return out;
}

}  // namespace

TEST(SaveFile, FirstStartKeepsTheFirstStartValuesAndTheFirstSaveWritesThem) {
    Root r;
    Main& m = r.start();
    EXPECT_TRUE(Root::logIndex("FIRST LOAD") >= 0);
    EXPECT_FALSE(files(r).files.count(kFile)) << "a first start writes nothing";
    EXPECT_EQ(m.wallet.moneyCounter, 250);
    ASSERT_EQ(m.identity.usersArray.size(), 1u);
    json fresh = json::parse(m.identity.usersArray[0]);
    EXPECT_EQ(fresh["socialId"], "device");
    EXPECT_EQ(fresh["money"], 1000);
    EXPECT_EQ(fresh["array"][1], 2) << "a fresh record opens level 1";
    EXPECT_EQ(fresh["array"][2], 1);

    r.platform->app.dispatch(AppEvent::Background);
    json file = savedFile(r);
    EXPECT_EQ(file["socialId"], "device");
    ASSERT_EQ(file["usersArray"].size(), 1u);
    const json& rec = file["usersArray"][0];
    EXPECT_EQ(rec["money"], 250) << "the root's values, not the fresh record's";
    EXPECT_EQ(rec["array"][1], 2);
    EXPECT_EQ(rec["socialID"], "device");
    EXPECT_EQ(rec["date"], (json{{"fullYear", 1986}, {"month", 2}, {"date", 6}, {"invite", true}}));
    EXPECT_TRUE(Root::logIndex("SAVED: ") >= 0);
}

TEST(SaveFile, EveryKeySurvivesAQuitAndAStart) {
    Root first;
    Main& a = first.start();
    playALot(a);
    first.platform->app.dispatch(AppEvent::Exit);
    std::string bytes = files(first).files.at(kFile);

    Root second;
    files(second).files[kFile] = bytes;
    Main& b = second.start();
    // Start-up counts the run and repairs nothing here; the rest comes back as saved.
    EXPECT_EQ(b.progress.gamePlay, a.progress.gamePlay + 1);
    b.progress.gamePlay = a.progress.gamePlay;
    EXPECT_EQ(progressOf(b), progressOf(a));
    EXPECT_EQ(b.wallet.moneyCounter, 4321);
    EXPECT_EQ(b.social.invitedFriendsArray[2], "Зоя");
}

TEST(SaveFile, OneRecordPerIdentityAndTheIdentityOfTheLastSave) {
    Root r;
    json file = {{"socialId", "fb1"},
                 {"usersArray", {recordOf("device", {{"money", 11}}), recordOf("fb1", {{"money", 22}}),
                                 recordOf("fb2", {{"money", 33}})}}};
    files(r).files[kFile] = fileOf(file);
    Main& m = r.start();
    EXPECT_EQ(m.identity.socialID, "fb1");
    EXPECT_EQ(m.wallet.moneyCounter, 22);

    m.wallet.moneyCounter = 23;
    m.services.deviceData->save();
    json saved = savedFile(r);
    EXPECT_EQ(recordsOf(saved, "fb1")[0]["money"], 23);
    EXPECT_EQ(recordsOf(saved, "device")[0]["money"], 11) << "other identities' records are left as they are";
    EXPECT_EQ(recordsOf(saved, "fb2")[0]["money"], 33);
}

TEST(SaveFile, ANewFacebookIdTakesOverTheDeviceRecord) {
    Root r;
    files(r).files[kFile] = fileOf({{"socialId", "device"}, {"usersArray", {recordOf("device", {{"money", 500}})}}});
    Main& m = r.start();
    EXPECT_EQ(m.wallet.moneyCounter, 500);
    m.wallet.moneyCounter = 650;  // played since the last save

    m.identity.socialID = "fb7";
    m.services.deviceData->load(false);
    EXPECT_EQ(m.wallet.moneyCounter, 650) << "the takeover keeps what was played";
    json saved = savedFile(r);
    EXPECT_EQ(saved["socialId"], "fb7");
    ASSERT_EQ(recordsOf(saved, "fb7").size(), 1u);
    EXPECT_EQ(recordsOf(saved, "fb7")[0]["money"], 650);
    EXPECT_EQ(recordsOf(saved, "fb7")[0]["socialID"], "fb7");
    json device = recordsOf(saved, "device");
    ASSERT_EQ(device.size(), 1u);
    EXPECT_EQ(device[0]["money"], 1000) << "a fresh device record replaces the one taken over";
    EXPECT_EQ(device[0]["array"][1], 2);

    // Under an id that has a record, a login brings that record back.
    m.wallet.moneyCounter = 1;
    m.identity.socialID = "device";
    m.services.deviceData->load(false);
    EXPECT_EQ(m.wallet.moneyCounter, 1000);
    EXPECT_EQ(recordsOf(savedFile(r), "fb7")[0]["money"], 1) << "what fb7 played before the switch is kept";
}

TEST(SaveFile, LoadingAgainUnderTheSameIdentityLosesNothingBought) {
    Root r;
    files(r).files[kFile] = fileOf({{"socialId", "fb1"}, {"usersArray", {recordOf("fb1", {{"money", 100}})}}});
    Main& m = r.start();
    m.wallet.moneyCounter = 180;  // a purchase since the last save
    m.services.deviceData->load(false);
    EXPECT_EQ(m.wallet.moneyCounter, 180);
    EXPECT_EQ(recordsOf(savedFile(r), "fb1")[0]["money"], 180);
}

TEST(SaveFile, RecordValuesAreCheckedBeforeTheyReachTheRoot) {
    struct Case {
        const char* what;
        json keys;
        std::function<void(const Main&)> check;
    };
    std::vector<double> longTable(200, 4);
    const Case cases[] = {
        {"codes held to 1..5",
         {{"array", {0, 9, 3.7, -2, nullptr}}},
         [](const Main& m) {
             EXPECT_EQ(m.progress.starsArray[0], 1);
             EXPECT_EQ(m.progress.starsArray[1], 5);
             EXPECT_EQ(m.progress.starsArray[2], 3);
             EXPECT_EQ(m.progress.starsArray[3], 1);
             EXPECT_EQ(m.progress.starsArray[4], 1) << "a null element keeps the root's value";
             EXPECT_EQ(m.progress.starsArray[5], 1) << "elements the record lacks keep the root's values";
         }},
        {"a long table fills the 96 slots",
         {{"survival", longTable}},
         [](const Main& m) { EXPECT_EQ(m.progress.survivalArray[95], 4); }},
        {"lives at least 0, ceiling at least 1",
         {{"heart", -3}, {"heartMax", 0}, {"heartTime", 4e9}},
         [](const Main& m) {
             EXPECT_EQ(m.lives.heart, 0);
             EXPECT_EQ(m.lives.heartMax, 1);
         }},
        {"whole numbers are cut",
         {{"heart", 3.9}, {"heartTime", 4e9}},
         [](const Main& m) { EXPECT_EQ(m.lives.heart, 3); }},
        {"null keeps the value", {{"money", nullptr}}, [](const Main& m) { EXPECT_EQ(m.wallet.moneyCounter, 250); }},
        {"the saved device id never replaces a live one",
         {{"deviceID", "old-device"}},
         [](const Main& m) { EXPECT_EQ(m.identity.deviceID, "live-device"); }},
        {"the second copy of the owner does not change the identity",
         {{"socialID", "fb9"}},
         [](const Main& m) { EXPECT_EQ(m.identity.socialID, "device"); }},
        {"date month counts from 0",
         {{"date", {{"month", 2}}}},
         [](const Main& m) { EXPECT_EQ(m.identity.date.month, 2); }},
        {"level numbers held to the levels",
         {{"mainLevelNumber", 1e9}, {"levelNumberArray", {-5, 1e9, 7.5}}},
         [](const Main& m) {
             EXPECT_EQ(m.progress.mainLevelNumber, 48);
             EXPECT_EQ(m.progress.levelNumberArray, (std::array<double, 3>{1, 48, 7}));
             EXPECT_EQ(Root::logIndex("1000000000"), -1);
         }},
        {"pack numbers held to the map's packs",
         {{"mainLevelPackNumber", -3}},
         [](const Main& m) { EXPECT_EQ(m.progress.mainLevelPackNumber, 0); }},
        {"pack numbers past the last pack",
         {{"mainLevelPackNumber", 1e9}},
         [](const Main& m) { EXPECT_EQ(m.progress.mainLevelPackNumber, 32); }},
        {"times held to a 64-bit second count from the epoch",
         {{"saleTime", 1e300}, {"heartTime", -1e300}, {"rateTime", -1e300}},
         [](const Main& m) {
             EXPECT_LE(m.wallet.saleTime, 9223372036854775807.0);
             EXPECT_GE(m.wallet.saleTime, 9.2e18);
             EXPECT_GE(m.lives.heartTime, 0);
             EXPECT_EQ(m.ratePrompt.rateTime, 0);
         }},
        {"a time before the epoch", {{"rateTime", -5}}, [](const Main& m) { EXPECT_EQ(m.ratePrompt.rateTime, 0); }},
        {"dates held to the calendar",
         {{"date", {{"fullYear", 2023}, {"month", -40}, {"date", 0}}},
          {"presentDate", {{"fullYear", 1e9}, {"month", 1}, {"date", 31}}}},
         [](const Main& m) {
             EXPECT_EQ(m.identity.date.fullYear, 2023);
             EXPECT_EQ(m.identity.date.month, 0);
             EXPECT_EQ(m.identity.date.date, 1);
             EXPECT_EQ(m.social.presentDate.fullYear, 9999);
             EXPECT_EQ(m.social.presentDate.month, 1);
             EXPECT_EQ(m.social.presentDate.date, 28) << "February of a year that is no leap year";
         }},
        {"booster kinds held to their tier",
         {{"boosterSlots", {{"12", {4, 99, -1}}, {"0", {1, 1, 1}}, {"49", {1, 1, 1}}, {"x", {1, 1, 1}}}}},
         [](const Main& m) {
             EXPECT_EQ(m.progress.boostersArray[12], (std::array<int, 3>{4, 0, 0}));
             EXPECT_EQ(m.progress.boostersArray[0], (std::array<int, 3>{0, 0, 0}));
             EXPECT_EQ(m.progress.boostersArray[49], (std::array<int, 3>{0, 0, 0}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Root r;
        json rec = recordOf("device");
        rec.erase("money");
        rec.erase("heart");
        rec.erase("array");
        rec.update(c.keys);
        files(r).files[kFile] = fileOf({{"socialId", "device"}, {"usersArray", {rec}}});
        Main& m = r.make();
        m.identity.deviceID = "live-device";
        m.start();
        c.check(m);
        EXPECT_EQ(Root::logIndex("ERROR: "), -1);
    }
}

// Damaged files: nothing crashes, the root keeps its values, the file is kept
// aside untouched and the next save writes a readable file with the root's state.
TEST(SaveFile, DamagedFilesAreKeptAsideAndNothingGoodIsLost) {
    json good = recordOf("fb2", {{"money", 777}});
    std::string text = json({{"socialId", "device"}, {"usersArray", {recordOf("device", {{"money", 40}}), good}}}).dump();
    std::string wellFormed = *DeviceData::encodeFile(text);
    auto withRecord = [&](const json& keys) {
        return fileOf({{"socialId", "device"}, {"usersArray", {recordOf("device", keys), good}}});
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool othersKept;  // the other identity's record is still read from the file
    };
    const Case cases[] = {
        {"one byte", std::string(1, '\0'), false},
        {"cut short", wellFormed.substr(0, wellFormed.size() / 2), false},
        {"longer than its count", wellFormed + "trailing", false},
        {"not JSON", *DeviceData::encodeFile("{\"socialId\": \"device\", \"usersArray\": [{"), false},
        {"a list at the top", *DeviceData::encodeFile("[1, 2, 3]"), false},
        {"no record list", fileOf({{"socialId", "device"}, {"usersArray", 5}}), false},
        {"money as text", withRecord({{"money", "lots"}}), true},
        {"a code as text", withRecord({{"array", {1, "two"}}}), true},
        {"a table as a number", withRecord({{"packArray", 1}}), true},
        {"a date as text", withRecord({{"date", "today"}}), true},
        {"a friend's name as a number", withRecord({{"invitedFriendsArray", {"a", 2}}}), true},
        {"booster slots as a list", withRecord({{"boosterSlots", {1, 2, 3}}}), true},
        {"a booster kind as text", withRecord({{"boosterSlots", {{"12", {"gold"}}}}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Root r;
        files(r).files[kFile] = c.bytes;
        Main& m = r.start();
        EXPECT_GE(Root::logIndex("ERROR: "), 0);
        EXPECT_EQ(m.wallet.moneyCounter, 250) << "a damaged record reaches the root not even in part";
        EXPECT_EQ(m.progress.starsArray[1], 2);
        EXPECT_EQ(files(r).files.at(std::string(kFile) + ".damaged-1"), c.bytes);

        m.wallet.moneyCounter = 260;
        m.services.deviceData->save();
        json saved = savedFile(r);
        ASSERT_EQ(recordsOf(saved, "device").size(), 1u);
        EXPECT_EQ(recordsOf(saved, "device")[0]["money"], 260) << "the play of this run is saved";
        if (c.othersKept) {
            EXPECT_EQ(recordsOf(saved, "fb2")[0], good);
        }
        EXPECT_EQ(files(r).files.at(std::string(kFile) + ".damaged-1"), c.bytes) << "the save leaves the damaged copy";
    }
}

TEST(SaveFile, OfTwoRecordsOfOneIdentityTheDamagedOneIsSkipped) {
    Root r;
    files(r).files[kFile] = fileOf({{"socialId", "device"},
                                    {"usersArray", {recordOf("device", {{"money", 70}}),
                                                    recordOf("device", {{"money", 80}, {"heart", "x"}})}}});
    Main& m = r.start();
    EXPECT_EQ(m.wallet.moneyCounter, 70);
    EXPECT_EQ(m.lives.heart, 5);
}

TEST(SaveFile, TheTextLimitIsTheLengthField) {
    Root r;
    Main& m = r.start();
    m.services.deviceData->save();
    size_t base = savedFile(r).dump().size();

    // Exactly 65,535 bytes of text are written and read back whole.
    m.identity.socialName = std::string(DeviceData::kMaxText - base, 'n');
    m.services.deviceData->save();
    std::string bytes = files(r).files.at(kFile);
    EXPECT_EQ(bytes.size(), DeviceData::kMaxText + 2);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xff);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xff);
    Root again;
    files(again).files[kFile] = bytes;
    EXPECT_EQ(again.start().identity.socialName, m.identity.socialName);

    // One byte more is refused and the last save stays.
    m.identity.socialName += "n";
    m.services.deviceData->save();
    EXPECT_EQ(files(r).files.at(kFile), bytes);
    EXPECT_GE(Root::logIndex("SAVE REFUSED"), 0);
}

TEST(SaveFile, AFailedWriteKeepsTheLastSave) {
    Root r;
    Main& m = r.start();
    m.services.deviceData->save();
    std::string bytes = files(r).files.at(kFile);
    files(r).failWrites = true;
    m.wallet.moneyCounter = 999;
    m.services.deviceData->save();
    EXPECT_EQ(files(r).files.at(kFile), bytes);
    EXPECT_GE(Root::logIndex("SAVE FAILED"), 0);
}

namespace {
std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
std::vector<uint8_t> encoded(protocol::Transport::Command command, const std::function<void(protocol::Data&)>& fill) {
    protocol::Transport t;
    t.set_command(command);
    fill(*t.mutable_data());
    return encodeFrame(t);
}
const std::vector<uint8_t> kResult = encoded(protocol::Transport::C_SAVE_STAT, [](protocol::Data& d) {
    auto* m = d.MutableExtension(protocol::SaveStatMessage::save_stat);
    m->set_level(12);
    m->set_score(3450);
    m->set_stars(2);
    m->set_timestamp(1450000000000);
});
const std::vector<uint8_t> kPayment = encoded(protocol::Transport::C_PAYMENT, [](protocol::Data& d) {
    d.MutableExtension(protocol::PaymentMessage::payment)->set_order_id("GPA.1");
});
const std::vector<uint8_t> kLogin = encoded(protocol::Transport::C_LOGIN_USER, [](protocol::Data&) {});
}  // namespace

TEST(OfflineQueue, TheSavedQueueReturnsToTheConnectionAndIsSavedAgain) {
    Root r;
    std::vector<uint8_t> saved = join({kResult, kPayment, kLogin, kResult});
    files(r).files[kFile] =
        fileOf({{"socialId", "device"}, {"usersArray", {recordOf("device", {{"collectBytes", base64Encode(saved)}})}}});
    Main& m = r.start();
    ASSERT_TRUE(m.services.serverConnect);
    // The queue ends at the first frame that is no report.
    EXPECT_EQ(m.services.serverConnect->collectBytes, join({kResult, kPayment}));

    m.services.serverConnect->collectBytes.insert(m.services.serverConnect->collectBytes.end(), kResult.begin(), kResult.end());
    m.services.deviceData->save();
    EXPECT_EQ(recordsOf(savedFile(r), "device")[0]["collectBytes"],
              base64Encode(join({kResult, kPayment, kResult})));
}

TEST(SaveFile, AFirstRunLoginGivesThePlaySoFarToTheFacebookId) {
    Root r;
    Main& m = r.start();
    m.wallet.moneyCounter = 300;
    m.identity.socialID = "fb1";
    m.services.deviceData->load(false);
    json saved = savedFile(r);
    ASSERT_EQ(recordsOf(saved, "fb1").size(), 1u);
    EXPECT_EQ(recordsOf(saved, "fb1")[0]["money"], 300);
    ASSERT_EQ(recordsOf(saved, "device").size(), 1u);
    EXPECT_EQ(recordsOf(saved, "device")[0]["money"], 1000);
    EXPECT_EQ(m.wallet.moneyCounter, 300);
}

TEST(SaveFile, TheProfileAnswerSwitchesToANewIdOnly) {
    Root r;
    Main& m = r.start();
    r.frame();  // the device id arrives
    ASSERT_FALSE(m.identity.deviceID.empty());
    m.services.deviceData->showInfo({{"id", "device"}, {"name", "Same"}});
    EXPECT_EQ(m.identity.socialName, "") << "an unchanged id changes nothing";
    EXPECT_FALSE(files(r).files.count(kFile));

    auto connects = [] {
        const auto& lines = Log::captured();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("CONNECT: ") != std::string::npos; });
    };
    auto connectsBefore = connects();
    m.services.deviceData->showInfo({{"id", "fb5"}, {"name", "Kim"}});
    EXPECT_EQ(m.identity.socialID, "fb5");
    EXPECT_EQ(m.identity.socialName, "Kim");
    EXPECT_EQ(connects(), connectsBefore + 1) << "the connection is made anew for the new id";
    EXPECT_EQ(recordsOf(savedFile(r), "fb5")[0]["socialName"], "Kim");
    for (const std::string& line : Log::captured())
        EXPECT_EQ(line.find(m.identity.deviceID), std::string::npos) << "the device id is never logged whole: " << line;
    m.services.deviceData->showInfo({{"name", "no id"}});
    m.services.deviceData->showInfo(json::array());
    EXPECT_EQ(m.identity.socialID, "fb5");
}

namespace {
// Every number anywhere in the value that is whole is stored as an integer.
void expectWholeNumbersAsIntegers(const json& value, const std::string& where) {
    if (value.is_number_float()) {
        double v = value.get<double>();
        EXPECT_NE(v, std::trunc(v)) << where << " holds a whole number with a fraction";
    }
    if (value.is_object())
        for (const auto& [key, element] : value.items()) expectWholeNumbersAsIntegers(element, where + "." + key);
    if (value.is_array())
        for (size_t i = 0; i < value.size(); ++i) expectWholeNumbersAsIntegers(value[i], where + "[" + std::to_string(i) + "]");
}
}  // namespace

TEST(SaveFile, WholeNumbersAreWrittenAsIntegersAndBothFormsAreRead) {
    Root r;
    files(r).files[kFile] =
        *DeviceData::encodeFile(R"({"socialId":"device","usersArray":[{"socialId":"device","money":300.0,"heart":3.0,)"
                                R"("heartTime":1700001200.0,"rateTime":1700000000.0,"survival":[12.0,0.5]}]})");
    Main& m = r.start();
    EXPECT_EQ(m.wallet.moneyCounter, 300);
    EXPECT_EQ(m.lives.heart, 3);
    EXPECT_EQ(m.ratePrompt.rateTime, 1700000000);
    playALot(m);
    m.wallet.moneyCounter = 250;
    m.lives.heartTime = 1700001200;
    m.services.deviceData->save();
    std::string text = files(r).files.at(kFile).substr(2);
    EXPECT_NE(text.find("\"money\":250,"), std::string::npos);
    EXPECT_NE(text.find("\"heartTime\":1700001200,"), std::string::npos);
    EXPECT_EQ(text.find(".0,"), std::string::npos);
    expectWholeNumbersAsIntegers(json::parse(text), "file");
    EXPECT_EQ(recordsOf(savedFile(r), "device")[0]["survival"][1], 1000.5) << "fractions stay";

    Root again;
    files(again).files[kFile] = files(r).files.at(kFile);
    Main& b = again.start();
    EXPECT_EQ(b.wallet.moneyCounter, 250);
    EXPECT_EQ(b.progress.survivalArray[1], 1000.5);
}

// The lists that only grow give way, oldest first, so that the save is always
// written; progress, lives, balance and levels never do.
TEST(SaveFile, InvitedNamesAndRequestIdsGiveWayBeforeTheSaveIsRefused) {
    struct Case {
        const char* what;
        std::string name;  // of every invited friend, numbered at its end
        size_t requestIds;
    };
    std::string twoByte;
    for (int i = 0; i < 20; ++i) twoByte += "Ж";
    const Case cases[] = {
        {"1,000 names of 70 characters", std::string(66, 'n'), 0},
        {"1,000 names of 20 two-byte characters and 500 request ids", twoByte, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Root r;
        Main& m = r.start();
        playALot(m);
        m.social.invitedFriendsArray.clear();
        for (int i = 0; i < 1000; ++i) m.social.invitedFriendsArray.push_back(c.name + std::to_string(1000 + i));
        for (size_t i = 0; i < c.requestIds; ++i)
            m.social.grantedRequestIds.push_back(std::to_string(100000000000000 + i) + "_" + std::string(44, '7'));
        json before = progressOf(m);
        Log::startCapture();
        m.services.deviceData->save();

        ASSERT_TRUE(files(r).files.count(kFile)) << "the save is written";
        EXPECT_LE(files(r).files.at(kFile).size() - 2, DeviceData::kTextBudget);
        EXPECT_GE(Root::logIndex("SAVE TRIMMED: the oldest "), 0);
        EXPECT_GE(Root::logIndex("SAVED: "), 0);
        EXPECT_EQ(Root::logIndex("SAVE REFUSED"), -1);
        json saved = recordsOf(savedFile(r), "device")[0];
        const json& names = saved["invitedFriendsArray"];
        ASSERT_FALSE(names.empty());
        EXPECT_LT(names.size(), 1000u);
        EXPECT_EQ(names.back(), c.name + "1999") << "the newest name stays";
        EXPECT_EQ(names.front(), c.name + std::to_string(2000 - names.size())) << "the oldest go";
        EXPECT_EQ(m.social.invitedFriendsArray, names.get<std::vector<std::string>>())
            << "the root keeps what was saved";
        EXPECT_EQ(m.social.grantedRequestIds, saved["grantedRequests"].get<std::vector<std::string>>());

        // Nothing but the two lists gave way.
        for (const auto& [key, value] : before.items())
            if (key != "invitedFriendsArray" && key != "grantedRequests") {
                EXPECT_EQ(saved[key], value) << key;
            }

        m.social.invitedFriendsArray.push_back(c.name + "2000");
        Log::startCapture();
        m.services.deviceData->save();
        EXPECT_GE(Root::logIndex("SAVED: "), 0) << "later saves are written too";
        EXPECT_EQ(recordsOf(savedFile(r), "device")[0]["invitedFriendsArray"].back(), c.name + "2000");
    }
}

TEST(SaveFile, TextThatIsNotUtf8NeitherStopsTheSaveNorTheLoad) {
    Root r;
    Main& m = r.start();
    m.identity.socialName = "Ann\xFF";
    m.social.invitedFriendsArray = {"Bo\xFF\xFE", "Cy"};
    m.social.grantedRequestIds = {"12\xC3"};
    EXPECT_NO_THROW(r.platform->app.dispatch(AppEvent::Background));
    ASSERT_TRUE(files(r).files.count(kFile));
    EXPECT_GE(Root::logIndex("SAVED: "), 0);

    Root again;
    files(again).files[kFile] = files(r).files.at(kFile);
    Main* b = nullptr;
    EXPECT_NO_THROW(b = &again.start());
    EXPECT_EQ(b->identity.socialName, "Ann\xEF\xBF\xBD") << "the bad byte is replaced";
    EXPECT_EQ(b->social.invitedFriendsArray, (std::vector<std::string>{"Bo\xEF\xBF\xBD\xEF\xBF\xBD", "Cy"}));
    EXPECT_EQ(b->social.grantedRequestIds, (std::vector<std::string>{"12\xEF\xBF\xBD"}));
    EXPECT_EQ(Root::logIndex("ERROR: "), -1);
    EXPECT_NO_THROW(b->services.deviceData->load(false));
}

TEST(SaveFile, AnIdentityWithNoRecordGetsOneEvenWithoutADeviceRecordToTakeOver) {
    Root r;
    files(r).files[kFile] = fileOf({{"socialId", "fb1"}, {"usersArray", {recordOf("fb2", {{"money", 33}})}}});
    Main& m = r.start();
    EXPECT_EQ(m.identity.socialID, "fb1");
    // The load's own save already writes the state under the identity played.
    json first = savedFile(r);
    ASSERT_EQ(recordsOf(first, "fb1").size(), 1u);
    EXPECT_EQ(recordsOf(first, "fb1")[0]["money"], 250);
    m.wallet.moneyCounter = 321;
    m.services.deviceData->save();
    json saved = savedFile(r);
    ASSERT_EQ(recordsOf(saved, "fb1").size(), 1u);
    EXPECT_EQ(recordsOf(saved, "fb1")[0]["money"], 321);
    EXPECT_EQ(recordsOf(saved, "fb1")[0]["socialID"], "fb1");
    ASSERT_EQ(recordsOf(saved, "device").size(), 1u);
    EXPECT_EQ(recordsOf(saved, "device")[0]["money"], 1000) << "and a fresh device record is appended";
    EXPECT_EQ(recordsOf(saved, "fb2")[0]["money"], 33);

    Root again;
    files(again).files[kFile] = files(r).files.at(kFile);
    EXPECT_EQ(again.start().wallet.moneyCounter, 321);
}

TEST(SaveFile, BoostersWaitingForALevelSurviveAQuit) {
    Root r;
    Main& m = r.start();
    m.progress.boostersArray[12] = {4, 0, 15};
    m.progress.boostersArray[48] = {0, 19, 0};
    r.platform->app.dispatch(AppEvent::Exit);
    EXPECT_EQ(recordsOf(savedFile(r), "device")[0]["boosterSlots"], (json{{"12", {4, 0, 15}}, {"48", {0, 19, 0}}}));

    Root again;
    files(again).files[kFile] = files(r).files.at(kFile);
    Main& b = again.start();
    EXPECT_EQ(b.progress.boostersArray[12], (std::array<int, 3>{4, 0, 15}));
    EXPECT_EQ(b.progress.boostersArray[48], (std::array<int, 3>{0, 19, 0}));

    // A file written before the slots were kept loads with none waiting.
    Root older;
    files(older).files[kFile] = fileOf({{"socialId", "device"}, {"usersArray", {recordOf("device")}}});
    Main& c = older.start();
    EXPECT_EQ(Root::logIndex("ERROR: "), -1);
    for (const auto& slots : c.progress.boostersArray) EXPECT_EQ(slots, (std::array<int, 3>{0, 0, 0}));
}

// A save that exists but cannot be read is no first start: this run plays on
// without ever writing over it, and the next start reads it again.
TEST(SaveFile, AFileThatCannotBeReadIsNeverWrittenOver) {
    struct Case {
        const char* what;
        bool exists;
    };
    const Case cases[] = {{"denied", true}, {"missing", false}};
    const std::string kept = fileOf({{"socialId", "device"}, {"usersArray", {recordOf("device", {{"gamePlay", 2}, {"money", 640}})}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Root r;
        if (c.exists) {
            files(r).files[kFile] = kept;
            files(r).readErrors[kFile] = "cannot open quirvaneTest.dat: Permission denied";
        }
        Main& m = r.start();
        EXPECT_EQ(Root::logIndex("FIRST LOAD") >= 0, !c.exists);
        EXPECT_EQ(m.wallet.moneyCounter, 250) << "play goes on with a fresh record";
        m.wallet.moneyCounter = 260;
        r.platform->app.dispatch(AppEvent::Background);
        m.identity.socialID = "fb1";
        m.services.deviceData->load(false);
        r.platform->app.dispatch(AppEvent::Exit);
        if (!c.exists) {
            EXPECT_EQ(recordsOf(savedFile(r), "fb1")[0]["money"], 260);
            continue;
        }
        EXPECT_EQ(files(r).files.at(kFile), kept) << "the file it could not read is left as it was";
        EXPECT_EQ(files(r).files.size(), 1u) << "and nothing is moved aside";
        EXPECT_EQ(Root::logIndex("SAVED: "), -1);
        const auto& lines = Log::captured();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("Permission denied") != std::string::npos; }),
                  1)
            << "the error is logged once";
        EXPECT_EQ(Root::logIndex("ERROR: \"cannot open quirvaneTest.dat: Permission denied"), Root::logIndex("Permission denied"));

        // The next start reads it again.
        Root next;
        files(next).files[kFile] = files(r).files.at(kFile);
        Main& n = next.start();
        EXPECT_EQ(n.wallet.moneyCounter, 640);
        EXPECT_EQ(n.progress.gamePlay, 3);
    }
}
