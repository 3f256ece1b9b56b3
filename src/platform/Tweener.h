#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/DisplayObject.h"

namespace kolvaro {

enum class Ease { Linear, QuadOut, CubicIn, CubicOut, CubicInOut, BackIn, BackOut, ElasticOut };

// Eased progress for t in [0, 1].
double ease(Ease kind, double t);

enum class TweenProp { X, Y, ScaleX, ScaleY, Rotation, Alpha };

struct TweenOptions {
    double delay = 0;              // seconds before the tween starts
    Ease ease = Ease::QuadOut;     // the default easing
    std::function<void()> onStart;
    std::function<void()> onComplete;
};

// Numeric properties of display nodes over time. A new tween of a node's
// property replaces a running tween of that property: the old tween stops
// driving it, and once it drives nothing its completion never runs. A tween
// whose node no longer exists ends silently.
class Tweener {
public:
    void to(const DisplayObject::Ptr& node, double seconds, std::initializer_list<std::pair<TweenProp, double>> props,
            TweenOptions options = {});
    void to(const DisplayObject::Ptr& node, double seconds, std::vector<std::pair<TweenProp, double>> props,
            TweenOptions options = {});
    // Stops every tween of the node; no completion runs.
    void killTweensOf(const DisplayObject* node);
    bool isTweening(const DisplayObject* node) const;
    // Advances every tween by a frame's duration.
    void update(double milliseconds);
    size_t active() const { return tweens_.size(); }
    void clear() { tweens_.clear(); }

private:
    struct Channel {
        TweenProp prop;
        double from = 0, to = 0;
    };
    struct Tween {
        std::weak_ptr<DisplayObject> node;
        const DisplayObject* key;
        double duration, delay, elapsed = 0;
        Ease easing;
        std::vector<Channel> channels;
        std::function<void()> onStart, onComplete;
        bool started = false;
        bool dead = false;
    };
    std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace kolvaro
