#include "level/BubblePlace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kolvaro {

namespace {

constexpr double kTail = 18;      // from the body's edge to the tip
constexpr double kTailHalf = 12;  // half the tail's base
constexpr double kCorner = 14;    // the body's rounded corners, which the tail keeps clear of
constexpr double kGap = 8;        // between the tip and the subject, clear of the tip's ink
constexpr double kMargin = 4;     // between the body and the screen's edge
constexpr double kInk = 7;        // the tail's stroke, shadow and pixel rounding reach this far past its tip
constexpr double kBodyInk = 3;    // and the body's past its outline

// Which edge of the body the tail leaves from.
enum class Edge { Bottom, Top, Left, Right };

struct Candidate {
    Edge edge;
    Point tip;
};

double clampInto(double v, double lo, double hi) { return lo > hi ? (lo + hi) / 2 : std::clamp(v, lo, hi); }

// The body's rectangle on the layer with the tail tip on `tip`, before it is fitted to the screen.
Rect bodyFor(Edge edge, Point tip, double w, double h) {
    switch (edge) {
        case Edge::Bottom: return {tip.x - w / 2, tip.y - kTail - h, w, h};
        case Edge::Top: return {tip.x - w / 2, tip.y + kTail, w, h};
        case Edge::Left: return {tip.x + kTail, tip.y - h / 2, w, h};
        case Edge::Right: return {tip.x - kTail - w, tip.y - h / 2, w, h};
    }
    return {};
}

// Moves the body wholly onto the screen (centred where the screen is too small).
Rect fitted(Rect r, const Rect& screen) {
    r.x = clampInto(r.x, screen.x + kMargin, screen.right() - kMargin - r.width);
    r.y = clampInto(r.y, screen.y + kMargin, screen.bottom() - kMargin - r.height);
    return r;
}

// Whether fitting moved the body along the tail's axis, so the tail no longer reaches its tip.
bool tailCut(Edge edge, const Rect& wanted, const Rect& got) {
    const bool vertical = edge == Edge::Bottom || edge == Edge::Top;
    return std::abs(vertical ? wanted.y - got.y : wanted.x - got.x) > 1e-9;
}

// The tail's tip for its base on the body's edge.
Point tipOf(Edge edge, Point base) {
    switch (edge) {
        case Edge::Bottom: return {base.x, base.y + kTail};
        case Edge::Top: return {base.x, base.y - kTail};
        case Edge::Left: return {base.x - kTail, base.y};
        case Edge::Right: return {base.x + kTail, base.y};
    }
    return base;
}

BubblePlace placed(Edge edge, Point tip, const Rect& b, const Rect& bodyOnLayer) {
    BubblePlace p;
    p.at = {bodyOnLayer.x - b.x, bodyOnLayer.y - b.y};
    const Rect& r = bodyOnLayer;
    Point base;
    Rect tail;
    const double along = kCorner + kTailHalf;
    switch (edge) {
        case Edge::Bottom:
            base = {clampInto(tip.x, r.x + along, r.right() - along), r.bottom()};
            tail = {base.x - kTailHalf, base.y, 2 * kTailHalf, kTail};
            p.tailTurn = 0;
            break;
        case Edge::Top:
            base = {clampInto(tip.x, r.x + along, r.right() - along), r.y};
            tail = {base.x - kTailHalf, base.y - kTail, 2 * kTailHalf, kTail};
            p.tailTurn = 180;
            break;
        case Edge::Left:
            base = {r.x, clampInto(tip.y, r.y + along, r.bottom() - along)};
            tail = {base.x - kTail, base.y - kTailHalf, kTail, 2 * kTailHalf};
            p.tailTurn = 90;
            break;
        case Edge::Right:
            base = {r.right(), clampInto(tip.y, r.y + along, r.bottom() - along)};
            tail = {base.x, base.y - kTailHalf, kTail, 2 * kTailHalf};
            p.tailTurn = -90;
            break;
    }
    p.tail = {base.x - p.at.x, base.y - p.at.y};
    const Point end = tipOf(edge, base);
    p.footprint = Rect{r.x - kBodyInk, r.y - kBodyInk, r.width + 2 * kBodyInk, r.height + 2 * kBodyInk}
                      .united(tail)
                      .united({end.x - kInk, end.y - kInk, 2 * kInk, 2 * kInk});
    return p;
}

bool within(const Rect& r, const Rect& screen) {
    return r.x >= screen.x && r.y >= screen.y && r.right() <= screen.right() && r.bottom() <= screen.bottom();
}

Point centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

}  // namespace

bool overlaps(const Rect& a, const Rect& b) {
    return !a.empty() && !b.empty() && a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

BubblePlace placeBubble(Rect body, Point tip, Rect subject, Rect screen) {
    const double w = body.width, h = body.height;
    // Around a subject with no area, the sides are those of its point.
    const Rect s = subject.empty() ? Rect{tip.x, tip.y, 0, 0} : subject;
    const Candidate candidates[] = {
        {Edge::Bottom, tip},
        {Edge::Bottom, {tip.x, s.y - kGap}},
        {Edge::Top, {tip.x, s.bottom() + kGap}},
        {Edge::Right, {s.x - kGap, clampInto(tip.y, s.y, s.bottom())}},
        {Edge::Left, {s.right() + kGap, clampInto(tip.y, s.y, s.bottom())}},
    };
    const Point home = centre(bodyFor(Edge::Bottom, tip, w, h));
    BubblePlace best = placed(Edge::Bottom, tip, body, fitted(bodyFor(Edge::Bottom, tip, w, h), screen));
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const Candidate& c : candidates) {
        const Rect wanted = bodyFor(c.edge, c.tip, w, h);
        const Rect got = fitted(wanted, screen);
        if (tailCut(c.edge, wanted, got)) continue;
        BubblePlace p = placed(c.edge, c.tip, body, got);
        if (overlaps(p.footprint, subject) || !within(p.footprint, screen)) continue;
        const Point m = centre(got);
        const double d = std::hypot(m.x - home.x, m.y - home.y);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

}  // namespace kolvaro
