// The save file: what it keeps, under which identity, and what a start reads back.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "SaveFixture.h"
#include "ShellFixture.h"
#include "net/ServerConnect.h"
#include "protocol/FrameReader.h"
#include "protocol/kolvaro.pb.h"
#include "state/Base64.h"
#include "state/DeviceData.h"
#include "state/SaveRecord.h"

using namespace kolvaro;
using namespace kolvaro::test::save;
using kolvaro::test::Root;
using nlohmann::json;


TEST(SaveFile, FirstStartKeepsTheFirstStartValuesAndTheFirstSaveWritesThem) {
    Root r;
    Main& m = r.start();
    EXPECT_TRUE(Root::logIndex("FIRST LOAD") >= 0);
    EXPECT_FALSE(files(r).files.count(kFile)) << "a first start writes nothing";
    EXPECT_EQ(m.wallet.moneyCounter, 250);
    ASSERT_EQ(m.identity.usersArray.size(), 1u);
    // The root and its record list start with different amounts: 250 in the wallet, 1000 in the
    // fresh record. The save below must therefore take its values from the root.
    json fresh = json::parse(m.identity.usersArray[0]);
    EXPECT_EQ(fresh["socialId"], "device");
    EXPECT_EQ(fresh["money"], 1000);
    EXPECT_EQ(fresh["array"][1], 2) << "a fresh record opens level 1";
    EXPECT_EQ(fresh["array"][2], 1);

    // Going to the background saves, so no direct call to save() is needed.
    r.platform->app.dispatch(AppEvent::Background);
    json file = savedFile(r);
    EXPECT_EQ(file["socialId"], "device");
    ASSERT_EQ(file["usersArray"].size(), 1u);
    const json& rec = file["usersArray"][0];
    EXPECT_EQ(rec["money"], 250) << "the root's values, not the fresh record's";
    EXPECT_EQ(rec["array"][1], 2);
    // A record names its owner twice, as socialId and as socialID. The first is what records are
    // found by; this one is a copy.
    EXPECT_EQ(rec["socialID"], "device");
    // Months count from 0, so month 2 is March and the date is 6 March 1986.
    EXPECT_EQ(rec["date"], (json{{"fullYear", 1986}, {"month", 2}, {"date", 6}, {"invite", true}}));
    EXPECT_TRUE(Root::logIndex("SAVED: ") >= 0);
}

TEST(SaveFile, EveryKeySurvivesAQuitAndAStart) {
    Root first;
    Main& a = first.start();
    playALot(a);
    // The exit event writes the save; the bytes then go to a second root, which shares nothing
    // else with the first.
    first.platform->app.dispatch(AppEvent::Exit);
    std::string bytes = files(first).files.at(kFile);

    Root second;
    files(second).files[kFile] = bytes;
    Main& b = second.start();
    // Start-up counts the run and repairs nothing here; the rest comes back as saved.
    EXPECT_EQ(b.progress.gamePlay, a.progress.gamePlay + 1);
    // Start-up has raised the run count by one, already checked above. It is set back so that the
    // two states can be compared as a whole, and a key that is saved but not read back would show.
    b.progress.gamePlay = a.progress.gamePlay;
    EXPECT_EQ(progressOf(b), progressOf(a));
    EXPECT_EQ(b.wallet.moneyCounter, 4321);
    // A name outside ASCII must come back with the same bytes.
    EXPECT_EQ(b.social.invitedFriendsArray[2], "Зоя");
}

TEST(SaveFile, OneRecordPerIdentityAndTheIdentityOfTheLastSave) {
    Root r;
    // The socialId at the top names the identity that is loaded. It points to the second record
    // here, so a loader that simply took the first would end up with 11 instead of 22.
    json file = {{"socialId", "fb1"},
                 {"usersArray", {recordOf("device", {{"money", 11}}), recordOf("fb1", {{"money", 22}}),
                                 recordOf("fb2", {{"money", 33}})}}};
    files(r).files[kFile] = fileOf(file);
    Main& m = r.start();
    EXPECT_EQ(m.identity.socialID, "fb1");
    EXPECT_EQ(m.wallet.moneyCounter, 22);

    m.wallet.moneyCounter = 23;
    // The save replaces the record of the current identity inside the existing list, so the
    // records of device and fb2 have to be carried over.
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
    // The root now differs from the file, which tells the two possible sources apart: 650 is the
    // running state, 500 the old record.
    m.wallet.moneyCounter = 650;  // played since the last save

    // The caller sets the new identity first and then calls load, which finds no record for fb7
    // and hands it the device's play.
    m.identity.socialID = "fb7";
    m.services.deviceData->load(false);
    EXPECT_EQ(m.wallet.moneyCounter, 650) << "the takeover keeps what was played";
    json saved = savedFile(r);
    EXPECT_EQ(saved["socialId"], "fb7");
    ASSERT_EQ(recordsOf(saved, "fb7").size(), 1u);
    EXPECT_EQ(recordsOf(saved, "fb7")[0]["money"], 650);
    EXPECT_EQ(recordsOf(saved, "fb7")[0]["socialID"], "fb7");
    // The play has moved to fb7, so the device record must not keep a copy of it. Otherwise the
    // same 650 could be used under both identities.
    json device = recordsOf(saved, "device");
    ASSERT_EQ(device.size(), 1u);
    EXPECT_EQ(device[0]["money"], 1000) << "a fresh device record replaces the one taken over";
    EXPECT_EQ(device[0]["array"][1], 2);

    // Under an id that has a record, a login brings that record back.
    m.wallet.moneyCounter = 1;
    // fb7 has 1 in the wallet and has not been saved since. The load must write that under fb7
    // before it brings in the device record, or the switch would lose it.
    m.identity.socialID = "device";
    m.services.deviceData->load(false);
    EXPECT_EQ(m.wallet.moneyCounter, 1000);
    EXPECT_EQ(recordsOf(savedFile(r), "fb7")[0]["money"], 1) << "what fb7 played before the switch is kept";
}

TEST(SaveFile, LoadingAgainUnderTheSameIdentityLosesNothingBought) {
    Root r;
    files(r).files[kFile] = fileOf({{"socialId", "fb1"}, {"usersArray", {recordOf("fb1", {{"money", 100}})}}});
    Main& m = r.start();
    // The file still says 100. A load that only read the record back would undo the purchase, so
    // the running state has to be kept and written out.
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
    // More elements than the table has slots: 200 against 96. The surplus must be ignored and not
    // written past the end of the array.
    std::vector<double> longTable(200, 4);
    const Case cases[] = {
        {"codes held to 1..5",
         {{"array", {0, 9, 3.7, -2, nullptr}}},
         [](const Main& m) {
             // 0 and -2 are raised to 1, 9 is lowered to 5, and 3.7 is cut to 3, not rounded to 4.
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
             // No lives left is a valid state, but a ceiling of 0 is not, so -3 becomes 0 and a
             // heartMax of 0 becomes 1.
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
             // Levels run from 1 to 48: -5 becomes 1, 1e9 becomes 48, and 7.5 is cut to 7. The raw
             // number must not turn up in the log either.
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
             // A double as large as 1e300 has no 64-bit integer value, and converting it would be
             // undefined in C++, so it must be limited first. The upper bound written here rounds
             // to 2^63 as a double, which is why equality is allowed.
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
             // The year is fine and stays. Month -40 becomes 0, January, and day 0 becomes 1.
             EXPECT_EQ(m.identity.date.fullYear, 2023);
             EXPECT_EQ(m.identity.date.month, 0);
             EXPECT_EQ(m.identity.date.date, 1);
             // The year and month are settled before the day: 1e9 becomes 9999, month 1 is
             // February, and 9999 is not divisible by 4, so day 31 becomes 28.
             EXPECT_EQ(m.social.presentDate.fullYear, 9999);
             EXPECT_EQ(m.social.presentDate.month, 1);
             EXPECT_EQ(m.social.presentDate.date, 28) << "February of a year that is no leap year";
         }},
        {"booster kinds held to their tier",
         {{"boosterSlots", {{"12", {4, 99, -1}}, {"0", {1, 1, 1}}, {"49", {1, 1, 1}}, {"x", {1, 1, 1}}}}},
         [](const Main& m) {
             // In slot 12 the 4 is accepted, while 99 and -1 become 0, which means no booster.
             // Keys 0 and 49 lie outside levels 1 to 48 and x is no number, so their entries are
             // passed over.
             EXPECT_EQ(m.progress.boostersArray[12], (std::array<int, 3>{4, 0, 0}));
             EXPECT_EQ(m.progress.boostersArray[0], (std::array<int, 3>{0, 0, 0}));
             EXPECT_EQ(m.progress.boostersArray[49], (std::array<int, 3>{0, 0, 0}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Root r;
        // Money, heart and array are removed from the base record so that a case without them
        // shows the root's own values. update() replaces a top-level key whole, so a date given
        // with one field really has just that field.
        json rec = recordOf("device");
        rec.erase("money");
        rec.erase("heart");
        rec.erase("array");
        rec.update(c.keys);
        files(r).files[kFile] = fileOf({{"socialId", "device"}, {"usersArray", {rec}}});
        // make() builds the game without starting it. The live device id has to be there before
        // start() reads the record, or the case about the saved id would prove nothing.
        Main& m = r.make();
        m.identity.deviceID = "live-device";
        m.start();
        c.check(m);
        // Values out of range are corrected without an error. An error line would mean that the
        // record had been rejected as damaged, and then the root's defaults could satisfy some of
        // the checks by chance.
        EXPECT_EQ(Root::logIndex("ERROR: "), -1);
    }
}

namespace {
// Puts frames back to back in the given order with nothing between them, the form in which the
// connection holds its queue.
std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
std::vector<uint8_t> encoded(protocol::Transport::Command command, const std::function<void(protocol::Data&)>& fill) {
    protocol::Transport t;
    t.set_command(command);
    // mutable_data() creates the data part even when the callback fills in nothing, as for the
    // login frame below.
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
// A login is no report, so it marks the place where reading a saved queue has to stop.
const std::vector<uint8_t> kLogin = encoded(protocol::Transport::C_LOGIN_USER, [](protocol::Data&) {});
}  // namespace

TEST(OfflineQueue, TheSavedQueueReturnsToTheConnectionAndIsSavedAgain) {
    Root r;
    // The last result is a valid report but stands behind the login. It is dropped as well,
    // because reading does not resume after a foreign frame.
    std::vector<uint8_t> saved = join({kResult, kPayment, kLogin, kResult});
    files(r).files[kFile] =
        fileOf({{"socialId", "device"}, {"usersArray", {recordOf("device", {{"collectBytes", base64Encode(saved)}})}}});
    Main& m = r.start();
    ASSERT_TRUE(m.services.serverConnect);
    // The queue ends at the first frame that is no report.
    EXPECT_EQ(m.services.serverConnect->collectBytes, join({kResult, kPayment}));

    // A report added during this run goes to the end, behind the restored ones. The save must read
    // the live queue, so the login and the frame behind it are gone from the file for good.
    m.services.serverConnect->collectBytes.insert(m.services.serverConnect->collectBytes.end(), kResult.begin(), kResult.end());
    m.services.deviceData->save();
    EXPECT_EQ(recordsOf(savedFile(r), "device")[0]["collectBytes"],
              base64Encode(join({kResult, kPayment, kResult})));
}

TEST(SaveFile, AFirstRunLoginGivesThePlaySoFarToTheFacebookId) {
    Root r;
    Main& m = r.start();
    m.wallet.moneyCounter = 300;
    // No file has been written yet, so the device record exists only in memory. The takeover must
    // work from there and leave two records behind: fb1 with the 300 played and device with a
    // fresh 1000.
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
    // The id must have arrived before the log is searched for it below. An empty search text is
    // found in any line, so that check would fail without cause.
    r.frame();  // the device id arrives
    ASSERT_FALSE(m.identity.deviceID.empty());
    // Nothing is taken from an answer with the current id, not even the new name, and no save is
    // written.
    m.services.deviceData->showInfo({{"id", "device"}, {"name", "Same"}});
    EXPECT_EQ(m.identity.socialName, "") << "an unchanged id changes nothing";
    EXPECT_FALSE(files(r).files.count(kFile));

    // Counts the connection lines so far. Start-up may have logged some already, so the test
    // compares the count before and after the switch.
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
    // The name must be set before the load under the new id saves, or the record of fb5 would be
    // written without it.
    EXPECT_EQ(recordsOf(savedFile(r), "fb5")[0]["socialName"], "Kim");
    for (const std::string& line : Log::captured())
        EXPECT_EQ(line.find(m.identity.deviceID), std::string::npos) << "the device id is never logged whole: " << line;
    // An answer without an id and one that is not even an object must both leave the identity
    // alone.
    m.services.deviceData->showInfo({{"name", "no id"}});
    m.services.deviceData->showInfo(json::array());
    EXPECT_EQ(m.identity.socialID, "fb5");
}

TEST(SaveFile, AnIdentityWithNoRecordGetsOneEvenWithoutADeviceRecordToTakeOver) {
    Root r;
    // The file names fb1 as the current identity but holds just a record for fb2. There is neither
    // a record to load nor a device record to take over.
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
    // The list grows from one record to three: fb2 from the file, then fb1 and device.
    ASSERT_EQ(recordsOf(saved, "device").size(), 1u);
    EXPECT_EQ(recordsOf(saved, "device")[0]["money"], 1000) << "and a fresh device record is appended";
    EXPECT_EQ(recordsOf(saved, "fb2")[0]["money"], 33);

    Root again;
    files(again).files[kFile] = files(r).files.at(kFile);
    // The record of fb1 is now found under its own identity, so the next start reads 321 and does
    // not fall back to 250.
    EXPECT_EQ(again.start().wallet.moneyCounter, 321);
}

TEST(SaveFile, BoostersWaitingForALevelSurviveAQuit) {
    Root r;
    Main& m = r.start();
    // Two levels get waiting boosters, the second being level 48, the last one, so an error at the
    // upper end would show.
    m.progress.boostersArray[12] = {4, 0, 15};
    m.progress.boostersArray[48] = {0, 19, 0};
    r.platform->app.dispatch(AppEvent::Exit);
    // The comparison is exact: levels with nothing waiting must not appear in the saved object.
    // The keys are text because JSON objects allow no other kind.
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
    // A missing key is not damage. The record must load without an error, and the slots keep their
    // zeros.
    EXPECT_EQ(Root::logIndex("ERROR: "), -1);
    for (const auto& slots : c.progress.boostersArray) EXPECT_EQ(slots, (std::array<int, 3>{0, 0, 0}));
}
