// The pause window: its goal lines, its three ways on with their life rules and reports.
#include "GameFixture.h"
#include "UiFixture.h"
#include "level/Level.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/LevelMenu.h"
#include "ui/PauseWindow.h"
#include "ui/SmallWindow.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/LevelMenu.h"

namespace kolvaro::test {
namespace {

using protocol::Transport;

// A level in play on a logged-in root, paused.
struct Paused : Game {
    // Leaves a started level behind the open pause window. The socket and sound records are
    // emptied last, so a test sees only what follows the pause.
    explicit Paused(int levelNumber, int hearts) {
        logIn();
        m.addLevel(levelNumber);
        m.startPlayAtOnce();
        // Set after the level has started, so the count a test asks for stands whatever the start
        // did to it.
        m.lives.heart = hearts;
        m.addPauseWindow();
        socket().written.clear();
        sound().calls.clear();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Null once the pause window has closed.
    ClipPtr window() const { return m.open.pauseWindow ? m.open.pauseWindow->graphics : nullptr; }
    // Works only while the pause window is open, because the button is looked up through window().
    // It does not wait for the spring-back, so a test can press a second button in the meantime.
    void tapButton(const std::string& button) {
        tapNode(*platform->stage, window()->clip(button));
        untilTheArtIsMade();
    }
    // Picks the result reports out of everything written to the socket, in the order sent, and
    // passes over other commands.
    std::vector<protocol::SaveStatMessage> reports() {
        std::vector<protocol::SaveStatMessage> sent;
        for (const auto& t : written())
            if (t.command() == Transport::C_SAVE_STAT) sent.push_back(t.data().GetExtension(protocol::SaveStatMessage::save_stat));
        return sent;
    }
};

// The second under way when the game was paused starts afresh at Resume.
TEST(PauseWindow, ResumeRestartsTheClocksTick) {
    Paused p(6, 3);
    Main& m = p.m;
    p.frame(2000);  // paused for two seconds
    // Read after the two paused seconds, so the checks below measure only what Resume and the
    // frames after it take off.
    const double clock = m.open.level->levelTimer;
    p.tapButton("resumeButton");
    p.frames(20);
    ASSERT_FALSE(m.frame.pause);
    EXPECT_DOUBLE_EQ(m.open.level->levelTimer, clock) << "no second is taken at once";
    p.frame(1000);
    // One second takes 60 off, so the level's timer counts in sixtieths of a second.
    EXPECT_DOUBLE_EQ(m.open.level->levelTimer, clock - 60);
}

// Restart and Exit take a life only above level 4: on level 5 one heart becomes 0, on level 4 it
// stays 1. With no heart, Restart is refused and the game stays paused under the "life" dialog,
// while Exit still leaves and the count stays at 0 instead of going below it.
TEST(PauseWindow, ItsWaysOnWithTheirLifeRules) {
    // PreLevel is the state after a restart: the level exists and is held paused under the booster
    // window.
    enum class After { Playing, Paused, PreLevel, Map };
    struct Case {
        const char* name;
        int level, hearts;
        const char* button;
        int heartsAfter;
        After after;
        bool reported;
        bool lifeDialog;
    };
    const Case cases[] = {
        {"resume", 6, 3, "resumeButton", 3, After::Playing, false, false},
        {"restart above level 4 takes a life", 5, 1, "restartButton", 0, After::PreLevel, true, false},
        {"restart on level 4 keeps it", 4, 1, "restartButton", 1, After::PreLevel, true, false},
        {"restart without a life", 6, 0, "restartButton", 0, After::Paused, false, true},
        {"map above level 4 takes a life", 6, 2, "exitButton", 1, After::Map, true, false},
        {"map without a life leaves at 0", 5, 0, "exitButton", 0, After::Map, true, false},
        {"map on level 3 takes none", 3, 2, "exitButton", 2, After::Map, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each row, so hearts, reports and sounds do not carry over.
        Paused p(c.level, c.hearts);
        Main& m = p.m;
        p.tapButton(c.button);
        p.frames(20);
        EXPECT_EQ(m.lives.heart, c.heartsAfter);
        EXPECT_EQ(static_cast<bool>(m.open.pauseWindow), c.after == After::Paused);
        EXPECT_EQ(static_cast<bool>(m.open.level), c.after != After::Map);
        EXPECT_EQ(static_cast<bool>(m.open.levelMenu), c.after == After::Map);
        EXPECT_EQ(static_cast<bool>(m.open.chooseBoosterWindow), c.after == After::PreLevel);
        if (c.after != After::Map) {
            EXPECT_EQ(m.frame.pause, c.after != After::Playing);
        }
        EXPECT_EQ(m.open.smallWindow ? m.open.smallWindow->type : "", c.lifeDialog ? "life" : "");
        // Both sounds must have begun since the pause. A restart starts them too, although the
        // level is still held.
        bool music = p.sound().played("InGameMusic") && p.sound().played("BackAmbient");
        EXPECT_EQ(music, c.after == After::Playing || c.after == After::PreLevel);
        auto sent = p.reports();
        ASSERT_EQ(sent.size(), c.reported ? 1u : 0u);
        // A run that is given up is still reported, under its own level and with zero score and
        // stars. The refused restart sends nothing, because its run goes on.
        if (c.reported) {
            EXPECT_EQ(sent[0].level(), c.level);
            EXPECT_EQ(sent[0].score(), 0);
            EXPECT_EQ(sent[0].stars(), 0);
        }
        if (c.after == After::Map) {
            EXPECT_EQ(m.open.levelMenu->levelNumber, c.level);
        }
        // Each window that is left standing has exactly its own backdrop.
        size_t open = (m.open.pauseWindow ? 1 : 0) + (m.open.smallWindow ? 1 : 0) + (m.open.friendsBox ? 1 : 0);
        EXPECT_EQ(m.windowFaders(), open);
    }
}

// The refused restart leaves the same window standing after its button was used. Resume must work
// from there, or the player would be stuck in the pause.
TEST(PauseWindow, RestartWithoutALifeWiresItsButtonsAgain) {
    Paused p(7, 0);
    p.tapButton("restartButton");
    p.frames(20);
    ASSERT_TRUE(p.m.open.smallWindow);
    p.m.removeSmallWindow();
    p.tapButton("resumeButton");
    p.frames(20);
    EXPECT_FALSE(p.m.open.pauseWindow);
    EXPECT_FALSE(p.m.frame.pause);
}

// Had Exit or Restart acted as well, level 8 would have cost a life, leaving 2, and a report would
// have been sent.
TEST(PauseWindow, OnePressActsAndTheOthersWaitForNothing) {
    Paused p(8, 3);
    p.tapButton("resumeButton");
    p.tapButton("exitButton");  // during Resume's spring-back
    p.tapButton("restartButton");
    p.frames(20);
    EXPECT_FALSE(p.m.open.pauseWindow);
    EXPECT_TRUE(p.m.open.level) << "only Resume acted";
    EXPECT_EQ(p.m.lives.heart, 3);
    EXPECT_TRUE(p.reports().empty());
}

// The window goes while Exit is still springing back, and the 20 frames let that movement end. If
// its completion acted all the same, the level would be gone, the map open and the hearts down to
// 2.
TEST(PauseWindow, ClosedByTheRootItsSpringBackDoesNothing) {
    Paused p(9, 3);
    p.tapButton("exitButton");
    p.m.resumePlay();  // the Back key closes the window as Resume does
    EXPECT_FALSE(p.m.frame.pause);
    EXPECT_GE(p.sound().played("InGameMusic"), 1u);
    EXPECT_GE(p.sound().played("BackAmbient"), 1u);
    p.frames(20);
    EXPECT_TRUE(p.m.open.level) << "the map's spring-back found the window gone";
    EXPECT_FALSE(p.m.open.levelMenu);
    EXPECT_EQ(p.m.lives.heart, 3);
}

// A stars code of 3 means one star reached, so the second line asks for 2. A code of 5 means all
// three, and then the goal is the record.
TEST(PauseWindow, TheGoalLinesOfTheRunningLevel) {
    struct Case {
        const char* name;
        int level, code;
        bool record;
    };
    const Case cases[] = {
        {"a tutorial level names the level", 3, 2, false},
        {"the next star", 12, 3, false},
        {"three stars: the record to beat", 12, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        g.m.progress.starsArray[c.level] = c.code;
        g.m.addLevel(c.level);
        g.m.startPlayAtOnce();
        g.m.addPauseWindow();
        ClipPtr w = g.m.open.pauseWindow->graphics;
        // The cast to a whole number matters: std::to_string on a double would add six decimals,
        // and the text would never match.
        std::string target = std::to_string(static_cast<long long>(g.m.open.level->scoreTarget));
        EXPECT_EQ(UiRoot::text(w, "pausedTxt"), g.m.texts.text("paused"));
        std::string first = UiRoot::text(w, "goalText_01"), second = UiRoot::text(w, "getTxt");
        // Levels up to 4 name the level instead of a score, whatever their stars code is.
        if (c.level <= 4) {
            EXPECT_EQ(first, g.m.texts.text("completeLevel") + " " + std::to_string(c.level));
            EXPECT_EQ(second, g.m.texts.text("newRecordTxt"));
        } else if (c.record) {
            EXPECT_EQ(first, g.m.texts.text("gain") + " " + g.m.texts.text("recordTxt") + " " + target + " " +
                                 g.m.texts.text("scores"));
            EXPECT_EQ(second, g.m.texts.text("newRecordTxt"));
        } else {
            EXPECT_EQ(first, g.m.texts.text("gain") + " " + target + " " + g.m.texts.text("scores"));
            EXPECT_EQ(second, g.m.texts.text("getTxt") + " 2 " + g.m.texts.text("getStars"));
        }
        EXPECT_EQ(UiRoot::label(w, "resumeButton"), g.m.texts.text("resumeButton"));
        EXPECT_EQ(UiRoot::label(w, "exitButton"), g.m.texts.text("exitButton"));
    }
}

}  // namespace
}  // namespace kolvaro::test
