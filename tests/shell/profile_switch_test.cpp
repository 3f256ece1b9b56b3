// The login of every screen and the switch to the identity of its profile, through the
// real wrapper over the scripted bridge, with the root's save file and connection.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ShellFixture.h"
#include "net/ServerConnect.h"
#include "social/FacebookConnect.h"
#include "state/DeviceData.h"
#include "state/SaveRecord.h"
#include "ui/LevelMenu.h"

namespace kolvaro::test {
namespace {

using nlohmann::json;

// The owner is written under two spellings. moneyByOwner() and the checks below read "socialId";
// "socialID" is filled with the same value so the two never disagree in a prepared file.
json recordOf(const std::string& owner, double money) {
    json rec = freshRecord("");
    rec["socialId"] = owner;
    rec["socialID"] = owner;
    rec["money"] = money;
    return rec;
}

// A Session owns its Root, so files, socket and bridge start anew with it. ServerSession::login is
// static and outlives it, which is why tests that depend on it set it themselves.
struct Session {
    Root r;
    Main* m = nullptr;

    // The casts are unchecked: they hold only while Root builds its platform from these scripted
    // classes.
    ScriptedSocialBridge& bridge() { return static_cast<ScriptedSocialBridge&>(*r.platform->social); }
    ScriptedSocket& socket() { return static_cast<ScriptedSocket&>(*r.platform->socket); }
    MemoryStorage& files() { return static_cast<MemoryStorage&>(*r.platform->storage); }

    // Starts with the save file (none when null) and an open game-server socket.
    void start(const json& file) {
        // The file has to be in storage before r.start(). It goes through encodeFile(), the
        // counterpart of the decodeFile() call in saved().
        if (!file.is_null()) files().files[DeviceData::kFileName] = *DeviceData::encodeFile(file.dump());
        m = &r.start();
        r.frame();
        socket().accept();
        r.frame();
        ASSERT_TRUE(m->services.serverConnect->socketConnect());
    }
    // The socket a switch reopened is accepted.
    void reopenSocket() {
        // A login that switched has dropped the connection, while a refused one has left it open.
        // Returning early keeps the second kind from accepting a socket that is already connected.
        if (m->services.serverConnect->socketConnect()) return;
        socket().accept();
        r.frame();
    }
    // Gives null json when the file does not decode; at() throws when no file was written at all.
    json saved() {
        std::string problem;
        auto text = DeviceData::decodeFile(files().files.at(DeviceData::kFileName), problem);
        return text ? json::parse(*text) : json();
    }
    // A null file yields an empty map, because indexing it makes an empty entry to loop over, so a
    // save that cannot be read fails the comparison. Two records with one owner would collapse
    // into the later one.
    std::map<std::string, double> moneyByOwner() {
        std::map<std::string, double> out;
        json file = saved();
        for (const json& rec : file["usersArray"]) out[rec["socialId"]] = rec["money"];
        return out;
    }
    // The profile answer is set first because the login asks for it, and the two frames let the
    // answers arrive before the caller checks anything. ASSERT_TRUE returns from the function it
    // stands in, so this helper must be void.
    void loginAs(const std::string& id, LoginPlace place = LoginPlace::TitleScreen) {
        bridge().answers["me"] = {{"id", id}, {"name", "Name" + id}};
        ASSERT_TRUE(m->socialLogin(place));
        r.frame();
        r.frame();
    }
};

TEST(Switch, EachIdentityKeepsItsOwnProgress) {
    struct Case {
        const char* name;
        json file;  // the save file at start (null: none)
        double playedMoney;  // the balance played up before the login
        const char* id;
        double money;  // the balance after the switch
        bool reconnects;
        std::map<std::string, double> records;  // the save afterwards, by owner
    } cases[] = {
        {"first login takes over the device record", nullptr, 777, "111", 777, true, {{"111", 777}, {"device", 1000}}},
        {"known id loads its record, after the old one was saved",
         {{"socialId", "device"}, {"usersArray", {recordOf("device", 1000), recordOf("222", 300)}}},
         555, "222", 300, true, {{"222", 300}, {"device", 555}}},
        {"unknown id takes the device's progress, never another identity's",
         {{"socialId", "111"}, {"usersArray", {recordOf("111", 400), recordOf("device", 1000)}}},
         650, "333", 1000, true, {{"111", 650}, {"333", 1000}, {"device", 1000}}},
        {"same id only syncs and reloads",
         {{"socialId", "111"}, {"usersArray", {recordOf("111", 400), recordOf("device", 1000)}}},
         400, "111", 400, false, {{"111", 400}, {"device", 1000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.start(c.file);
        Main* m = s.m;
        // Set only in the wallet, so the file still holds the older amount. In the third case 111
        // has 400 saved and 650 in play: the switch must write 650 to 111, then give 333 the
        // device's 1000.
        m->wallet.moneyCounter = c.playedMoney;
        // Starts as true so that a reconnect, which clears it, can be told from a plain sync,
        // which leaves it.
        ServerSession::login = true;
        int connects = s.socket().connects;
        // Captured lines pile up from case to case, so only the growth counts. rfind with position
        // 0 matches at the start of the line only.
        long syncsBefore = std::count_if(Log::captured().begin(), Log::captured().end(),
                                         [](const std::string& l) { return l.rfind("SYNC :", 0) == 0; });
        s.loginAs(c.id);
        EXPECT_EQ(m->identity.socialID, c.id);
        EXPECT_EQ(m->wallet.moneyCounter, c.money);
        EXPECT_EQ(s.socket().connects, connects + (c.reconnects ? 1 : 0));
        EXPECT_EQ(ServerSession::login, !c.reconnects) << "a reconnect for a switch clears the login";
        long syncs = std::count_if(Log::captured().begin(), Log::captured().end(),
                                   [](const std::string& l) { return l.rfind("SYNC :", 0) == 0; });
        EXPECT_EQ(syncs - syncsBefore, c.reconnects ? 0 : 1);
        // Comparing the whole map also catches a record that was lost or added, not just a wrong
        // balance.
        EXPECT_EQ(s.moneyByOwner(), c.records);
        json file = s.saved();
        for (const json& rec : file["usersArray"]) {
            // Guards the order of the switch: the old record must be saved before the new name is
            // taken over. After logging in as 222, the device record must not read "Name222". The
            // case without a switch has nothing to compare.
            if (rec["socialId"] != c.id && c.reconnects) {
                EXPECT_NE(rec.value("socialName", ""), "Name" + std::string(c.id)) << "the old record keeps its name";
            }
        }
    }
}

TEST(Switch, GatesAndWhatEachPlaceAdds) {
    Session s;
    s.start(nullptr);
    struct Case {
        LoginPlace place;
        bool serverLogin;
        // The friends panel and the result window need a server login; the other three places pass
        // without one.
        bool passes;
        bool mapRebuild;
    } cases[] = {
        {LoginPlace::TitleScreen, false, true, false},
        {LoginPlace::LevelMap, false, true, true},
        {LoginPlace::SocialWindow, false, true, true},
        {LoginPlace::FriendsPanel, false, false, false},
        {LoginPlace::FriendsPanel, true, true, false},
        {LoginPlace::ResultWindow, false, false, false},
        {LoginPlace::ResultWindow, true, true, true},
    };
    // Counted up for refused cases too, so the ids run from 501 to 507 and a login that passes
    // always meets an identity without a record.
    int id = 500;
    for (const Case& c : cases) {
        // The last digit is the server login and the digits before it the place, so place 3 with a
        // login shows as 31.
        SCOPED_TRACE(static_cast<int>(c.place) * 10 + c.serverLogin);
        // This may run a frame, so it comes before the case's own state is set.
        s.reopenSocket();
        ServerSession::login = c.serverLogin;
        // The flag and the dialog would carry over from the previous case and hide what this one
        // does.
        s.m->social.levelMenuConnect = false;
        s.m->removeSmallWindow();
        s.bridge().answers["me"] = {{"id", std::to_string(++id)}, {"name", "N"}};
        bool extras = false, switched = false;
        // The return value reports the gate alone. The callbacks are checked after the frames, and
        // they write to locals that must still exist then.
        EXPECT_EQ(s.m->socialLogin(c.place, [&] { extras = true; }, [&] { switched = true; }), c.passes);
        s.r.frame();
        s.r.frame();
        EXPECT_EQ(extras, c.passes);
        EXPECT_EQ(switched, c.passes);
        EXPECT_EQ(bool(s.m->open.smallWindow), !c.passes) << "a failed gate opens the \"internet\" dialog";
        if (!c.passes) continue;
        EXPECT_EQ(s.m->identity.socialID, std::to_string(id));
        EXPECT_EQ(s.m->social.levelMenuConnect, c.mapRebuild);
    }
}

TEST(Switch, ASocialWindowLoginAddsEvacuatorsBeforeTheProfileAnswer) {
    Session s;
    s.start(nullptr);
    s.bridge().answers["me"] = {{"id", "42"}, {"name", "N"}};
    // Held answers stay queued until released, which lets the test look at the state between the
    // login and the profile.
    s.bridge().hold = true;
    double before = s.m->wallet.evacuatorStuff;
    ASSERT_TRUE(s.m->socialLogin(LoginPlace::SocialWindow));
    s.bridge().release(0);  // the login
    s.r.frame();
    s.r.frame();
    EXPECT_EQ(s.m->wallet.evacuatorStuff, before + 5) << "added though the window may have closed";
    // The profile is still held, so the five evacuators went into the device identity's wallet.
    EXPECT_EQ(s.m->identity.socialID, "device");
    s.bridge().releaseAll();  // the publish permission and the profile
    s.r.frame();
    s.r.frame();
    EXPECT_EQ(s.m->identity.socialID, "42");
    EXPECT_EQ(s.m->wallet.evacuatorStuff, before + 5) << "the first login carries them over with the device record";
}

TEST(Switch, ALateAnswerAfterTheScreenHasGoneStillSwitches) {
    Session s;
    s.start(nullptr);
    s.bridge().answers["me"] = {{"id", "77"}, {"name", "Late"}};
    // The login and the profile each need an answer, so the twelve frames below leave room for
    // both delays in turn.
    s.bridge().delayFrames = 3;
    auto screen = std::make_shared<int>(0);
    std::weak_ptr<int> alive = screen;
    bool touched = false;
    // Holds the screen weakly: a shared pointer here would keep it alive and the test would prove
    // nothing. The switch itself must not depend on this callback taking effect.
    ASSERT_TRUE(s.m->socialLogin(LoginPlace::LevelMap, [alive, &touched] {
        if (alive.lock()) touched = true;
    }));
    screen.reset();  // the screen is gone before the answer
    for (int i = 0; i < 12; ++i) s.r.frame();
    EXPECT_FALSE(touched);
    EXPECT_EQ(s.m->identity.socialID, "77");
    EXPECT_EQ(s.m->identity.socialName, "Late");
}

TEST(Switch, ASwitchDuringAResultWindowLeavesTheWindowAndRebuildsTheMapLater) {
    Session s;
    s.start(nullptr);
    s.m->addLevel(3, "start");
    s.m->addLevelWindow(3, 2, 5000, true, true, 0, 0);
    ASSERT_TRUE(s.m->open.levelWindow);
    // Without a server login the result window's gate would refuse, and no switch would happen.
    ServerSession::login = true;
    s.loginAs("909", LoginPlace::ResultWindow);
    EXPECT_EQ(s.m->identity.socialID, "909");
    EXPECT_TRUE(s.m->open.levelWindow) << "the result window stays";
    EXPECT_TRUE(s.m->social.levelMenuConnect) << "the map is rebuilt on the sync answer once it is open";
}

TEST(Switch, TheRebuiltMapTakesTheOldMapsPlaceUnderOpenWindows) {
    Session s;
    s.start(nullptr);
    s.m->addLevelMenu(1, 1);
    // A bare object is enough for an open window. Added after the map, it lies above it.
    auto window = std::make_shared<DisplayObject>();
    window->name = "socialWindow";
    s.m->addChild(window);
    // Taken before the rebuild. Afterwards the graphics are fetched again through open.levelMenu,
    // since the old pointer may no longer belong to the map.
    long mapIndex = s.m->childIndex(s.m->open.levelMenu->graphics.get());
    s.m->updateLevelMenuButtons();
    ASSERT_TRUE(s.m->open.levelMenu);
    EXPECT_LT(s.m->childIndex(s.m->open.levelMenu->graphics.get()), s.m->childIndex(window.get()))
        << "the rebuilt map is never put over an open window";
    EXPECT_EQ(s.m->childIndex(s.m->open.levelMenu->graphics.get()), mapIndex);
}

TEST(Switch, ProfilesWithoutAUserIdChangeNothing) {
    Session s;
    s.start(nullptr);
    int connects = s.socket().connects;
    // Words, path and query characters, forty digits, null, and a number too large for a 64-bit
    // integer. None may become the owner of a record.
    for (const json& id : {json("me"), json("me/friends"), json("1?x"), json("../2"), json(std::string(40, '1')),
                           json(nullptr), json(1e20)}) {
        s.bridge().answers["me"] = {{"id", id}, {"name", "Bad"}};
        // The result is not checked: the title screen's gate passes before the profile is known,
        // so a bad id shows only in the identity and the connection count.
        s.m->socialLogin(LoginPlace::TitleScreen);
        s.r.frame();
        s.r.frame();
        EXPECT_EQ(s.m->identity.socialID, "device") << id.dump();
    }
    EXPECT_EQ(s.socket().connects, connects);
}

}  // namespace
}  // namespace kolvaro::test
