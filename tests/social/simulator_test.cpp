// The desktop social network played from a profile, through the wrapper.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/EventQueue.h"
#include "platform/Log.h"
#include "platform/PictureService.h"
#include "platform/SocialSimulator.h"
#include "social/FacebookConnect.h"
#include "support/MemoryStorage.h"

namespace kolvaro::test {
namespace {

using nlohmann::json;

// The requests name their sender by id alone, and Bo's name has to be looked up among the friends.
// Fay is neither friend nor invitable, so she can be found by id only. There is no "loggedIn"
// field, so the player starts logged out.
const char* kProfile = R"({
  "player": {"id": "100000000000001", "name": "Ann"},
  "friends": [{"id": "100000000000002", "name": "Bo"}],
  "invitable": [{"id": "AVtoken", "name": "Dee"}],
  "requests": [{"id": "9001_100000000000002", "data": "heart", "from": "100000000000002"},
               {"id": "9002", "data": "invitation", "from": "100000000000002"}],
  "users": [{"id": "100000000000009", "name": "Fay"}]
})";

struct Simulator : ::testing::Test {
    // The queue and the storage are declared before the bridge and the wrapper that use them, and
    // fb after the bridge it points to, because members are destroyed in reverse order.
    EventQueue events;
    MemoryStorage storage;
    std::unique_ptr<SocialSimulator> bridge;
    std::unique_ptr<FacebookConnect> fb;
    std::vector<std::string> questions;
    bool agree = true;

    void SetUp() override {
        Log::setEcho(false);
        // The profile has to be in storage before fromStorage reads it.
        storage.files[SocialSimulator::kProfileFile] = kProfile;
        bridge = SocialSimulator::fromStorage(events, storage);
        ASSERT_TRUE(bridge);
        bridge->setPrompt([this](const std::string& q, const std::string&, const std::string&,
                                 std::function<void(bool)> answer) {
            questions.push_back(q);
            // The answer is posted instead of given inside the call, so it arrives in a later step
            // as from a real dialog. The value of agree is read when the answer runs, not when the
            // question is asked.
            events.post([this, answer] { answer(agree); });
        });
        fb = std::make_unique<FacebookConnect>(bridge.get(), FacebookConnect::Settings{"1", "", ""});
    }
    void TearDown() override { Log::setEcho(true); }
    // One step may post the next, as when the login's answer leads to the permission question, so
    // the queue is run several times.
    void run() {
        for (int i = 0; i < 6; ++i) events.runPending();
    }
};

TEST_F(Simulator, NoProfileFileMeansNoNetwork) {
    MemoryStorage empty;
    EXPECT_FALSE(SocialSimulator::fromStorage(events, empty));
    // A readable profile is still refused when its player has no id.
    empty.files[SocialSimulator::kProfileFile] = R"({"player": {"name": "no id"}})";
    EXPECT_FALSE(SocialSimulator::fromStorage(events, empty));
}

TEST_F(Simulator, ALoginTheCancelledPlayerRefusesChangesNothing) {
    agree = false;
    bool in = false;
    fb->login("", [&] { in = true; });
    run();
    EXPECT_FALSE(in);
    EXPECT_FALSE(fb->authenticated());
    // One question in the list shows that a refused login does not go on to ask for the posting
    // permission.
    EXPECT_EQ(questions, std::vector<std::string>{"Log in to Facebook as Ann?"});
    // Looks with count because operator[] would create the entry it is testing for.
    EXPECT_FALSE(storage.files.count(SocialSimulator::kSessionFile));
}

TEST_F(Simulator, ALoggedInPlayerSeesTheProfilesPeopleAndRequests) {
    fb->login("", [] {});
    run();
    ASSERT_TRUE(fb->authenticated());
    EXPECT_EQ(questions.size(), 2u) << "the login, then the posting permission";
    // The granted permission is saved with the session. Had no file been written, operator[] would
    // give an empty text and this check would fail.
    EXPECT_NE(storage.files[SocialSimulator::kSessionFile].find("publish_actions"), std::string::npos);

    // All answers go into one list, so the comparison below checks their order as well as their
    // content.
    std::vector<std::string> got;
    fb->showInfo([&](const SocialUser& u) { got.push_back("me " + u.id); });
    fb->showFriends([&](const std::vector<SocialUser>& f) { got.push_back("friend " + f.at(0).name); });
    fb->showInvitableFriends([&](const std::vector<SocialUser>& f) { got.push_back("invitable " + f.at(0).id); });
    fb->showRequests([&](const std::vector<SocialRequest>& r) {
        got.push_back("requests " + std::to_string(r.size()) + " from " + r.at(0).from.name);
    });
    // Names asked for with getName come back as events to subscribers, not through a callback of
    // the call itself.
    int sub = fb->subscribe([&](const FacebookEvent& e) { got.push_back("name " + e.user().name); });
    fb->getName("100000000000009");
    fb->getName("100000000000404");  // nobody: no answer
    run();
    EXPECT_EQ(got, (std::vector<std::string>{"me 100000000000001", "friend Bo", "invitable AVtoken",
                                              "requests 2 from Bo", "name Fay"}));
    // Ends the listening before the list is used again, so no later event can add to it.
    fb->unsubscribe(sub);

    // Collected gifts are deleted; invitations stay.
    got.clear();
    // Both requests are handed over for removal, and the one left must be the invitation. The list
    // is asked for before the queue runs, so the removal has to take effect first.
    fb->removeRequests({{"9001_100000000000002", "heart", {}}, {"9002", "invitation", {}}});
    fb->showRequests([&](const std::vector<SocialRequest>& r) { got.push_back(std::to_string(r.size())); });
    run();
    EXPECT_EQ(got, std::vector<std::string>{"1"});

    // The dialog asks; the record post needs no further question.
    std::string result;
    fb->showDialog({"You have got a gift", "Gift!", "heart", {"100000000000002"}, "send", "1"},
                   [&](const std::string& r, const std::vector<std::string>&) { result = r; });
    bool posted = false;
    // The last question recorded is still the dialog's when this is done, which shows that the
    // post asked nothing.
    fb->postRecord(3, "4100", [&] { posted = true; });
    run();
    EXPECT_EQ(result, "finished");
    EXPECT_TRUE(posted);
    EXPECT_EQ(questions.back(), "Gift! \"You have got a gift\" to 1 friend?");
}

// A file that cannot be opened gives an empty string, so callers check for that before using the
// text.
std::string dataFile(const std::string& name) {
    std::ifstream in(std::string(KOLVARO_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Files a player may have edited by hand: a field of the wrong type is one log line and
// its default, never an abort.
struct WrongType {
    // The texts are plain pointers, so the strings they come from must outlive the table of cases.
    const char* profile;
    const char* session;  // nullptr: no session file
    const char* logged;   // the field named in the log line
    bool open;
    size_t friends;
};

TEST(SimulatorFiles, AFieldOfTheWrongTypeIsLoggedAndTakesItsDefault) {
    const std::string good = kProfile;
    const std::string loggedInString = dataFile("social_loggedin_string.json");
    const std::string openNumber = dataFile("social-session_open_number.json");
    ASSERT_FALSE(loggedInString.empty());
    ASSERT_FALSE(openNumber.empty());
    const std::string friendsText = R"({"player": {"id": "1", "name": 7}, "friends": "Bo", "loggedIn": true})";
    const std::string badEntries =
        R"({"player": {"id": "1"}, "friends": [3, {"id": 4, "name": "Cy"}, {"id": "5", "name": ["x"]}]})";
    // A text with several wrong fields appears once per field, as each row looks for one log line.
    // In badEntries the number 3 and the entry with a numeric id are dropped, while the third
    // keeps its sound id "5" and loses just its name, which leaves 1 friend. A bad permission
    // leaves the session open, but a bad "open" closes it.
    const WrongType cases[] = {
        {loggedInString.c_str(), nullptr, "\"loggedIn\"", false, 2},
        {good.c_str(), openNumber.c_str(), "\"open\"", false, 1},
        {good.c_str(), R"({"open": true, "permissions": "publish_actions"})", "\"permissions\"", true, 1},
        {good.c_str(), R"({"open": true, "permissions": [1, "publish_actions"]})", "\"permissions[0]\"", true, 1},
        {good.c_str(), "[true]", "social-session.json is not a JSON object", false, 1},
        {friendsText.c_str(), nullptr, "\"friends\"", true, 0},
        {friendsText.c_str(), nullptr, "\"player.name\"", true, 0},
        {badEntries.c_str(), nullptr, "\"friends[0]\"", false, 1},
        {badEntries.c_str(), nullptr, "\"friends[1].id\"", false, 1},
        {badEntries.c_str(), nullptr, "\"friends[2].name\"", false, 1},
    };
    Log::setEcho(false);
    for (const WrongType& c : cases) {
        SCOPED_TRACE(c.logged);
        EventQueue events;
        MemoryStorage storage;
        storage.files[SocialSimulator::kProfileFile] = c.profile;
        if (c.session) storage.files[SocialSimulator::kSessionFile] = c.session;
        // Capture covers the loading alone, and the lines are copied out before it stops.
        Log::startCapture();
        auto bridge = SocialSimulator::fromStorage(events, storage);
        const std::vector<std::string> lines = Log::captured();
        Log::stopCapture();
        ASSERT_TRUE(bridge);
        // rfind with position 0 tests for the prefix. The quotes in the expected text keep
        // "friends" from matching "friends[0]".
        auto named = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.rfind("SOCIAL FILE ERROR: ", 0) == 0 && line.find(c.logged) != std::string::npos;
        });
        EXPECT_EQ(named, 1);
        EXPECT_EQ(bridge->sessionOpen(), c.open);

        // The simulator still answers: the friends whose fields are sound, as a logged-in player sees them.
        bridge->setPrompt([](const std::string&, const std::string&, const std::string&,
                             std::function<void(bool)> answer) { answer(true); });
        FacebookConnect fb(bridge.get(), FacebookConnect::Settings{"1", "", ""});
        fb.login("", [] {});
        // No case expects 99, so a callback that was not called shows up as a failure.
        size_t friends = 99;
        fb.showFriends([&](const std::vector<SocialUser>& f) { friends = f.size(); });
        for (int i = 0; i < 6; ++i) events.runPending();
        EXPECT_EQ(friends, c.friends);
    }
    Log::setEcho(true);
}

TEST(SimulatorFiles, SixtyFriendsComeInPagesAndFiftyAreRead) {
    json friends = json::array();
    // The ids run from 200 to 259, so the fiftieth friend is 249.
    for (int i = 0; i < 60; ++i) friends.push_back({{"id", std::to_string(200 + i)}, {"name", "F"}});
    EventQueue events;
    MemoryStorage storage;
    // The profile starts logged in, so the test needs neither a prompt nor a login.
    storage.files[SocialSimulator::kProfileFile] =
        json{{"player", {{"id", "1"}, {"name", "Ann"}}}, {"friends", friends}, {"loggedIn", true}}.dump();
    auto bridge = SocialSimulator::fromStorage(events, storage);
    ASSERT_TRUE(bridge);
    FacebookConnect fb(bridge.get(), FacebookConnect::Settings{"1", "", ""});
    std::vector<SocialUser> got;
    fb.showFriends([&](const std::vector<SocialUser>& f) { got = f; });
    // Runs the queue more often than the other tests, since the friends arrive over several pages.
    for (int i = 0; i < 8; ++i) events.runPending();
    ASSERT_EQ(got.size(), 50u);
    EXPECT_EQ(got.back().id, "249");
}

TEST(SimulatedFaces, EveryoneWithoutAPictureGetsAFaceOfTheBoxSize) {
    // The face comes as encoded picture bytes, so it is decoded to check its size.
    std::string png = drawnFace("100000000000002");
    auto pixels = decodePicture(png);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width(), 150);
    EXPECT_EQ(pixels->height(), 150);
    // The two ids differ in their last digit alone, and that must be enough to change the picture.
    EXPECT_NE(drawnFace("100000000000003"), png) << "faces differ by id";
}

}  // namespace
}  // namespace kolvaro::test
