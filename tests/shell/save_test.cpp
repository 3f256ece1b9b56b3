/*
 * Checks how a root's progress travels to the save file and back, using a storage held in memory.
 * The stored bytes are a two-byte length followed by JSON, which names the current identity in
 * socialId and holds the users' records in usersArray. Tests put prepared bytes in place before
 * start(), since that is when they are read, then change fields, save through deviceData or an app
 * event, and decode the result. Further tests cover switching identity, damaged input, the size
 * limit, failed writes and the queue of unsent server reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "ShellFixture.h"
#include "net/ServerConnect.h"
#include "shell/Base64.h"
#include "shell/DeviceData.h"
#include "protocol/FrameReader.h"
#include "protocol/kolvaro.pb.h"
#include "shell/SaveRecord.h"

using namespace kolvaro;
using kolvaro::test::Root;
using nlohmann::json;

namespace {

const char* kFile = DeviceData::kFileName;

// The cast is unchecked, so it holds only while the root's storage is the in-memory one. A test
// that installs a FileStorage must not call this.
MemoryStorage& files(Root& r) { return static_cast<MemoryStorage&>(*r.platform->storage); }

// The result is dereferenced without a test, so the content has to fit the length limit.
std::string fileOf(const json& content) { return *DeviceData::encodeFile(content.dump()); }

// The file must exist, because at() throws for a missing name. A decoding problem is recorded with
// EXPECT, as ASSERT cannot be used in a function that returns a value, and the caller then gets a
// null value.
json savedFile(Root& r) {
    std::string problem;
    auto text = DeviceData::decodeFile(files(r).files.at(kFile), problem);
    EXPECT_TRUE(text) << problem;
    return text ? json::parse(*text) : json();
}

// Returns the matches in file order, so a size above 1 reveals a duplicate and an empty array
// means the identity has no record. The file must contain usersArray: reading a missing key of a
// const object is undefined.
json recordsOf(const json& file, const std::string& owner) {
    json out = json::array();
    for (const json& rec : file["usersArray"])
        if (rec["socialId"] == owner) out.push_back(rec);
    return out;
}

// A user record of the identity with the given keys over a fresh record's.
json recordOf(const std::string& owner, const json& keys = json::object()) {
    // The owner is stored under two spellings, and loading goes by socialId. The keys are merged
    // last and can override either one. The merge is shallow: a nested object such as date
    // replaces the fresh one whole, dropping the parts it does not name.
    json rec = freshRecord("");
    rec["socialId"] = owner;
    rec["socialID"] = owner;
    rec.update(keys);
    return rec;
}

// Sets every saved root field to a value no start gives it.
void playALot(Main& m) {
    for (size_t i = 0; i < 96; ++i) {
        // The codes cycle through 1 to 5, the range loading accepts. A value outside it would be
        // changed on the way in, and the round trip would no longer compare equal.
        m.starsArray[i] = 1 + static_cast<int>(i % 5);
        // Multiples of 1000.5 would show a table that gets cut to whole numbers, and they are
        // exact in a double.
        m.survivalArray[i] = 1000.5 * static_cast<double>(i);
    }
    m.moneyCounter = 4321;
    m.evacuatorStuff = 7;
    m.timeBonusStuff = 8;
    m.scoreFactorStuff = 9;
    m.heartTime = 1700000123;
    m.saleTime = 1700000456;
    m.heart = 2;
    m.heartMax = 6;
    m.packArray = {true, true, false};
    // Months count from 0, so this is 31 January and the next date is 1 December.
    m.date = {2025, 0, 31, true};
    m.presentDate = {2024, 11, 1, true};
    m.alreadyRated = true;
    m.rateTime = 1700000789;
    m.adBlock = true;
    m.mainLevelNumber = 17;
    m.mainLevelPackNumber = 2;
    m.levelGamePlay = true;
    m.shopButtonCounter = 3;
    m.levelNumberArray = {16, 17, 1};
    m.invitedFriendsNumber = 4;
    m.gameSound = false;
    m.gameMusic = false;
    // The quotes need escaping in JSON and the last name takes several bytes per letter in UTF-8.
    m.invitedFriendsArray = {"Ann", "Bo \"the\" Driver", "Зоя"};
    m.specialOfferArray = {1, 2, 3};
    m.specialOfferSign = false;
    m.saleSign = false;
    m.gamePlay = 12;
    m.showRateButton = true;
    m.showRateWindow = true;
    m.socialName = "Pat";
}

// Both sides of a comparison pass through SavedProgress, so it covers the keys written there. A
// newly saved field needs an entry there and a value in playALot() to be covered by the round
// trip.
json progressOf(const Main& m) {
    json out;
    SavedProgress::of(m).writeTo(out);
    out.erase("deviceID");  // the live device id stays the live one
    return out;
}

}  // namespace

TEST(SaveFile, FirstStartKeepsTheFirstStartValuesAndTheFirstSaveWritesThem) {
    Root r;
    Main& m = r.start();
    EXPECT_TRUE(Root::logIndex("FIRST LOAD") >= 0);
    EXPECT_FALSE(files(r).files.count(kFile)) << "a first start writes nothing";
    EXPECT_EQ(m.moneyCounter, 250);
    ASSERT_EQ(m.usersArray.size(), 1u);
    // The root keeps its records as JSON text, one string per identity, and the text has to be
    // parsed before use.
    json fresh = json::parse(m.usersArray[0]);
    EXPECT_EQ(fresh["socialId"], "device");
    EXPECT_EQ(fresh["money"], 1000);
    EXPECT_EQ(fresh["array"][1], 2) << "a fresh record opens level 1";
    EXPECT_EQ(fresh["array"][2], 1);

    // Going to the background saves by itself. The root starts with 250 and the fresh record says
    // 1000, so the amount in the file tells which of the two was written.
    r.platform->app.dispatch(AppEvent::Background);
    json file = savedFile(r);
    EXPECT_EQ(file["socialId"], "device");
    ASSERT_EQ(file["usersArray"].size(), 1u);
    const json& rec = file["usersArray"][0];
    EXPECT_EQ(rec["money"], 250) << "the root's values, not the fresh record's";
    EXPECT_EQ(rec["array"][1], 2);
    EXPECT_EQ(rec["socialID"], "device");
    // Month 2 is March here, because months count from 0.
    EXPECT_EQ(rec["date"], (json{{"fullYear", 1986}, {"month", 2}, {"date", 6}, {"invite", true}}));
    EXPECT_TRUE(Root::logIndex("SAVED: ") >= 0);
}

TEST(SaveFile, EveryKeySurvivesAQuitAndAStart) {
    Root first;
    Main& a = first.start();
    playALot(a);
    // Quitting has to save just as going to the background does.
    first.platform->app.dispatch(AppEvent::Exit);
    std::string bytes = files(first).files.at(kFile);

    Root second;
    files(second).files[kFile] = bytes;
    Main& b = second.start();
    // Start-up counts the run and repairs nothing here; the rest comes back as saved.
    EXPECT_EQ(b.gamePlay, a.gamePlay + 1);
    // Evens out the one expected difference, so the rest can be compared as a whole.
    b.gamePlay = a.gamePlay;
    EXPECT_EQ(progressOf(b), progressOf(a));
    EXPECT_EQ(b.moneyCounter, 4321);
    EXPECT_EQ(b.invitedFriendsArray[2], "Зоя");
}

TEST(SaveFile, OneRecordPerIdentityAndTheIdentityOfTheLastSave) {
    Root r;
    // The socialId at the top picks the record to load. Neither the first record nor the device's
    // takes precedence over it.
    json file = {{"socialId", "fb1"},
                 {"usersArray", {recordOf("device", {{"money", 11}}), recordOf("fb1", {{"money", 22}}),
                                 recordOf("fb2", {{"money", 33}})}}};
    files(r).files[kFile] = fileOf(file);
    Main& m = r.start();
    EXPECT_EQ(m.socialID, "fb1");
    EXPECT_EQ(m.moneyCounter, 22);

    m.moneyCounter = 23;
    m.deviceData->save();
    json saved = savedFile(r);
    EXPECT_EQ(recordsOf(saved, "fb1")[0]["money"], 23);
    EXPECT_EQ(recordsOf(saved, "device")[0]["money"], 11) << "other identities' records are left as they are";
    EXPECT_EQ(recordsOf(saved, "fb2")[0]["money"], 33);
}

TEST(SaveFile, ANewFacebookIdTakesOverTheDeviceRecord) {
    Root r;
    files(r).files[kFile] = fileOf({{"socialId", "device"}, {"usersArray", {recordOf("device", {{"money", 500}})}}});
    Main& m = r.start();
    EXPECT_EQ(m.moneyCounter, 500);
    m.moneyCounter = 650;  // played since the last save

    // The caller sets the new identity first and load(false) does the switch. No record exists for
    // fb7, so the current play is stored under it and nothing is read back over the root; the file
    // is written as part of the call.
    m.socialID = "fb7";
    m.deviceData->load(false);
    EXPECT_EQ(m.moneyCounter, 650) << "the takeover keeps what was played";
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
    m.moneyCounter = 1;
    m.socialID = "device";
    // The play so far must be stored before the device record is read, and under fb7, although
    // m.socialID already names the new identity. In the opposite order the 1 would be replaced by
    // 1000 and lost.
    m.deviceData->load(false);
    EXPECT_EQ(m.moneyCounter, 1000);
    EXPECT_EQ(recordsOf(savedFile(r), "fb7")[0]["money"], 1) << "what fb7 played before the switch is kept";
}

TEST(SaveFile, LoadingAgainUnderTheSameIdentityLosesNothingBought) {
    Root r;
    files(r).files[kFile] = fileOf({{"socialId", "fb1"}, {"usersArray", {recordOf("fb1", {{"money", 100}})}}});
    Main& m = r.start();
    m.moneyCounter = 180;  // a purchase since the last save
    // Reading the record without saving first would bring back the 100 from the file.
    m.deviceData->load(false);
    EXPECT_EQ(m.moneyCounter, 180);
    EXPECT_EQ(recordsOf(savedFile(r), "fb1")[0]["money"], 180);
}

TEST(SaveFile, RecordValuesAreCheckedBeforeTheyReachTheRoot) {
    struct Case {
        const char* what;
        json keys;
        std::function<void(const Main&)> check;
    };
    // Longer than the 96 slots of the root's table, so loading has to stop at the table's end and
    // not at the list's.
    std::vector<double> longTable(200, 4);
    const Case cases[] = {
        {"codes held to 1..5",
         {{"array", {0, 9, 3.7, -2, nullptr}}},
         [](const Main& m) {
             // The bounds apply after the fraction is cut: 0 and -2 rise to 1, 9 drops to 5, and
             // 3.7 becomes 3.
             EXPECT_EQ(m.starsArray[0], 1);
             EXPECT_EQ(m.starsArray[1], 5);
             EXPECT_EQ(m.starsArray[2], 3);
             EXPECT_EQ(m.starsArray[3], 1);
             EXPECT_EQ(m.starsArray[4], 1) << "a null element keeps the root's value";
             EXPECT_EQ(m.starsArray[5], 1) << "elements the record lacks keep the root's values";
         }},
        {"a long table fills the 96 slots", {{"survival", longTable}}, [](const Main& m) { EXPECT_EQ(m.survivalArray[95], 4); }},
        {"lives at least 0, ceiling at least 1",
         {{"heart", -3}, {"heartMax", 0}, {"heartTime", 4e9}},
         [](const Main& m) {
             // The due time of 4e9 lies far in the future, so regeneration adds no life between
             // loading and this check.
             EXPECT_EQ(m.heart, 0);
             EXPECT_EQ(m.heartMax, 1);
         }},
        {"whole numbers are cut", {{"heart", 3.9}, {"heartTime", 4e9}}, [](const Main& m) { EXPECT_EQ(m.heart, 3); }},
        {"null keeps the value", {{"money", nullptr}}, [](const Main& m) { EXPECT_EQ(m.moneyCounter, 250); }},
        {"the saved device id never replaces a live one",
         {{"deviceID", "old-device"}},
         [](const Main& m) { EXPECT_EQ(m.deviceID, "live-device"); }},
        {"the second copy of the owner does not change the identity",
         {{"socialID", "fb9"}},
         [](const Main& m) { EXPECT_EQ(m.socialID, "device"); }},
        {"date month counts from 0", {{"date", {{"month", 2}}}}, [](const Main& m) { EXPECT_EQ(m.date.month, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Root r;
        json rec = recordOf("device");
        // A fresh record carries values of its own, such as money 1000. Without these keys the
        // root's start values show through wherever a case does not supply them.
        rec.erase("money");
        rec.erase("heart");
        rec.erase("array");
        rec.update(c.keys);
        files(r).files[kFile] = fileOf({{"socialId", "device"}, {"usersArray", {rec}}});
        // make() builds the root without starting it, which leaves room to set a live device id
        // before the record is read.
        Main& m = r.make();
        m.deviceID = "live-device";
        m.start();
        c.check(m);
        // Out-of-range and null values are corrected quietly. An error is logged for values of the
        // wrong type, which the damaged-file test covers.
        EXPECT_EQ(Root::logIndex("ERROR: "), -1);
    }
}

// Damaged files: nothing crashes, the root keeps its values, the file is kept
// aside untouched and the next save writes a readable file with the root's state.
TEST(SaveFile, DamagedFilesAreKeptAsideAndNothingGoodIsLost) {
    // A second identity with a recognisable amount shows whether damage in one record spreads to
    // another.
    json good = recordOf("fb2", {{"money", 777}});
    std::string text = json({{"socialId", "device"}, {"usersArray", {recordOf("device", {{"money", 40}}), good}}}).dump();
    std::string wellFormed = *DeviceData::encodeFile(text);
    // Builds a file that is sound as a whole, with one value of the wrong type in the device
    // record.
    auto withRecord = [&](const json& keys) {
        return fileOf({{"socialId", "device"}, {"usersArray", {recordOf("device", keys), good}}});
    };
    // The first six rows leave no usable list of records, so nothing can be carried over. The last
    // five spoil a single value in the device record, and the fb2 record beside it must survive
    // the next save.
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Root r;
        files(r).files[kFile] = c.bytes;
        Main& m = r.start();
        EXPECT_GE(Root::logIndex("ERROR: "), 0);
        // In the row with the bad friend's name, say, the other values are readable, yet the
        // record is refused whole. A half-loaded root would mix two states, and the next save
        // would make that permanent.
        EXPECT_EQ(m.moneyCounter, 250) << "a damaged record reaches the root not even in part";
        EXPECT_EQ(m.starsArray[1], 2);
        // The copy is already there after start(), before a save can overwrite the original.
        EXPECT_EQ(files(r).files.at(std::string(kFile) + ".damaged-1"), c.bytes);

        m.moneyCounter = 260;
        m.deviceData->save();
        json saved = savedFile(r);
        ASSERT_EQ(recordsOf(saved, "device").size(), 1u);
        EXPECT_EQ(recordsOf(saved, "device")[0]["money"], 260) << "the play of this run is saved";
        if (c.othersKept) {
            // Compared as a whole record, so keys that were dropped or changed on the way would
            // show.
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
    // The later record's 80 is readable on its own, but the text in heart rules out that record
    // altogether.
    EXPECT_EQ(m.moneyCounter, 70);
    EXPECT_EQ(m.heart, 5);
}

TEST(SaveFile, TheTextLimitIsTheLengthField) {
    Root r;
    Main& m = r.start();
    // This save measures the length with an empty name. Other saved fields must keep their length
    // until the next save, or the sum below no longer lands on the limit.
    m.deviceData->save();
    size_t base = savedFile(r).dump().size();

    // Exactly 65,535 bytes of text are written and read back whole.
    m.socialName = std::string(DeviceData::kMaxText - base, 'n');
    m.deviceData->save();
    std::string bytes = files(r).files.at(kFile);
    EXPECT_EQ(bytes.size(), DeviceData::kMaxText + 2);
    // 65,535 fills both bytes of the length field, which reads the same in either byte order.
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xff);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xff);
    Root again;
    files(again).files[kFile] = bytes;
    EXPECT_EQ(again.start().socialName, m.socialName);

    // One byte more is refused and the last save stays.
    m.socialName += "n";
    m.deviceData->save();
    EXPECT_EQ(files(r).files.at(kFile), bytes);
    EXPECT_GE(Root::logIndex("SAVE REFUSED"), 0);
}

TEST(SaveFile, AFailedWriteKeepsTheLastSave) {
    Root r;
    Main& m = r.start();
    m.deviceData->save();
    std::string bytes = files(r).files.at(kFile);
    // Switched on after the first save, so there is a good file to lose.
    files(r).failWrites = true;
    m.moneyCounter = 999;
    m.deviceData->save();
    EXPECT_EQ(files(r).files.at(kFile), bytes);
    EXPECT_GE(Root::logIndex("SAVE FAILED"), 0);
}

namespace {
// The frames are joined with nothing between them, which is the form the saved queue has.
std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
std::vector<uint8_t> encoded(protocol::Transport::Command command, const std::function<void(protocol::Data&)>& fill) {
    protocol::Transport t;
    t.set_command(command);
    // mutable_data() creates the data part even when fill sets nothing in it, as happens for the
    // login frame.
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
// A valid frame that is not a report. It stands for something that does not belong in the queue.
const std::vector<uint8_t> kLogin = encoded(protocol::Transport::C_LOGIN_USER, [](protocol::Data&) {});
}  // namespace

TEST(OfflineQueue, TheSavedQueueReturnsToTheConnectionAndIsSavedAgain) {
    Root r;
    // The second result is sound, but it comes after the login frame and is dropped with it:
    // reading stops there and does not skip ahead.
    std::vector<uint8_t> saved = join({kResult, kPayment, kLogin, kResult});
    files(r).files[kFile] =
        fileOf({{"socialId", "device"}, {"usersArray", {recordOf("device", {{"collectBytes", base64Encode(saved)}})}}});
    Main& m = r.start();
    ASSERT_TRUE(m.serverConnect);
    // The queue ends at the first frame that is no report.
    EXPECT_EQ(m.serverConnect->collectBytes, join({kResult, kPayment}));

    // A report added in this run goes behind the restored ones. The next save must hold both, in
    // order and without the dropped frames.
    m.serverConnect->collectBytes.insert(m.serverConnect->collectBytes.end(), kResult.begin(), kResult.end());
    m.deviceData->save();
    EXPECT_EQ(recordsOf(savedFile(r), "device")[0]["collectBytes"],
              base64Encode(join({kResult, kPayment, kResult})));
}

TEST(SaveFile, AFirstRunLoginGivesThePlaySoFarToTheFacebookId) {
    Root r;
    Main& m = r.start();
    m.moneyCounter = 300;
    m.socialID = "fb1";
    // No file exists yet, so the device's only record is the fresh one in memory. The 300 must
    // come from the root and not from that record's 1000.
    m.deviceData->load(false);
    json saved = savedFile(r);
    ASSERT_EQ(recordsOf(saved, "fb1").size(), 1u);
    EXPECT_EQ(recordsOf(saved, "fb1")[0]["money"], 300);
    ASSERT_EQ(recordsOf(saved, "device").size(), 1u);
    EXPECT_EQ(recordsOf(saved, "device")[0]["money"], 1000);
    EXPECT_EQ(m.moneyCounter, 300);
}

TEST(SaveFile, TheProfileAnswerSwitchesToANewIdOnly) {
    Root r;
    Main& m = r.start();
    r.frame();  // the device id arrives
    ASSERT_FALSE(m.deviceID.empty());
    m.deviceData->showInfo({{"id", "device"}, {"name", "Same"}});
    EXPECT_EQ(m.socialName, "") << "an unchanged id changes nothing";
    // With the same id the call returns without saving, so there is still no file.
    EXPECT_FALSE(files(r).files.count(kFile));

    auto connects = [] {
        const auto& lines = Log::captured();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("CONNECT: ") != std::string::npos; });
    };
    // Start-up may already have logged connections, so the increase is checked and not the total.
    auto connectsBefore = connects();
    m.deviceData->showInfo({{"id", "fb5"}, {"name", "Kim"}});
    EXPECT_EQ(m.socialID, "fb5");
    EXPECT_EQ(m.socialName, "Kim");
    EXPECT_EQ(connects(), connectsBefore + 1) << "the connection is made anew for the new id";
    EXPECT_EQ(recordsOf(savedFile(r), "fb5")[0]["socialName"], "Kim");
    for (const std::string& line : Log::captured())
        EXPECT_EQ(line.find(m.deviceID), std::string::npos) << "the device id is never logged whole: " << line;
    // An answer without an id, or one that is not an object, must leave the identity as it is.
    m.deviceData->showInfo({{"name", "no id"}});
    m.deviceData->showInfo(json::array());
    EXPECT_EQ(m.socialID, "fb5");
}
