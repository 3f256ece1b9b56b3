/*
 * Builds the body of a social window and switches it between two panels in the same place, a list
 * of tiles and a login button. The list has an order: the box is placed and filled first, then
 * finishTiles measures it and fixes how far it drags. Callbacks that may come late, after a login,
 * a posted event or a time-out, test the owner's token before they run.
 */
#include "ui/SocialWindowFrame.h"

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "social/FacebookConnect.h"
#include "ui/SocialParts.h"
#include "ui/UiContext.h"

namespace kolvaro {

namespace {
constexpr double kPanelY = 15;
// The list panel's window, in its own coordinates (its well in the art).
constexpr double kWindowLeft = -355, kWindowRight = 355, kWindowHalfHeight = 140;
constexpr double kWellRim = 1.5;  // half the well's border: the tiles are cut at its outer edge
}  // namespace

SocialWindowFrame::SocialWindowFrame(UiContext& root, const char* symbol, const char* name, const char* titleKey,
                                     const char* descriptionKey, std::weak_ptr<int> alive)
    : graphics(root.platform.art->create(symbol)), root_(root), alive_(std::move(alive)) {
    graphics->name = name;
    Log::write(std::string("SOCIAL WINDOW: ") + name);
    setText(graphics, "titleTxt", root.texts.text(titleKey));
    setText(graphics, "descriptionTxt", root.texts.text(descriptionKey));
    friendsWindow = root.platform.art->create("FriendsWindowBigMC");
    connectWindow = root.platform.art->create("ConnectWindowBigMC");
    // Both panels start hidden at the same height; showConnect or showList then reveals one and
    // hides the other.
    for (const auto& panel : {friendsWindow, connectWindow}) {
        panel->y = kPanelY;
        panel->visible = false;
        graphics->addChild(panel);
    }
    setText(connectWindow, "fbTxt", root.texts.text("connectTxt"));
    setLabel(connectWindow->clip("fbButton"), root.texts.text("fbButton"));
}

bool SocialWindowFrame::facebookLoggedIn() const {
    return root_.facebookConnect && root_.facebookConnect->authenticated();
}

void SocialWindowFrame::armExit(std::function<void()> close) {
    armButton(root_, graphics->clip("exitButton"), PointerType::Release, alive_, std::move(close));
}

void SocialWindowFrame::showConnect(std::function<void()> loggedIn) {
    connectWindow->visible = true;
    friendsWindow->visible = false;
    // The handler takes the root and the token by value rather than this, because the login may
    // complete after the frame has gone.
    UiContext* root = &root_;
    std::weak_ptr<int> alive = alive_;
    armButton(root_, connectWindow->clip("fbButton"), PointerType::Release, alive_, [root, alive, loggedIn] {
        // The reward and the switch are the root's: they hold whether or not the window stays open.
        root->socialHost.socialLogin(LoginPlace::SocialWindow, [alive, loggedIn] {
            if (alive.lock()) loggedIn();
        });
    });
}

void SocialWindowFrame::showList() {
    connectWindow->visible = false;
    // The hidden button loses its handler, so it cannot start another login; showConnect arms it
    // again.
    if (auto button = connectWindow->clip("fbButton")) button->removeAllListeners();
    friendsWindow->visible = true;
}

void SocialWindowFrame::placeBox(double x, double y) {
    if (auto box = friendsBox()) {
        box->x = x;
        box->y = y;
    }
}

ClipPtr SocialWindowFrame::addTile(const char* symbol, double x, double y) {
    auto tile = root_.platform.art->create(symbol);
    tile->x = x;
    tile->y = y;
    // Tiles ignore the pointer themselves; finishTiles lays one area over them that takes the
    // presses for the whole list.
    tile->mouseEnabled = tile->mouseChildren = false;
    friendsBox()->addChild(tile);
    tiles_.push_back(tile);
    return tile;
}

void SocialWindowFrame::finishTiles(size_t scrollAbove, std::function<void(Point, Point)> onRelease) {
    auto box = friendsBox();
    if (!box) return;
    drag_ = std::make_unique<DragList>(root_.platform.tweens, friendsWindow, box, DragList::Axis::X);
    Rect b = box->localBounds();
    double left = box->x;
    // How far the content passes the window's right edge, plus a margin of 10. With the box at
    // -345 and content from 0 to 900, this is 900 - 700 + 10 = 210. The box may then go left to
    // -555, where its content ends at 345, 10 inside the edge at 355.
    double overflow = b.x + b.width - (kWindowRight - left) + 10;
    bool scrolls = tiles_.size() > scrollAbove;
    // With too few tiles, or with content that fits, both edges are the starting place and the box
    // has no travel.
    drag_->setEdges(scrolls && overflow > 0 ? left - overflow : left, left);
    drag_->setScrolls(scrolls);
    // The whole well catches the pointer, above the tiles and wherever the box has moved.
    auto area = make<HitArea>();
    area->name = "dragArea";
    // Comes to x -355, y -140, width 710 and height 280, centred on the panel's origin.
    area->area = {kWindowLeft, -kWindowHalfHeight, kWindowRight - kWindowLeft, 2 * kWindowHalfHeight};
    friendsWindow->addChild(area);
    drag_->attach(area, std::move(onRelease));
    drag_->setWindow(grown(area->area, kWellRim));
}

void SocialWindowFrame::whenShown(std::function<void()> setUp) {
    std::weak_ptr<int> alive = alive_;
    // Posting instead of calling lets the window's construction finish first; if the window is
    // gone when the event runs, setUp is skipped.
    root_.platform.events.post([alive, setUp] {
        if (alive.lock()) setUp();
    });
}

void SocialWindowFrame::waitForAnswer(std::function<void()> gaveUp) {
    // An empty node serves as the timer: moving its x takes the waiting time, and the end of the
    // move is the time-out. The completion holds the node weakly, so gaveUp is skipped once
    // answered() has let go of it and nothing else keeps it.
    wait_ = make<DisplayObject>();
    std::weak_ptr<int> alive = alive_;
    std::weak_ptr<DisplayObject> wait = wait_;
    root_.platform.tweens.to(wait_, kAnswerWaitSeconds, {{TweenProp::X, 1.0}},
                              {.ease = Ease::Linear, .onComplete = [alive, wait, gaveUp] {
                                   if (alive.lock() && wait.lock()) gaveUp();
                               }});
}

}  // namespace kolvaro
