#include "ui/ButtonSpring.h"

#include "platform/Tweener.h"

namespace kolvaro {

namespace {

// Whether taps reach the node: no node above it holds its children's taps back.
bool takesTaps(const DisplayObject& node) {
    for (const DisplayObject* n = node.parent(); n; n = n->parent())
        if (!n->mouseChildren) return false;
    return true;
}

}  // namespace

void springButton(Tweener& tweens, const DisplayObject::Ptr& button, std::function<void()> action, double squash,
                  double seconds) {
    if (!button) return;
    button->scaleX = button->scaleY = squash;
    // A screen that stops taking taps during the spring-back (it is being left) keeps the action from running.
    auto onComplete = [weak = std::weak_ptr<DisplayObject>(button), held = !takesTaps(*button),
                       action = std::move(action)] {
        auto node = weak.lock();
        if (action && (held || (node && takesTaps(*node)))) action();
    };
    tweens.to(button, seconds, {{TweenProp::ScaleX, 1.0}, {TweenProp::ScaleY, 1.0}},
              {.ease = Ease::ElasticOut, .onComplete = std::move(onComplete)});
}

}  // namespace kolvaro
