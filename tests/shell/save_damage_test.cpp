// The save file against damage, limits and bad text: nothing crashes and nothing good is lost.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "SaveFixture.h"
#include "ShellFixture.h"
#include "state/DeviceData.h"
#include "state/SaveRecord.h"

using namespace kolvaro;
using namespace kolvaro::test::save;
using kolvaro::test::Root;
using nlohmann::json;

// Damaged files: nothing crashes, the root keeps its values, the file is kept
// aside untouched and the next save writes a readable file with the root's state.
TEST(SaveFile, DamagedFilesAreKeptAsideAndNothingGoodIsLost) {
    // The record of a second identity, which stands beside the one that gets damaged. Where it
    // must survive, it is compared as a whole, so the loss of a single key would show too.
    json good = recordOf("fb2", {{"money", 777}});
    std::string text = json({{"socialId", "device"}, {"usersArray", {recordOf("device", {{"money", 40}}), good}}}).dump();
    std::string wellFormed = *DeviceData::encodeFile(text);
    // Puts the bad keys into the device record alone, so the file and its record list stay
    // readable. That separates damage to one record from damage to the whole file.
    auto withRecord = [&](const json& keys) {
        return fileOf({{"socialId", "device"}, {"usersArray", {recordOf("device", keys), good}}});
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool othersKept;  // the other identity's record is still read from the file
    };
    // The first six cases break the file, its JSON or its record list, so no record can be taken
    // from it. The other seven give one key of the device record a wrong type and leave fb2
    // readable. The one-byte case is built with a count because the literal "\0" would turn into
    // an empty string.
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
        // The bytes must be in place before start(), which is what loads the save.
        files(r).files[kFile] = c.bytes;
        Main& m = r.start();
        // logIndex gives -1 when no captured line matches, so 0 or more means the damage was
        // reported.
        EXPECT_GE(Root::logIndex("ERROR: "), 0);
        // 250 is what a root holds when no record has been applied. The well-formed text that the
        // first cases are cut from says 40, so 40 here would mean that a broken file was used
        // after all.
        EXPECT_EQ(m.wallet.moneyCounter, 250) << "a damaged record reaches the root not even in part";
        EXPECT_EQ(m.progress.starsArray[1], 2);
        EXPECT_EQ(files(r).files.at(std::string(kFile) + ".damaged-1"), c.bytes);

        // A value unlike both the starting 250 and the file's own, so the check below can tell
        // that the new save wrote the root's current state.
        m.wallet.moneyCounter = 260;
        m.services.deviceData->save();
        json saved = savedFile(r);
        // An assertion, not an expectation, because the next line indexes element 0. Exactly one
        // record also shows that the damaged one was replaced and not joined by a second.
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
    // The second record's money, 80, is valid by itself; just its heart is text. Reading 70
    // therefore proves that a record with one bad key is dropped as a whole, with none of its good
    // keys laid over the earlier record.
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
    // The size of the text before the long name goes in. Plain letters need no escaping in JSON,
    // so n letters add n bytes: with a base of 1,535 the name below would get 64,000 letters and
    // the text would reach 65,535.
    size_t base = savedFile(r).dump().size();

    // Exactly 65,535 bytes of text are written and read back whole.
    m.identity.socialName = std::string(DeviceData::kMaxText - base, 'n');
    m.services.deviceData->save();
    std::string bytes = files(r).files.at(kFile);
    // The file is the text behind a length field of two bytes, so the largest one has 65,537
    // bytes. Both length bytes are 0xff because 0xffff is 65,535, the highest count that two bytes
    // can hold.
    EXPECT_EQ(bytes.size(), DeviceData::kMaxText + 2);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xff);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xff);
    Root again;
    files(again).files[kFile] = bytes;
    EXPECT_EQ(again.start().identity.socialName, m.identity.socialName);

    // One byte more is refused and the last save stays.
    m.identity.socialName += "n";
    m.services.deviceData->save();
    // The comparison covers the whole file, so a text cut down to fit or a length that wrapped
    // round to 0 would fail here.
    EXPECT_EQ(files(r).files.at(kFile), bytes);
    EXPECT_GE(Root::logIndex("SAVE REFUSED"), 0);
}

TEST(SaveFile, AFailedWriteKeepsTheLastSave) {
    Root r;
    Main& m = r.start();
    // A first good save is needed, or there would be nothing for the failed write to spoil.
    m.services.deviceData->save();
    std::string bytes = files(r).files.at(kFile);
    files(r).failWrites = true;
    // The state has to differ from the saved one. Otherwise a write that did go through would
    // leave the same bytes and the test would pass for the wrong reason.
    m.wallet.moneyCounter = 999;
    m.services.deviceData->save();
    EXPECT_EQ(files(r).files.at(kFile), bytes);
    EXPECT_GE(Root::logIndex("SAVE FAILED"), 0);
}

namespace {
// Every number anywhere in the value that is whole is stored as an integer.
void expectWholeNumbersAsIntegers(const json& value, const std::string& where) {
    // The parser stores a number as floating point when its text has a fraction or an exponent. So
    // 300.0 arrives here, equals its truncated value and fails, while 1000.5 differs from 1000 and
    // passes. Numbers written as integers skip this check.
    if (value.is_number_float()) {
        double v = value.get<double>();
        EXPECT_NE(v, std::trunc(v)) << where << " holds a whole number with a fraction";
    }
    // The path grows on the way down, so a failure names its place, such as
    // file.usersArray[0].money.
    if (value.is_object())
        for (const auto& [key, element] : value.items()) expectWholeNumbersAsIntegers(element, where + "." + key);
    if (value.is_array())
        for (size_t i = 0; i < value.size(); ++i) expectWholeNumbersAsIntegers(value[i], where + "[" + std::to_string(i) + "]");
}
}  // namespace

TEST(SaveFile, WholeNumbersAreWrittenAsIntegersAndBothFormsAreRead) {
    Root r;
    // The text is written out by hand so that the .0 endings are certain to be in the file. One of
    // the survival values, 0.5, has a real fraction.
    files(r).files[kFile] =
        *DeviceData::encodeFile(R"({"socialId":"device","usersArray":[{"socialId":"device","money":300.0,"heart":3.0,)"
                                R"("heartTime":1700001200.0,"rateTime":1700000000.0,"survival":[12.0,0.5]}]})");
    Main& m = r.start();
    EXPECT_EQ(m.wallet.moneyCounter, 300);
    EXPECT_EQ(m.lives.heart, 3);
    EXPECT_EQ(m.ratePrompt.rateTime, 1700000000);
    // This fills the root with many values, so the search for stray fractions covers more than the
    // few keys in the file above. Money and heartTime are set afterwards because the checks below
    // look for their exact text.
    playALot(m);
    m.wallet.moneyCounter = 250;
    m.lives.heartTime = 1700001200;
    m.services.deviceData->save();
    // Skips the two length bytes, which are not part of the JSON.
    std::string text = files(r).files.at(kFile).substr(2);
    EXPECT_NE(text.find("\"money\":250,"), std::string::npos);
    EXPECT_NE(text.find("\"heartTime\":1700001200,"), std::string::npos);
    // This search sees a fraction only before a comma. The walk over the parsed file also finds
    // one at the end of a list or object, as in 12.0].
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
    // The letter takes two bytes in UTF-8, so twenty of them take 40. The limit counts bytes, and
    // a trim that counted characters would let too much through.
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
        // The suffix runs from 1000 to 1999, so the names have equal length and show their age.
        // With quotes and comma, a 70-letter name costs 73 bytes, and 1,000 of them 73,000, more
        // than the 65,535 the length field can count.
        for (int i = 0; i < 1000; ++i) m.social.invitedFriendsArray.push_back(c.name + std::to_string(1000 + i));
        for (size_t i = 0; i < c.requestIds; ++i)
            m.social.grantedRequestIds.push_back(std::to_string(100000000000000 + i) + "_" + std::string(44, '7'));
        // Taken before the save, because the save also shortens the lists in the root itself.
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
        // The names that stay must be an unbroken run up to 1999. If 800 stayed, the first would
        // have to end in 1200, since 2000 - 800 = 1200.
        EXPECT_EQ(names.front(), c.name + std::to_string(2000 - names.size())) << "the oldest go";
        EXPECT_EQ(m.social.invitedFriendsArray, names.get<std::vector<std::string>>())
            << "the root keeps what was saved";
        EXPECT_EQ(m.social.grantedRequestIds, saved["grantedRequests"].get<std::vector<std::string>>());

        // Nothing but the two lists gave way.
        for (const auto& [key, value] : before.items())
            if (key != "invitedFriendsArray" && key != "grantedRequests") {
                EXPECT_EQ(saved[key], value) << key;
            }

        // The list was just cut to fit, so another name puts it near the limit again. The capture
        // is restarted so that the SAVED line found belongs to this second save.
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
    // 0xFF and 0xFE occur nowhere in valid UTF-8, and 0xC3 opens a two-byte character that never
    // ends. By default the JSON library throws when it writes such text, which would lose the
    // save.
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
    // One replacement character, EF BF BD, stands for one bad byte here, so the two bad bytes
    // after Bo become two of them.
    EXPECT_EQ(b->social.invitedFriendsArray, (std::vector<std::string>{"Bo\xEF\xBF\xBD\xEF\xBF\xBD", "Cy"}));
    EXPECT_EQ(b->social.grantedRequestIds, (std::vector<std::string>{"12\xEF\xBF\xBD"}));
    EXPECT_EQ(Root::logIndex("ERROR: "), -1);
    EXPECT_NO_THROW(b->services.deviceData->load(false));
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
            // The file stays in the storage while reading it reports an error. That makes it
            // differ from a missing file, which may be treated as a first start.
            files(r).readErrors[kFile] = "cannot open quirvaneTest.dat: Permission denied";
        }
        Main& m = r.start();
        EXPECT_EQ(Root::logIndex("FIRST LOAD") >= 0, !c.exists);
        EXPECT_EQ(m.wallet.moneyCounter, 250) << "play goes on with a fresh record";
        m.wallet.moneyCounter = 260;
        // The run now goes through three paths that normally write: going to the background, a
        // load under a new identity, and the exit. None may touch the unread file.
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
        // Both searches must find the same line, so the message was logged as an error and not in
        // some other form.
        EXPECT_EQ(Root::logIndex("ERROR: \"cannot open quirvaneTest.dat: Permission denied"), Root::logIndex("Permission denied"));

        // The next start reads it again.
        Root next;
        // This storage has no read error set, so the same bytes load: money is 640 and the run
        // count goes from 2 to 3.
        files(next).files[kFile] = files(r).files.at(kFile);
        Main& n = next.start();
        EXPECT_EQ(n.wallet.moneyCounter, 640);
        EXPECT_EQ(n.progress.gamePlay, 3);
    }
}
