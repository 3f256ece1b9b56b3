// The booster catalogue opened by the root: Close and its backdrop.
#include "UiFixture.h"
#include "ui/BoostersWindow.h"

namespace kolvaro::test {
namespace {

struct Catalogue : ::testing::Test, UiRoot {
    Main* m = nullptr;
    BoostersWindow* window = nullptr;
    void SetUp() override {
        m = &startWithServices();
        m->addBoostersWindow();
        window = m->open.boostersWindow.get();
        frame();
    }
};

TEST_F(Catalogue, CloseActsOnceAndTakesItsBackdropAway) {
    ASSERT_EQ(m->windowFaders(), 1u);
    auto close = window->graphics->clip("closeButton");
    tap(close);
    tap(close);  // a second press before the spring-back ends is not taken
    EXPECT_TRUE(m->open.boostersWindow);
    frames(16);
    EXPECT_FALSE(m->open.boostersWindow);
    EXPECT_EQ(m->windowFaders(), 0u);
    // Another catalogue opened meanwhile is left alone by a late completion.
    m->addBoostersWindow();
    auto next = m->open.boostersWindow;
    frames(20);
    EXPECT_EQ(m->open.boostersWindow, next);
}

}  // namespace
}  // namespace kolvaro::test
