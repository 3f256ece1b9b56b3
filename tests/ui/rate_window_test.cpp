// The rate prompt on its own: what its two buttons ask of the root, and a prompt the root
// has already taken away.
#include "UiWorld.h"
#include "ui/RateWindow.h"

namespace kolvaro::test {
namespace {

// Base UiWorld and the window member are set up before the constructor body runs, so the prompt is
// shown first and the pause is set by hand afterwards. Starting from true is what makes the later
// checks for a false pause prove that a button released it.
struct RatePromptWindow : ::testing::Test, UiWorld {
    std::shared_ptr<RateWindow> window = show(std::make_shared<RateWindow>(ui));
    RatePromptWindow() { frame.pause = true; }
    void press(const char* button) {
        tap(window->graphics->clip(button));
        // The button's request to the root arrives during these frames, not inside the tap.
        frames(20);
    }
};

TEST_F(RatePromptWindow, RateMarksTheGameRatedThenOpensTheStorePageAndCloses) {
    press("rateButton");
    EXPECT_TRUE(ratePrompt.alreadyRated);
    EXPECT_FALSE(frame.pause);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"openRatePage", "removeRateWindow"}));
}

TEST_F(RatePromptWindow, LaterClosesAndStoresNothing) {
    press("closeButton");
    EXPECT_FALSE(ratePrompt.alreadyRated);
    EXPECT_FALSE(frame.pause);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"removeRateWindow"}));
}

TEST_F(RatePromptWindow, AButtonOfAPromptTheRootHasClosedDoesNothing) {
    struct Case {
        const char* name;
        bool closedBeforeThePress;
    };
    for (Case c : {Case{"closed, then pressed", true}, Case{"closed during the spring-back", false}}) {
        SCOPED_TRACE(c.name);
        windows.calls.clear();
        window = show(std::make_shared<RateWindow>(ui));
        // The fixture's own shared_ptr keeps the prompt alive, so its button can still be pressed.
        if (c.closedBeforeThePress) windows.shown.clear();
        tap(window->graphics->clip("rateButton"));
        // In the second case this falls between the press and its delayed action.
        windows.shown.clear();
        frames(20);
        EXPECT_TRUE(windows.calls.empty());
        EXPECT_FALSE(ratePrompt.alreadyRated);
    }
}

}  // namespace
}  // namespace kolvaro::test
