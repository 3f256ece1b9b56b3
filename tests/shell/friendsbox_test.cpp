// The leaderboard panel beside the pre-level window, fed by scripted answers.
#include <nlohmann/json.hpp>

#include "../net/NetFixture.h"
#include "SocialFixture.h"
#include "level/Level.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/FriendsBox.h"

namespace kolvaro::test {
namespace {

using nlohmann::json;

// Feeds scripted server and Facebook answers to the leaderboard panel and checks the rows,
// buttons, scrolling, subscriptions and score target that follow. Most tests fill the player's
// identity, progress and friends first, open a level through openLevel, and only then emit an
// answer, because the panel that listens for it comes with the level's window. The row tests read
// the result back as on-screen text through shown, so they check what a player sees. Tests that
// loop over cases close the window and the level at the end of a round, so that the next round
// starts with a new panel.
struct FriendsBoxTest : ::testing::Test, SocialRoot {
    void SetUp() override { open(); }
    FriendsBox& panel() { return *m->open.friendsBox; }
    // The panel arrives with the pre-level window, so the frames must run before a test measures
    // positions or taps. The helper returns void because ASSERT_TRUE can only be used in a
    // function that does.
    void openLevel(int level) {
        m->addLevel(level);
        frames(60);  // slid in
        ASSERT_TRUE(m->open.friendsBox);
    }
    // Builds the server's friends answer, in which levels and scores are parallel lists: {{6, 7},
    // {60, 70}} means 60 on level 6 and 70 on level 7. An entry carries no id; its place in the
    // outer array ties it to the friend at the same place in playFriendsArray.
    static json stats(std::initializer_list<std::pair<std::vector<int>, std::vector<int>>> list) {
        json out = json::array();
        for (const auto& [levels, scores] : list) out.push_back({{"levels", levels}, {"scores", scores}});
        return out;
    }
    // Keeps the panel's row order, so one comparison covers the number of rows, their sorting and
    // both texts.
    std::vector<std::pair<std::string, std::string>> shown(const std::vector<ClipPtr>& rows) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& r : rows) out.emplace_back(text(r, "nameTxt"), text(r, "scoreTxt"));
        return out;
    }
};

// A friend gets a row only if level 7 is in their levels and a score stands at the same index. The
// player's own best is sorted in among them, but a best of 0 adds no row.
TEST_F(FriendsBoxTest, FriendsRowsFromTheServerAnswer) {
    struct Case {
        const char* name;
        double best;                     // the player's best on level 7
        size_t friendCount;
        json answer;
        std::vector<std::pair<std::string, std::string>> rows;  // name and score, best first
    };
    // In the first case Friend2 has no level 7 and drops out, Friend3's 70 is found at index 1,
    // and the player's 150 lands between 300 and 70. In the last case level 7 is at index 1 but
    // there is only one score, so Friend1 gets no row instead of a read past the end.
    const Case cases[] = {
        {"friends and the player", 150, 3, stats({{{7}, {300}}, {{1, 2}, {10, 20}}, {{6, 7}, {60, 70}}}),
         {{"Friend1", "300"}, {"Me", "150"}, {"Friend3", "70"}}},
        {"no best score, nobody on the level", 0, 2, stats({{{1}, {10}}, {{}, {}}}), {}},
        {"answer shorter than the friends", 0, 3, stats({{{7}, {90}}}), {{"Friend1", "90"}}},
        {"answer longer than the friends", 0, 1, stats({{{7}, {90}}, {{7}, {95}}}), {{"Friend1", "90"}}},
        {"levels longer than scores", 0, 2, stats({{{3, 7}, {30}}, {{7}, {40}}}), {{"Friend2", "40"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m->identity.socialID = "999";
        m->identity.socialName = "Me";
        m->progress.survivalArray[7] = c.best;
        m->social.playFriendsArray = friends(c.friendCount);
        openLevel(7);
        emit(ServerEvent::GET_FRIENDS_STATS, {{"friendsArray", c.answer}});
        EXPECT_TRUE(panel().friendsStatsOk);
        EXPECT_EQ(shown(panel().friendRowTiles()), c.rows);
        ASSERT_TRUE(panel().inviteRow());
        // The invite row follows the last friend at 65 per row: three rows put it at 65 x 3 - 35 =
        // 160, no rows at -35.
        EXPECT_EQ(panel().inviteRow()->y, 65.0 * static_cast<double>(c.rows.size()) - 35);
        // The answer becomes the root's friends' results, with each friend's id.
        ASSERT_EQ(m->social.friendsStatsArray.size(), std::min<size_t>(c.friendCount, c.answer.size()));
        // The id can only come from the friends list, since the answer has none.
        EXPECT_EQ(m->social.friendsStatsArray[0].id, "1001");
        m->deleteFbWindow();
        m->removeLevel();
    }
}

// The player's 50 sorts between 60 and 40, giving four rows: medals go to the first three, with
// the frame equal to the place, and the fourth has none. A nine-letter name is cut to eight
// letters and dots.
TEST_F(FriendsBoxTest, MedalsPresentButtonsAndNamesOfTheRows) {
    m->identity.socialID = "999";
    m->progress.survivalArray[7] = 50;
    m->social.playFriendsArray = {{"1", "Annabella"}, {"2", "Bob"}, {"3", "Cid"}};
    // A gift day long past makes a new gift due, which the present buttons need in order to show.
    m->social.presentDate = {2000, 0, 1};
    openLevel(7);
    emit(ServerEvent::GET_FRIENDS_STATS, {{"friendsArray", stats({{{7}, {70}}, {{7}, {60}}, {{7}, {40}}})}});
    const auto& rows = panel().friendRowTiles();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(text(rows[0], "nameTxt"), "Annabell...");
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Casting a null pointer gives null again, so a row without a medal can be tested the same
        // way as one with it.
        auto medal = std::static_pointer_cast<Clip>(rows[i]->getChildByName("medal"));
        EXPECT_EQ(medal != nullptr, i < 3);
        if (medal) {
            EXPECT_EQ(medal->currentFrame(), static_cast<int>(i) + 1);
        }
        // Not on the player's own row (the third, at 50).
        EXPECT_EQ(rows[i]->clip("presentButton")->visible, i != 2);
    }
    // A gift dialog finished: no present button any more.
    m->presentDialogCallback("finished");
    for (const auto& r : rows) EXPECT_FALSE(r->clip("presentButton")->visible);
}

// Code 5 is the three-star case and code 4 the control. With 5 the target takes the best friend's
// score, 720 rather than 650, which beats the player's own 500; with 4 the same answer must change
// nothing.
TEST_F(FriendsBoxTest, AFriendsBetterScoreRaisesTheTargetOnlyOnAThreeStarLevel) {
    for (int code : {5, 4}) {
        SCOPED_TRACE(code);
        m->progress.starsArray[9] = code;
        m->progress.survivalArray[9] = 500;
        m->social.playFriendsArray = friends(2);
        openLevel(9);
        // Read after the level opens and before the answer, so the comparison isolates what the
        // answer does.
        double before = m->open.level->scoreTarget;
        emit(ServerEvent::GET_FRIENDS_STATS, {{"friendsArray", stats({{{9}, {650}}, {{9}, {720}}})}});
        if (code == 5) {
            EXPECT_EQ(m->open.level->scoreTarget, 720);
            // The window was already open when the answer came, so its goal text has to be
            // rewritten together with the target.
            EXPECT_EQ(text(m->open.chooseBoosterWindow->graphics, "goalText_01"), GoalText::of(m->texts, 9, 5, 720).first);
        } else {
            EXPECT_EQ(m->open.level->scoreTarget, before);
        }
        m->deleteFbWindow();
        m->removeLevel();
    }
}

// A friend's score from the server is held to what a run of the level can score, so
// that no number makes a three-star level unwinnable.
TEST_F(FriendsBoxTest, AFriendsTargetIsHeldToTheHighestScoreOfTheLevel) {
    m->progress.starsArray[9] = 5;
    m->progress.survivalArray[9] = 500;
    m->social.playFriendsArray = friends(2);
    openLevel(9);
    const double highest = m->open.level->highestScore();
    // The lower limit is 21000 + 59400 = 80400. Together with the upper one it keeps the cap from
    // being either too tight for the level or so large that it holds nothing back.
    EXPECT_GT(highest, 21000 + 990 * 60);
    EXPECT_LT(highest, 5e6) << "a bound a level's rules give, not a number no one reaches";
    emit(ServerEvent::GET_FRIENDS_STATS, {{"friendsArray", stats({{{9}, {650}}, {{9}, {2000000000}}})}});
    // Rounded down, because rounding a fractional cap up would put the target above the highest
    // score.
    EXPECT_EQ(m->open.level->scoreTarget, std::floor(highest));
    EXPECT_EQ(text(m->open.chooseBoosterWindow->graphics, "goalText_01"),
              GoalText::of(m->texts, 9, 5, std::floor(highest)).first);
}

// Five entries lead to three look-ups: a repeated id is asked for once and its name serves both
// rows, and an id that is not a plain number is not asked for at all. Entries without a name still
// keep their row and score.
TEST_F(FriendsBoxTest, WorldRowsWithDuplicatesFailedLookUpsAndOtherLevels) {
    openLevel(7);
    EXPECT_EQ(server->listeners(ServerEvent::GET_GLOBAL_STATS), 1u);
    // An answer for another level is not this panel's.
    emit(ServerEvent::GET_GLOBAL_STATS, {{"level", 8}, {"globalArray", json::array({{{"socialId", "5"}, {"score", 1}, {"position", 0}}})}});
    EXPECT_TRUE(namesAsked().empty());

    json list = json::array();
    list.push_back({{"socialId", "11"}, {"score", 900}, {"position", 0}});
    list.push_back({{"socialId", "22"}, {"score", 800}, {"position", 1}});
    list.push_back({{"socialId", "11"}, {"score", 700}, {"position", 2}});  // the same player twice
    list.push_back({{"socialId", "../me"}, {"score", 650}, {"position", 3}});  // never looked up
    list.push_back({{"socialId", "33"}, {"score", 600}, {"position", 4}});
    bridge().answers["11"] = {{"id", "11"}, {"name", "Ann"}};
    bridge().answers["22"] = {{"id", "22"}, {"name", "Bob"}};  // 33's look-up fails
    // The pending id must be replaced by the panel's own three; if it stayed in the list, the
    // panel would wait for a name that none of its rows uses.
    facebook->idsArray = {"44"};  // an earlier look-up still pending is not counted
    emit(ServerEvent::GET_GLOBAL_STATS, {{"level", 7}, {"globalArray", list}});
    EXPECT_EQ(namesAsked(), (std::vector<std::string>{"11", "22", "33"}));
    EXPECT_EQ(facebook->idsArray, (std::vector<std::string>{"11", "22", "33"}));
    // One frame is enough for the two scripted names, but the rows are held back until the last
    // look-up has ended as well.
    frame();
    EXPECT_FALSE(panel().globalStatsOk) << "still waiting for 33";
    frames(60 * 3 + 10);  // its look-up failed: the rows come without its name
    ASSERT_TRUE(panel().globalStatsOk);
    const auto& rows = panel().worldRowTiles();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(shown(rows), (std::vector<std::pair<std::string, std::string>>{
                               {"Ann", "900"}, {"Bob", "800"}, {"Ann", "700"}, {"", "650"}, {"", "600"}}));
    // Positions count from zero: position 0 wears the crown in place of a rank, and position 2
    // shows rank 3.
    EXPECT_TRUE(rows[0]->clip("crown")->visible);
    EXPECT_FALSE(rows[0]->clip("rank")->visible);
    EXPECT_EQ(text(rows[2]->clip("rank"), "rankTxt"), "3");
    EXPECT_TRUE(rows[2]->clip("rank")->visible);
    EXPECT_FALSE(rows[2]->clip("crown")->visible);
    EXPECT_FALSE(rows[1]->clip("presentButton")->visible);
}

TEST_F(FriendsBoxTest, AWorldIdThatIsNotUtf8IsLoggedWithoutThrowing) {
    openLevel(7);
    // A lone 0xff byte is never valid UTF-8. The json library stores such a string but throws when
    // it is dumped with default settings, so writing the entry to the log is the risky step.
    json list = json::array({{{"socialId", "\xff"}, {"score", 5}, {"position", 0}}});
    EXPECT_NO_THROW(emit(ServerEvent::GET_GLOBAL_STATS, {{"level", 7}, {"globalArray", list}}));
    EXPECT_NO_THROW(frames(60 * 3 + 10));
}

TEST_F(FriendsBoxTest, AtMostFiftyWorldRows) {
    openLevel(7);
    json list = json::array();
    for (int i = 0; i < 80; ++i) list.push_back({{"socialId", std::to_string(100 + i)}, {"score", 1000 - i}, {"position", i}});
    // All eighty ids have an answer, so the fifty look-ups and rows come from the limit and not
    // from failures, and one frame suffices for the panel to be ready.
    for (int i = 0; i < 80; ++i)
        bridge().answers[std::to_string(100 + i)] = {{"id", std::to_string(100 + i)}, {"name", "P"}};
    emit(ServerEvent::GET_GLOBAL_STATS, {{"level", 7}, {"globalArray", list}});
    EXPECT_EQ(namesAsked().size(), 50u);
    frame();
    ASSERT_TRUE(panel().globalStatsOk);
    EXPECT_EQ(panel().worldRowTiles().size(), 50u);
}

// The tap lands where the reach of two buttons overlaps. The present button must win, and the same
// release must not go on to open the invitation window too.
TEST_F(FriendsBoxTest, OneTapOpensAtMostOneWindow) {
    // No friend with a result: the invite row stands where a present button's tap area reaches.
    m->identity.socialID = "999";
    m->social.playFriendsArray = friends(1);
    m->social.presentDate = {2000, 0, 1};
    openLevel(7);
    emit(ServerEvent::GET_FRIENDS_STATS, {{"friendsArray", stats({{{7}, {70}}})}});
    auto row = panel().friendRowTiles().at(0);
    auto present = row->clip("presentButton");
    // With the button hidden only one target would be left under the tap, and the test would prove
    // nothing.
    ASSERT_TRUE(present->visible);
    // Between the present button (row x + 140) and the invite row's point (row x + 90), one row down.
    Point at = row->parent()->localToGlobal({row->x + 115, row->y + 32});
    // Sent to the stage and not to a button, so that the ordinary hit testing chooses who receives
    // it.
    platform->stage->pointer(PointerType::Press, at);
    platform->stage->pointer(PointerType::Release, at);
    EXPECT_TRUE(m->open.fbPresentWindow);
    EXPECT_FALSE(m->open.fbInviteWindow);
}

// Pressing exactly at the container's y makes the grab offset 0, which must count as a drag in
// progress and not as no drag. Eight friends and the player's own best of 10 make nine rows,
// enough to scroll.
TEST_F(FriendsBoxTest, APressAtOffsetZeroDragsTheList) {
    m->progress.survivalArray[7] = 10;
    m->social.playFriendsArray = friends(8);
    openLevel(7);
    json answer = json::array();
    for (int i = 0; i < 8; ++i) answer.push_back({{"levels", {7}}, {"scores", {100 + i}}});
    emit(ServerEvent::GET_FRIENDS_STATS, {{"friendsArray", answer}});
    auto container = panel().friendsWindow()->clip("container");
    ASSERT_EQ(container->y, -100);
    // Pressed exactly at the container's y (offset 0), then dragged up by 60.
    Point press = panel().friendsWindow()->localToGlobal({0, -100});
    Point up = panel().friendsWindow()->localToGlobal({0, -160});
    swipe(press, up);
    EXPECT_LT(container->y, -100);
    EXPECT_NEAR(container->y, -160, 1);
    frames(30);
    EXPECT_NEAR(container->y, -160, 1) << "inside its edges: it stays";
    // Far up, within the list: held 120 past the bottom edge (nine rows: -100 - 4 x 65).
    auto& list = *panel().friendsWindow();
    // From -160 this drag of 320 leads to -480, which is 120 beyond the bottom edge at -360. After
    // the release the list springs back to that edge.
    swipe(list.localToGlobal({0, 150}), list.localToGlobal({0, -170}), 40);
    EXPECT_NEAR(container->y, -100 - 4 * 65 - 120, 1);
    frames(30);
    EXPECT_NEAR(container->y, -100 - 4 * 65, 1);
    // Rows stay shown: the list cuts them at its window's edges.
    ASSERT_TRUE(list.clipRect);
    EXPECT_TRUE(panel().friendRowTiles()[0]->visible);
    EXPECT_TRUE(panel().friendRowTiles()[8]->visible);
    // Measured in the list's own coordinates, the ones clipRect uses, so the two can be compared
    // directly.
    Rect top = panel().friendRowTiles()[0]->boundsIn(&list);
    EXPECT_LT(top.bottom(), list.clipRect->y) << "the first row has left the window";
}

TEST_F(FriendsBoxTest, SubscriptionsEndWhenThePanelGoes) {
    m->social.playFriendsArray = friends(2);
    m->progress.survivalArray[7] = 0;
    openLevel(7);
    m->addLevelWindow(7, 1, 10, false, true);  // the result panel waits for the report's acknowledgement
    ASSERT_TRUE(m->open.friendsBox);
    // One listener and not two: nothing is left subscribed from the panel that stood beside the
    // pre-level window.
    EXPECT_EQ(server->listeners(ServerEvent::SAVE_STAT_OK), 1u);
    EXPECT_EQ(server->listeners(ServerEvent::GET_FRIENDS_STATS), 1u);
    m->removeLevelWindow();
    EXPECT_FALSE(m->open.friendsBox);
    // The server outlives the panel, so a listener left behind would still be called by later
    // answers.
    for (const char* type : {ServerEvent::SAVE_STAT_OK, ServerEvent::GET_FRIENDS_STATS, ServerEvent::GET_GLOBAL_STATS})
        EXPECT_EQ(server->listeners(type), 0u) << type;
}

TEST_F(FriendsBoxTest, BesideTheResultWindowTheWorldListWaitsForTheAcknowledgement) {
    m->social.playFriendsArray = friends(1);
    openLevel(7);
    m->deleteFbWindow();
    m->addLevelWindow(7, 1, 10, false, true);
    frames(60);
    EXPECT_EQ(panel().state, "levelWindow");
    // An index of -1 means the line has not been logged. The acknowledgement writes it and also
    // ends its own subscription, so it is handled once.
    EXPECT_EQ(Root::logIndex("SAVE STAT OK"), -1);
    emit(ServerEvent::SAVE_STAT_OK, json::object());
    EXPECT_NE(Root::logIndex("SAVE STAT OK"), -1);
    EXPECT_EQ(server->listeners(ServerEvent::SAVE_STAT_OK), 0u);
}

// Logged in through Share beside a won result: the World list is asked for once the login
// and the report's acknowledgement are both there, in either order.
TEST_F(FriendsBoxTest, BesideTheResultWindowTheWorldListFollowsTheLoginAndTheAcknowledgement) {
    for (bool acknowledgedFirst : {true, false}) {
        SCOPED_TRACE(acknowledgedFirst ? "acknowledged, then logged in" : "logged in, then acknowledged");
        facebook->loggedIn = false;
        auto& socket = static_cast<ScriptedSocket&>(*platform->socket);
        socket.connect("server", 1);
        socket.accept();
        frames(1);
        // Counts everything written to the socket so far, so the checks compare it with the count
        // taken before the login and the acknowledgement.
        auto worldRequests = [&] {
            int n = 0;
            for (const auto& t : framesOf(socket.written)) n += t.command() == protocol::Transport::C_GET_GLOBAL_STATS;
            return n;
        };
        m->addLevel(7);
        frames(2);
        m->deleteFbWindow();
        m->addLevelWindow(7, 1, 10, false, true);
        frames(60);
        ASSERT_TRUE(m->open.friendsBox);
        ASSERT_TRUE(panel().connectWindow());
        const int before = worldRequests();
        // Setting the flag alone changes nothing on screen; friendsBoxUpdate is what makes the
        // panel notice the login and swap the connect view for the tabs.
        auto logIn = [&] {
            facebook->loggedIn = true;
            m->open.friendsBox->friendsBoxUpdate();
        };
        if (acknowledgedFirst) {
            emit(ServerEvent::SAVE_STAT_OK, json::object());
            EXPECT_EQ(worldRequests(), before) << "no tabs yet";
            logIn();
        } else {
            logIn();
            EXPECT_EQ(worldRequests(), before) << "the new result is not acknowledged yet";
            emit(ServerEvent::SAVE_STAT_OK, json::object());
        }
        EXPECT_TRUE(panel().friendsWindow());
        EXPECT_EQ(worldRequests(), before + 1);
        // A repeated acknowledgement must not ask for the list again.
        emit(ServerEvent::SAVE_STAT_OK, json::object());
        EXPECT_EQ(worldRequests(), before + 1) << "one request";
        m->removeLevelWindow();
        m->removeLevel();
        frames(2);
        // The next round connects and accepts on this same socket again.
        socket.close();
    }
}

TEST_F(FriendsBoxTest, WithoutTheFacebookLoginTheConnectViewShowsTheBestScore) {
    facebook->loggedIn = false;
    m->progress.survivalArray[7] = 420;
    openLevel(7);
    auto view = panel().connectWindow();
    ASSERT_TRUE(view);
    EXPECT_EQ(text(view, "scoreTxt"), "420");
    EXPECT_EQ(text(view, "nameTxt"), m->texts.text("you"));
    EXPECT_EQ(label(view, "connectButton"), m->texts.text("fbSmallButton"));
    EXPECT_FALSE(panel().friendsWindow());
    tap(view->clip("connectButton"));
    frames(20);
    ASSERT_EQ(facebook->logins.size(), 1u);
    // Set before the login callback runs, so that the callback finds the player logged in. It then
    // asks for the profile, whose answer supplies the player's id.
    facebook->loggedIn = true;
    facebook->logins[0]();
    ASSERT_TRUE(facebook->profile);
    facebook->profile({{"id", "12345"}, {"name", "Zoe"}});
    EXPECT_EQ(m->identity.socialID, "12345");
    EXPECT_TRUE(panel().friendsWindow());
    EXPECT_FALSE(panel().connectWindow());
}

// A login made elsewhere while the panel offers its own: the next sync answer turns the
// connect view into the tabs, and the panel's button is gone with it.
TEST_F(FriendsBoxTest, ALoginElsewhereTurnsTheConnectViewIntoTheTabsOnTheSync) {
    facebook->loggedIn = false;
    openLevel(7);
    ASSERT_TRUE(panel().connectWindow());
    m->open.friendsBox->friendsBoxUpdate();
    EXPECT_TRUE(panel().connectWindow()) << "still not logged in";
    facebook->loggedIn = true;
    m->open.friendsBox->friendsBoxUpdate();
    EXPECT_FALSE(panel().connectWindow());
    EXPECT_TRUE(panel().friendsWindow());
    // No login was started from the panel, so the tabs came from the update alone.
    EXPECT_TRUE(facebook->logins.empty());
}

}  // namespace
}  // namespace kolvaro::test
