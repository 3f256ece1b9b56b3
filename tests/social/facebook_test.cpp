// The social-network wrapper against the scripted bridge: what it sends, where each
// answer goes, and what it logs.
#include <gtest/gtest.h>

#include "platform/EventQueue.h"
#include "platform/Log.h"
#include "social/FacebookConnect.h"
#include "support/ScriptedSocialBridge.h"

namespace kolvaro::test {
namespace {

using nlohmann::json;
using Policy = ScriptedSocialBridge::Policy;

// Each test scripts the bridge's answers and policies, calls the wrapper, then drains the shared
// event queue so that the answers reach the callbacks. The bridge records what it was asked, and
// the log is captured for the whole test, so a test can check requests, callbacks and log lines
// together.
struct Wrapper : ::testing::Test {
    EventQueue events;
    // The bridge is built with the queue, so the queue has to be declared before it: members are
    // initialised in declaration order.
    ScriptedSocialBridge bridge{events};
    std::unique_ptr<FacebookConnect> fb;

    // Capture starts before the wrapper is built, so lines logged while it is constructed are
    // caught too. The three settings come back in later checks: the first as fb:app_id in the gift
    // object, the other two as the link and picture of a record post.
    void SetUp() override {
        Log::setEcho(false);
        Log::startCapture();
        fb = std::make_unique<FacebookConnect>(&bridge, FacebookConnect::Settings{"1473285096012345", "https://l", "https://p"});
    }
    void TearDown() override {
        // The wrapper goes before capture stops, so anything logged during its destruction still
        // lands in the captured log.
        fb.reset();
        Log::stopCapture();
        Log::setEcho(true);
    }
    // Several passes, because handling one answer can send a further request whose own answer
    // needs another pass. The paging test asks for eight, since its longest case makes three
    // requests in a row.
    void run(int frames = 4) {
        for (int i = 0; i < frames; ++i) events.runPending();
    }
    static bool logged(const std::string& text) { return Log::capturedContains(text); }
};

TEST_F(Wrapper, EachAnswerReachesTheNewestCallbackOfItsKindOnly) {
    bridge.answers["me"] = {{"id", "100200300400500"}, {"name", "Ann"}};
    // The second friend's id is a path and not a number, so it is dropped and the callback sees
    // one friend, 11.
    bridge.answers["me/friends"] = {{"data", {{{"id", "11"}, {"name", "Bo"}}, {{"id", "me/friends"}, {"name", "X"}}}}};
    // Invitable friends carry tokens in place of numeric ids, so the digits-only rule for users
    // must not be applied here: AaTok3n has to get through. The next link holds an access token,
    // which the log check at the end of the test looks for.
    bridge.answers["me/invitable_friends?fields=id,name&limit=2000"] = {
        {"data", {{{"id", "AaTok3n"}, {"name", "Cy"}}}}, {"paging", {{"next", "https://graph/next?access_token=SECRET"}}}};
    // One of four requests survives. Its id 5_11 shows that an underscore between digits is
    // accepted in a request id, while the entries lacking a sender or data, or with a path as id,
    // are dropped without losing the good one.
    bridge.answers["me/apprequests"] = {{"data",
                                         {{{"id", "5_11"}, {"data", "heart"}, {"from", {{"id", "11"}, {"name", "Bo"}}}},
                                          {{"id", "6"}, {"data", "heart"}},                             // no sender
                                          {{"id", "7"}, {"from", {{"id", "11"}}}},                        // no data
                                          {{"id", "../8"}, {"data", "heart"}, {"from", {{"id", "11"}}}}}}};  // bad id

    int oldProfile = 0, newProfile = 0;
    std::vector<std::string> got;
    fb->showInfo([&](const SocialUser&) { ++oldProfile; });
    fb->showInfo([&](const SocialUser& u) {
        ++newProfile;
        got.push_back("profile " + u.id + " " + u.name);
    });
    fb->showFriends([&](const std::vector<SocialUser>& f) {
        got.push_back("friends " + std::to_string(f.size()) + " " + f.at(0).id);
    });
    fb->showInvitableFriends([&](const std::vector<SocialUser>& f) { got.push_back("invitable " + f.at(0).id); });
    fb->showRequests([&](const std::vector<SocialRequest>& r) {
        got.push_back("requests " + std::to_string(r.size()) + " " + r.at(0).id + " " + r.at(0).from.id);
    });
    run();

    EXPECT_EQ(oldProfile, 0);
    EXPECT_EQ(newProfile, 2) << "both profile answers go to the newest callback";
    EXPECT_EQ(got, (std::vector<std::string>{"profile 100200300400500 Ann", "profile 100200300400500 Ann",
                                              "friends 1 11", "invitable AaTok3n", "requests 1 5_11 11"}));
    EXPECT_EQ(bridge.graphPaths(), (std::vector<std::string>{"GET me", "GET me", "GET me/friends",
                                                             "GET me/invitable_friends?fields=id,name&limit=2000",
                                                             "GET me/apprequests"}));
    EXPECT_TRUE(logged("INVITABLE: 1 friends"));
    for (const std::string& line : Log::captured()) {
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
        EXPECT_EQ(line.find("AaTok3n"), std::string::npos) << "invitation tokens stay out of the log: " << line;
    }
}

// Both requests are held and the second is answered first, so a wrapper that matched answers to
// callbacks by order of sending would fail here.
TEST_F(Wrapper, AnswersInAnyOrderStillGoToTheirOwnKind) {
    bridge.hold = true;
    bridge.answers["me"] = {{"id", "1"}, {"name", "Ann"}};
    // An empty list is still a valid answer: the friends callback is expected to run with no
    // entries.
    bridge.answers["me/friends"] = {{"data", json::array()}};
    std::vector<std::string> got;
    fb->showInfo([&](const SocialUser&) { got.push_back("profile"); });
    fb->showFriends([&](const std::vector<SocialUser>&) { got.push_back("friends"); });
    // Stops the test unless both requests are waiting, since the release below names them by
    // position.
    ASSERT_EQ(bridge.held(), 2u);
    bridge.releaseInOrder({1, 0});
    run();
    EXPECT_EQ(got, (std::vector<std::string>{"friends", "profile"}));
}

// Friends who play come page by page: the pages are followed up to the 50 the windows
// show, the answers routed on the path before its query.
TEST_F(Wrapper, FriendsArePagedUpToFifty) {
    // Builds one page of friends with consecutive ids: page(25, 20, "QVE") would hold 1025 to
    // 1044. An empty cursor leaves out the paging block, which marks the last page.
    auto page = [](int first, int count, const std::string& after) {
        json data = json::array();
        for (int i = first; i < first + count; ++i) data.push_back({{"id", std::to_string(1000 + i)}, {"name", "F"}});
        json answer = {{"data", data}};
        if (!after.empty())
            answer["paging"] = {{"cursors", {{"after", after}}}, {"next", "https://graph/me/friends?after=" + after}};
        return answer;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, json>> pages;  // path -> answer
        size_t friends;
        std::vector<std::string> asked;
    };
    // In the second case the pages bring 25, 20 and 25 friends, so 45 are known after two and the
    // third adds just five before the cut at 50; its cursor QVG is not asked for. In the third
    // case the second page repeats the same five ids and the same cursor: the count stays 5 and no
    // third request goes out. In the last case the cursor contains an ampersand, which would add a
    // parameter of its own to the next path, so reading ends with the first page's friends.
    const Case cases[] = {
        {"one page", {{"me/friends", page(0, 3, "")}}, 3, {"GET me/friends"}},
        {"three pages, cut at fifty",
         {{"me/friends", page(0, 25, "QVE")}, {"me/friends?after=QVE", page(25, 20, "QVF")},
          {"me/friends?after=QVF", page(45, 25, "QVG")}},
         50,
         {"GET me/friends", "GET me/friends?after=QVE", "GET me/friends?after=QVF"}},
        {"a page repeating itself ends the reading",
         {{"me/friends", page(0, 5, "QVE")}, {"me/friends?after=QVE", page(0, 5, "QVE")}},
         5,
         {"GET me/friends", "GET me/friends?after=QVE"}},
        {"a cursor that is not a plain token is not followed",
         {{"me/friends", page(0, 5, "x&access_token=1")}}, 5, {"GET me/friends"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Calls and answers are emptied for each case, so the recorded paths belong to this case
        // alone and no page of an earlier one can answer.
        bridge.calls.clear();
        bridge.answers.clear();
        for (const auto& [path, answer] : c.pages) bridge.answers[path] = answer;
        std::vector<size_t> got;
        fb->showFriends([&](const std::vector<SocialUser>& f) {
            // Sizes are collected in a list so that the check below also fails if the callback
            // runs once per page and not once for the whole reading.
            got.push_back(f.size());
            EXPECT_EQ(f.front().id, "1000");
        });
        run(8);
        EXPECT_EQ(got, std::vector<size_t>{c.friends});
        EXPECT_EQ(bridge.graphPaths(), c.asked);
    }
}

TEST_F(Wrapper, ProfileAnswersWithoutAUserIdAreIgnored) {
    // Ids may arrive as strings or as whole numbers. Strings of 32 digits pass and 40 do not; a
    // fraction, null, an empty string or anything with other characters is refused. The numeric id
    // 12345678901234567 is above 2^53, so a detour through a double would turn it into
    // 12345678901234568.
    struct Case {
        json id;
        bool passes;
    } cases[] = {
        {"me", false},
        {"me/friends", false},
        {"1?x", false},
        {"../2", false},
        {std::string(40, '7'), false},
        {"", false},
        {nullptr, false},
        {1.5, false},
        {"12345678901234567", true},
        {std::string(32, '9'), true},
        {12345678901234567ull, true},
    };
    for (const Case& c : cases) {
        bridge.answers["me"] = {{"id", c.id}, {"name", "N"}};
        std::string got;
        fb->showInfo([&](const SocialUser& u) { got = u.id; });
        run();
        SCOPED_TRACE(c.id.dump());
        EXPECT_EQ(!got.empty(), c.passes);
        if (c.passes) {
            // dump() would put quotes around a string id, so strings are compared by value and
            // numbers by their dumped digits.
            EXPECT_EQ(got, c.id.is_string() ? c.id.get<std::string>() : c.id.dump()) << "digit for digit";
        }
    }
}

TEST_F(Wrapper, NameLookUpsUseOnlyUserIdsAndRaiseOneEventPerPendingEntry) {
    for (const char* hostile : {"me", "me/friends", "1?x", "../2", "4444444444444444444444444444444444444444"})
        fb->getName(hostile);
    EXPECT_TRUE(bridge.callsOf("graph").empty()) << "a hostile id never becomes a Graph path";
    // A refused id must not leave a pending entry either, or a later answer could be matched
    // against it.
    EXPECT_TRUE(fb->idsArray.empty());

    const std::string id = "10000000000000001";  // beyond a double's whole numbers
    bridge.answers[id] = {{"id", id}, {"name", "Dee"}};
    bridge.answers["10000000000000002"] = {{"id", "10000000000000002"}, {"name", "Eve"}};
    std::vector<std::string> names;
    int sub = fb->subscribe([&](const FacebookEvent& e) { names.push_back(e.user().id + " " + e.user().name); });
    // The same id is asked for twice, giving two pending entries and two requests. Each answer
    // raises an event for both matching entries, hence 2 x 2 = 4, which also shows that an entry
    // stays pending after it has been answered.
    fb->getName(id);
    fb->getName(id);
    run();
    EXPECT_EQ(names, (std::vector<std::string>{id + " Dee", id + " Dee", id + " Dee", id + " Dee"}))
        << "two answers, each matching two pending entries";

    names.clear();
    fb->getName("10000000000000002");
    // The request is already on its way; clearing removes the pending entries, including the two
    // left from above, so the late answer finds nothing to match.
    fb->clear();
    run();
    EXPECT_TRUE(names.empty()) << "a clear between a look-up and its answer raises nothing";

    fb->unsubscribe(sub);
    // The look-up itself works as before, but with the subscription gone its event has no listener
    // here.
    fb->getName(id);
    run();
    EXPECT_TRUE(names.empty());
}

TEST_F(Wrapper, LoginCallsOnlyTheNewestCallbackOnceAndAsksForPublishing) {
    // A cancelled login calls nothing back. Its callback must not linger either: the successful
    // login below has to leave first at zero.
    bridge.loginPolicy = Policy::Cancel;
    int first = 0, second = 0;
    fb->login("", [&] { ++first; });
    run();
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(fb->authenticated());

    bridge.loginPolicy = Policy::Succeed;
    fb->login("", [&] { ++second; });
    run();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(fb->authenticated());
    auto logins = bridge.callsOf("login");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[1].path, "public_profile, user_friends");
    // Two logins but one permission request: publishing is asked for after the login that
    // succeeds, and separately from the login's own scopes.
    ASSERT_EQ(bridge.callsOf("permission").size(), 1u);
    EXPECT_EQ(bridge.callsOf("permission")[0].path, "publish_actions");
    EXPECT_TRUE(logged("TRYING TO LOGIN"));
}

TEST_F(Wrapper, TheRecordPostAndADialogNeverTakeEachOthersCallback) {
    // Table: the dialog's end, and what each requester sees.
    struct Case {
        Policy dialog;
        const char* dialogResult;  // "" when the dialog callback is not called
        const char* log;
    } cases[] = {
        {Policy::Succeed, "finished", "DIALOG SUCCESS"},
        {Policy::Cancel, "canceled", "DIALOG CANCELLED"},
        {Policy::Fail, "", "DIALOG FAILED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        bridge.dialogPolicy = c.dialog;
        // With the permission already granted, the record is posted at once. The dialog is then
        // held call 0 and the post held call 1, which the release order below relies on.
        bridge.permissions = {"publish_actions"};
        // The answer carries a token on purpose: the expected log line shows the id alone.
        bridge.answers["me/feed"] = {{"id", "99_1"}, {"access_token", "SECRET"}};
        bridge.hold = true;
        std::string dialogResult;
        std::vector<std::string> dialogNames;
        int posted = 0;
        fb->showDialog({"Play Kolvaro with me!", "Kolvaro Invitation", "invitation", {"tokA"}, "", ""},
                       [&](const std::string& r, const std::vector<std::string>& n) {
                           dialogResult = r;
                           dialogNames = n;
                       },
                       {"Ann"});
        fb->postRecord(7, "12345", [&] { ++posted; });
        bridge.releaseInOrder({1, 0});  // the post ends first, then the dialog
        run();
        bridge.hold = false;
        EXPECT_EQ(posted, 1);
        EXPECT_EQ(dialogResult, c.dialogResult);
        if (std::string(c.dialogResult) == "finished") {
            EXPECT_EQ(dialogNames, std::vector<std::string>{"Ann"});
        }
        EXPECT_TRUE(logged(c.log));
        EXPECT_TRUE(logged("Successfully posted to feed {\"id\":\"99_1\"}"));
    }
    for (const std::string& line : Log::captured()) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    // Calls are not cleared between cases, so the first dialog is the one from the Succeed case.
    auto dialog = bridge.callsOf("dialog").at(0).dialog;
    EXPECT_EQ(dialog.to, std::vector<std::string>{"tokA"});
    EXPECT_EQ(dialog.data, "invitation");
}

TEST_F(Wrapper, TheRecordIsPostedOnlyOnceThePublishPermissionIsAnswered) {
    bridge.answers["me/feed"] = {{"id", "1"}};
    bridge.hold = true;
    int posted = 0;
    fb->postRecord(12, "5000", [&] { ++posted; });
    ASSERT_EQ(bridge.callsOf("permission").size(), 1u);
    EXPECT_TRUE(bridge.callsOf("graph").empty()) << "nothing is posted before the permission's answer";
    // Answers the permission request. The bridge is still holding, so the post that follows waits
    // for the second release, which lets the test inspect it before posted changes.
    bridge.releaseAll();
    run();
    ASSERT_EQ(bridge.graphPaths(), std::vector<std::string>{"POST me/feed"});
    auto params = bridge.callsOf("graph")[0].params;
    EXPECT_EQ(params["caption"], "My new record on level 12 is 5000 !");
    EXPECT_EQ(params["name"], "Kolvaro: Tarnway");
    EXPECT_EQ(params["link"], "https://l");
    EXPECT_EQ(params["picture"], "https://p");
    bridge.releaseAll();
    run();
    EXPECT_EQ(posted, 1);

    // Refused: nothing is posted and the error is logged.
    bridge.hold = false;
    // Without this the permission granted above could let the wrapper post directly, and the Fail
    // policy would not come into play.
    bridge.permissions.clear();
    bridge.permissionPolicy = Policy::Fail;
    fb->postRecord(12, "6000", [&] { ++posted; });
    run();
    EXPECT_EQ(bridge.callsOf("graph").size(), 1u);
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(logged("An error occurred posting : the publish permission was refused"));

    // A failed post logs the bridge's message and calls nothing.
    bridge.permissions = {"publish_actions"};
    // The scripted error wins over the answer still set for the same path. The permission is
    // granted again, so the failure comes from the post itself.
    bridge.errors["me/feed"] = "(#200) not allowed";
    fb->postRecord(12, "7000", [&] { ++posted; });
    run();
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(logged("An error occurred posting : (#200) not allowed"));
}

TEST_F(Wrapper, GiftObjectAndRequestDeletions) {
    bridge.permissions = {"publish_actions"};
    bridge.answers["me/objects/kolvaro:gift"] = {{"id", "777"}, {"access_token", "SECRET"}};
    std::string object;
    fb->createObject([&](const std::string& id) { object = id; });
    run();
    EXPECT_EQ(object, "777");
    auto post = bridge.callsOf("graph").at(0);
    EXPECT_EQ(post.method + " " + post.path, "POST me/objects/kolvaro:gift");
    // The object travels as JSON text and is compared character by character, so key order counts:
    // a default nlohmann::json object would sort og:title before og:type.
    EXPECT_EQ(post.params["object"],
              R"({"fb:app_id":"1473285096012345","og:type":"kolvaro:gift","og:title":"Heart"})");
    EXPECT_TRUE(logged("OBJECT: 777"));
    for (const std::string& line : Log::captured()) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;

    bridge.calls.clear();
    fb->removeRequests({{"1", "invitation", {"11", ""}}});
    EXPECT_TRUE(bridge.calls.empty()) << "invitations are never deleted";
    // Of four requests two are deleted: 2_11 and 4. The invitation is kept, and "me" is refused as
    // an id even though its data is heart. The missing sender of request 4 does not matter.
    // Deletions are sent during the call, so no run() is needed.
    fb->removeRequests({{"2_11", "heart", {"11", ""}}, {"3", "invitation", {}}, {"me", "heart", {}}, {"4", "carStop", {}}});
    EXPECT_EQ(bridge.graphPaths(), (std::vector<std::string>{"DELETE 2_11", "DELETE 4"}));
}

TEST(WrapperWithoutBridge, NoBridgeOrAnUnsupportedOneIsNeverLoggedIn) {
    EventQueue events;
    ScriptedSocialBridge unsupported(events);
    unsupported.isSupported = false;
    unsupported.loggedIn = true;  // whatever it claims
    // The casts give both list elements the same pointer type, which the braced list needs.
    for (SocialBridge* bridge : {static_cast<SocialBridge*>(nullptr), static_cast<SocialBridge*>(&unsupported)}) {
        FacebookConnect fb(bridge, {});
        // One flag is shared by every callback, so a single call from any of the requests below
        // fails the test.
        bool called = false;
        fb.login("", [&] { called = true; });
        fb.showInfo([&](const SocialUser&) { called = true; });
        fb.showFriends([&](const std::vector<SocialUser>&) { called = true; });
        fb.postRecord(1, "1", [&] { called = true; });
        fb.showDialog({}, [&](const std::string&, const std::vector<std::string>&) { called = true; });
        fb.createObject([&](const std::string&) { called = true; });
        fb.getName("12");
        fb.removeRequests({{"2", "heart", {"11", ""}}});
        // Drains the queue before checking, so that a wrongly queued answer would show up.
        events.runPending();
        EXPECT_FALSE(fb.authenticated());
        EXPECT_FALSE(called);
    }
    EXPECT_TRUE(unsupported.calls.empty()) << "an unsupported bridge is not even initialised";
}

}  // namespace
}  // namespace kolvaro::test
