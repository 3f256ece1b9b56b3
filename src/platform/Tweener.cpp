/*
 * Moves numeric properties of display nodes to target values over time. to() strips the requested
 * properties from the node's running tweens, then queues a new tween; update() advances the queue,
 * writes eased values straight into the nodes and runs the callbacks. A tween holds its node
 * weakly and so does not keep it alive. Killing or replacing a tween only sets its dead flag, and
 * update() removes dead ones after its walk, so callbacks may do either while it runs.
 */
#include "platform/Tweener.h"

#include <algorithm>
#include <cmath>

namespace kolvaro {

// The back and elastic curves leave [0, 1] on the way: BackOut at t = 0.5 gives about 1.088, so
// the value passes its target before settling.
double ease(Ease kind, double t) {
    t = std::clamp(t, 0.0, 1.0);
    constexpr double s = 1.70158;
    switch (kind) {
        case Ease::Linear: return t;
        case Ease::QuadOut: return t * (2 - t);
        case Ease::CubicIn: return t * t * t;
        case Ease::CubicOut: { double u = t - 1; return u * u * u + 1; }
        case Ease::CubicInOut: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
        case Ease::BackIn: return t * t * ((s + 1) * t - s);
        case Ease::BackOut: { double u = t - 1; return u * u * ((s + 1) * u + s) + 1; }
        case Ease::ElasticOut: {
            // At t = 1 the formula gives about 1.0005, so both ends are returned as they are.
            if (t == 0 || t == 1) return t;
            constexpr double period = 0.3;
            constexpr double shift = period / 4;  // amplitude 1
            return std::pow(2, -10 * t) * std::sin((t - shift) * (2 * M_PI) / period) + 1;
        }
    }
    return t;
}

namespace {
double& field(DisplayObject& n, TweenProp p) {
    switch (p) {
        case TweenProp::X: return n.x;
        case TweenProp::Y: return n.y;
        case TweenProp::ScaleX: return n.scaleX;
        case TweenProp::ScaleY: return n.scaleY;
        case TweenProp::Rotation: return n.rotation;
        case TweenProp::Alpha: return n.alpha;
    }
    return n.x;
}
}  // namespace

void Tweener::to(const DisplayObject::Ptr& node, double seconds, std::initializer_list<std::pair<TweenProp, double>> props,
                 TweenOptions options) {
    to(node, seconds, std::vector<std::pair<TweenProp, double>>(props), std::move(options));
}

void Tweener::to(const DisplayObject::Ptr& node, double seconds, std::vector<std::pair<TweenProp, double>> props,
                 TweenOptions options) {
    if (!node) return;
    // The replace rule: running tweens of the node give up the properties taken here.
    for (auto& t : tweens_) {
        if (t->dead || t->key != node.get()) continue;
        auto& ch = t->channels;
        ch.erase(std::remove_if(ch.begin(), ch.end(),
                                [&](const Channel& c) {
                                    return std::any_of(props.begin(), props.end(),
                                                       [&](const auto& p) { return p.first == c.prop; });
                                }),
                 ch.end());
        if (ch.empty()) t->dead = true;
    }
    auto t = std::make_shared<Tween>();
    t->node = node;
    t->key = node.get();
    t->duration = std::max(0.0, seconds) * 1000.0;
    t->delay = std::max(0.0, options.delay) * 1000.0;
    t->easing = options.ease;
    t->onStart = std::move(options.onStart);
    t->onComplete = std::move(options.onComplete);
    // The 0 is a placeholder: update() reads the start value once the delay is over.
    for (const auto& [prop, value] : props) t->channels.push_back({prop, 0, value});
    tweens_.push_back(std::move(t));
}

void Tweener::killTweensOf(const DisplayObject* node) {
    for (auto& t : tweens_)
        if (t->key == node) t->dead = true;
}

bool Tweener::isTweening(const DisplayObject* node) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) { return !t->dead && t->key == node; });
}

void Tweener::update(double milliseconds) {
    // Callbacks may start or kill tweens: walk a snapshot.
    auto running = tweens_;
    for (auto& t : running) {
        if (t->dead) continue;
        auto node = t->node.lock();
        if (!node) {
            t->dead = true;
            continue;
        }
        t->elapsed += milliseconds;
        if (t->elapsed < t->delay) continue;
        if (!t->started) {
            t->started = true;
            // Read before onStart runs, so a value that callback sets on the node does not become
            // the start.
            for (auto& c : t->channels) c.from = field(*node, c.prop);
            if (t->onStart) t->onStart();
            // onStart may have killed this tween or replaced all its properties.
            if (t->dead) continue;
        }
        // Time past the delay counts at once: delay 100, duration 200 and elapsed 150 give
        // progress 0.25, which QuadOut eases to 0.4375. A zero duration finishes here.
        double progress = t->duration > 0 ? (t->elapsed - t->delay) / t->duration : 1.0;
        double k = ease(t->easing, std::min(1.0, progress));
        for (auto& c : t->channels) field(*node, c.prop) = progress >= 1 ? c.to : c.from + (c.to - c.from) * k;
        if (progress >= 1) {
            // Marked before the callback, so a follow-up tween started in onComplete finds this
            // one already ended.
            t->dead = true;
            if (t->onComplete) t->onComplete();
        }
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->dead; }), tweens_.end());
}

}  // namespace kolvaro
