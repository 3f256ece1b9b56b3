// The social rules that do not need a window: gift days, names, groups, grants, places.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "social/GiftRules.h"
#include "state/Identity.h"
#include "state/Lives.h"
#include "state/Progress.h"
#include "state/RatePrompt.h"
#include "state/SaveRecord.h"
#include "state/SavedState.h"
#include "state/SocialLists.h"
#include "state/SocialRecords.h"
#include "state/SoundSwitches.h"
#include "state/Wallet.h"

namespace kolvaro::test {
namespace {

// Months count from 0, so {2026, 11, 31} is 31 December. The cases are picked so that comparing
// one field alone gives the wrong answer: 31 January to 1 February has a lower day, and December
// 2025 to January 2026 a lower month, yet both are due.
TEST(GiftDay, DueOnlyOnALaterCalendarDayAcrossMonthsAndYears) {
    struct Case {
        SavedDate last;
        LocalDate today;
        bool due;
    };
    const Case cases[] = {
        {{2026, 11, 31}, {2027, 0, 1}, true},   // New Year's Day after New Year's Eve
        {{2026, 11, 31}, {2026, 11, 31}, false},
        {{2027, 0, 1}, {2026, 11, 31}, false},  // a clock set back
        {{2026, 0, 31}, {2026, 1, 1}, true},    // an earlier month with a higher day
        {{2026, 5, 10}, {2026, 5, 9}, false},
        {{2026, 5, 9}, {2026, 5, 10}, true},
        {{2025, 11, 31}, {2026, 0, 1}, true},   // an earlier year with a higher month
    };
    for (const auto& c : cases) {
        // The month is printed as stored, so December shows as 11.
        SCOPED_TRACE(std::to_string(c.last.fullYear) + "-" + std::to_string(c.last.month) + "-" +
                     std::to_string(c.last.date));
        EXPECT_EQ(giftDayDue(c.last, c.today), c.due);
    }
}

// The limit counts shown characters, not bytes: "Åsa Öber" is 8 characters but 10 bytes in UTF-8.
// The dots come on top of the limit and appear when something was cut, so a name of exactly 8
// stays whole and one of 9 becomes 8 plus dots.
TEST(Names, CutToWholeCharactersWithDots) {
    // "\tAnna\r\nbella" loses three control characters and still has nine letters, so it is cut.
    // The literal "Anna\x01" "bell" is split because a \x escape takes in all hex digits that
    // follow it, and b and e would become part of the escape.
    const std::tuple<std::string, size_t, std::string> cases[] = {
        {"Annabell", 8, "Annabell"},       {"Annabella", 8, "Annabell..."},
        {"", 8, ""},                       {"Åsa Öberg-Lindqvist", 8, "Åsa Öber..."},
        {"123456789012345", 15, "123456789012345"}, {"1234567890123456", 15, "123456789012345..."},
        // Control characters and direction marks are not shown, so they do not count.
        {"Anna\x01" "bell", 8, "Annabell"},  {"\tAnna\r\nbella", 8, "Annabell..."},
        {"\xE2\x80\x8F\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\xC2\x85", 8, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
    };
    for (const auto& [name, keep, shown] : cases) EXPECT_EQ(cutName(name, keep), shown) << name;
}

TEST(FriendResults, ScoreReadOnlyWhereBothListsHaveAnEntry) {
    // Levels and scores are matched by position. Level 5 stands at positions 1 and 3, and position
    // 1 gives 500; level 7 stands at position 2, past the end of the two scores.
    FriendStats f{"1", {3, 5, 7, 5}, {300, 500}};
    int score = -1;
    EXPECT_TRUE(f.scoreOn(5, score));
    EXPECT_EQ(score, 500);  // the first listing of the level
    EXPECT_FALSE(f.scoreOn(7, score)) << "level 7 has no score beside it";
    EXPECT_FALSE(f.scoreOn(9, score));
    // The answer is not the highest level listed, which is 7.
    EXPECT_EQ(f.lastLevel(), 5);
}

// Rows are written as id, sender, kind, but SocialRequest takes id, kind, sender, so the last two
// change places here. The sender gets an id and no name.
std::vector<SocialRequest> requests(std::initializer_list<std::tuple<const char*, const char*, const char*>> list) {
    std::vector<SocialRequest> out;
    for (auto [id, from, data] : list) out.push_back({id, data, from});
    return out;
}

TEST(ReceivedGifts, GroupedBySenderAndKindInOrderOfFirstRequest) {
    struct Case {
        const char* name;
        std::vector<SocialRequest> in;
        std::vector<std::tuple<std::string, std::string, int>> groups;
    };
    // A group is one sender with one kind, placed where its first request came: r1 and r3 make
    // {"11", "heart", 2} ahead of r2's group, while r4 opens a third. Invitations neither form a
    // group nor hold a place. In the last case r1 to r4 each break one rule, so r5 alone is left.
    const Case cases[] = {
        {"two senders",
         requests({{"r1", "11", "heart"}, {"r2", "22", "heart"}, {"r3", "11", "heart"}, {"r4", "11", "carStop"}}),
         {{"11", "heart", 2}, {"22", "heart", 1}, {"11", "carStop", 1}}},
        {"an invitation first", requests({{"r1", "11", "invitation"}, {"r2", "11", "heart"}, {"r3", "22", "carStop"}}),
         {{"11", "heart", 1}, {"22", "carStop", 1}}},
        {"only invitations", requests({{"r1", "11", "invitation"}}), {}},
        {"no sender, no kind, no id, unknown kind",
         requests({{"r1", "", "heart"}, {"r2", "11", ""}, {"", "11", "heart"}, {"r4", "11", "rocket"},
                   {"r5", "11", "slowMotion"}}),
         {{"11", "slowMotion", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto groups = groupGifts(c.in);
        // Must stop the test on a mismatch, because the loop below indexes the expected groups by
        // the size of the actual ones.
        ASSERT_EQ(groups.size(), c.groups.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].fromId, std::get<0>(c.groups[i]));
            EXPECT_EQ(groups[i].data, std::get<1>(c.groups[i]));
            EXPECT_EQ(groups[i].number, std::get<2>(c.groups[i]));
        }
    }
}

// What received gifts grant into, granted on the day of the test platform's clock.
struct Granted {
    // The day test casts this platform's clock to ManualClock, so forTests has to supply one.
    std::unique_ptr<Platform> platform = Platform::forTests();
    Wallet wallet;
    Lives lives;
    SocialLists social;
    // The day is read at each call, so moving the clock between calls changes the day of the
    // grant. Wallet, lives and lists carry over from one call to the next.
    GiftCount grant(const std::vector<SocialRequest>& requests) {
        return grantGifts(wallet, lives, social, platform->clock->localDate(), requests);
    }
};

TEST(ReceivedGifts, EachRequestGrantsOnceEvenWhenCollectedAgain) {
    Granted state;
    state.lives.heart = 5;
    state.wallet.evacuatorStuff = state.wallet.timeBonusStuff = state.wallet.scoreFactorStuff = 5;
    auto gifts = requests({{"r1", "11", "heart"}, {"r2", "22", "heart"}, {"r3", "33", "heart"}, {"r4", "11", "present"},
                           {"r5", "11", "evacuator"}, {"r6", "11", "carStop"}, {"r7", "11", "slowMotion"},
                           {"r8", "11", "invitation"}});
    // Eight requests go in and seven count, as the invitation grants nothing. Sender 11 gives five
    // different kinds on one day and all pass, since the daily limit is per kind.
    EXPECT_EQ(state.grant(gifts).granted, 7);
    EXPECT_EQ(state.lives.heart, 8) << "lives above the maximum";
    // The four gifts besides hearts add four supplies: two land here and one in each of the next
    // two.
    EXPECT_EQ(state.wallet.evacuatorStuff, 7);
    EXPECT_EQ(state.wallet.timeBonusStuff, 6);
    EXPECT_EQ(state.wallet.scoreFactorStuff, 6);
    // The same requests again (not yet deleted on the network, or listed twice) give nothing.
    EXPECT_EQ(state.grant(gifts).granted, 0);
    EXPECT_EQ(state.lives.heart, 8);

    // The record of granted ids keeps only the newest.
    std::vector<SocialRequest> many;
    // Each request has its own sender, because the limit of one kind per sender a day would
    // otherwise refuse nearly all of them. Numbering from 1000 keeps clear of senders 11, 22 and
    // 33, who have already given hearts today.
    for (size_t i = 0; i < kMaxGrantedIds + 10; ++i)
        many.push_back({"m" + std::to_string(i), "heart", {std::to_string(1000 + i), ""}});
    state.grant(many);
    EXPECT_EQ(state.social.grantedRequestIds.size(), kMaxGrantedIds);
    EXPECT_EQ(state.social.grantedRequestIds.back(), "m" + std::to_string(kMaxGrantedIds + 9));
}

// A flood of gifts from one friend grants one of each kind a day; the next day grants again.
TEST(ReceivedGifts, OneGiftPerSenderAndKindADay) {
    Granted state;
    state.lives.heart = 5;
    state.wallet.evacuatorStuff = 5;
    std::vector<SocialRequest> flood;
    // Even numbers are evacuators and odd ones hearts, all from sender 11, so two of the 1249 are
    // granted. With g1 from sender 22 that makes 3 granted, 1250 - 3 = 1247 skipped, and 5 + 2 = 7
    // hearts.
    for (int i = 0; i < 1249; ++i) flood.push_back({"f" + std::to_string(i), i % 2 ? "heart" : "evacuator", {"11", ""}});
    flood.push_back({"g1", "heart", {"22", ""}});
    struct Step {
        const char* when;
        std::vector<SocialRequest> requests;
        int granted, skipped, heart;
    };
    const Step steps[] = {
        {"a flood", flood, 3, 1247, 7},
        {"the same day, new gifts", {{"h1", "heart", {"11", ""}}, {"h2", "carStop", {"11", ""}}}, 1, 1, 7},
    };
    // The steps share one state and must run in this order: h1 is skipped because sender 11's
    // heart was granted in the flood, while h2 is a kind not yet given today.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.when);
        GiftCount count = state.grant(s.requests);
        EXPECT_EQ(count.granted, s.granted);
        EXPECT_EQ(count.skipped, s.skipped);
        EXPECT_EQ(state.lives.heart, s.heart);
    }
    EXPECT_EQ(state.wallet.evacuatorStuff, 6);
    // The clock moves in milliseconds; a full day reaches the next date whatever the starting
    // hour.
    static_cast<ManualClock&>(*state.platform->clock).advance(24 * 3600 * 1000.0);
    EXPECT_EQ(state.grant({{"n1", "heart", {"11", ""}}}).granted, 1) << "the next day";
    EXPECT_EQ(state.lives.heart, 8);
}

TEST(Invitations, NamesAddedOnceAndBounded) {
    std::vector<std::string> invited{"Ann"};
    // Repeats are dropped both against the list and within the batch, and new names go to the end.
    addInvitedNames(invited, {"Bob", "Ann", "Cid", "Bob"});
    EXPECT_EQ(invited, (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    std::vector<std::string> many;
    // With three names already there, this runs eight past the limit; the newest name must be
    // among those kept.
    for (size_t i = 0; i < kMaxInvitedNames + 5; ++i) many.push_back("n" + std::to_string(i));
    addInvitedNames(invited, many);
    EXPECT_EQ(invited.size(), kMaxInvitedNames);
    EXPECT_EQ(invited.back(), many.back());

    std::vector<SocialUser> invitable{{"1", "Ann"}, {"2", "Bob"}, {"3", "Ann"}, {"4", "Dan"}};
    // Matching is by name, not id, so both people called Ann drop out. Xia matches nobody and has
    // no effect.
    auto left = uninvited(invitable, {"Ann", "Xia"});
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].name, "Bob");
    EXPECT_EQ(left[1].name, "Dan");
}

// Names come from the network: whatever they hold, the save keeps them and reads them back.
TEST(Invitations, InvitedNamesAndGrantedGiftsSurviveTheSave) {
    // SavedProgress::of takes pointers to all seven parts. Those not filled below keep their
    // defaults.
    struct {
        Progress progress;
        Lives lives;
        Wallet wallet;
        RatePrompt ratePrompt;
        Identity identity;
        SocialLists social;
        SoundSwitches sound;
    } state;
    state.social.invitedFriendsArray = {"Ann \"the\" Bold", "back\\slash", "new\nline",
                                       "\x01ctl",          "Zoë 🚗",       "},{\"x\":1"};
    state.social.grantedRequestIds = {"123_456", "789"};
    nlohmann::json record;
    SavedProgress::of({&state.progress, &state.lives, &state.wallet, &state.ratePrompt, &state.identity, &state.social,
                       &state.sound})
        .writeTo(record);
    // Going through text, instead of handing the json object straight back, is what puts the
    // escaping of quotes, line breaks and control characters to the test.
    auto text = record.dump();
    SavedProgress back;
    // A false result from read is the success case.
    ASSERT_FALSE(back.read(nlohmann::json::parse(text)));
    EXPECT_EQ(back.invitedFriendsArray, state.social.invitedFriendsArray);
    EXPECT_EQ(back.grantedRequestIds, state.social.grantedRequestIds);
}

TEST(TilePlaces, RowsOfEachWindow) {
    // Gift-sending: up to six in one row; from ten on the first row holds n / 2 + 1.
    struct Case {
        size_t count;
        std::vector<std::pair<double, double>> places;
    };
    // With 7 tiles the first row takes six and the last stands at x 270, not at 0. With 10 the
    // first row holds 10 / 2 + 1 = 6 and the other four start again from 0.
    const Case sends[] = {
        {7, {{0, 0}, {135, 0}, {270, 0}, {405, 0}, {540, 0}, {675, 0}, {270, 132}}},
        {10, {{0, 0}, {135, 0}, {270, 0}, {405, 0}, {540, 0}, {675, 0}, {0, 132}, {135, 132}, {270, 132}, {405, 132}}},
    };
    for (const auto& c : sends) {
        SCOPED_TRACE(c.count);
        for (size_t k = 0; k < c.count; ++k) {
            auto p = sendGiftPlace(k, c.count);
            EXPECT_EQ(std::make_pair(p.x, p.y), c.places[k]) << k;
        }
    }
    size_t firstRow = 0;
    // Each comparison adds 1 or 0, so this counts the tiles in the top row: 12 / 2 + 1 = 7.
    for (size_t k = 0; k < 12; ++k) firstRow += sendGiftPlace(k, 12).y == 0;
    EXPECT_EQ(firstRow, 7u);
    EXPECT_EQ(receivedGiftPlace(3).x, 360);
    EXPECT_EQ(receivedGiftPlace(3).y, 132);
    EXPECT_EQ(invitePlace(4).x, 360);
    EXPECT_EQ(invitePlace(4).y, 70);
}

}  // namespace
}  // namespace kolvaro::test
