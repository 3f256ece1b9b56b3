/*
 * Shrinks a button at once and tweens it back to scale 1, whatever its scale was before, with the
 * action as the tween's completion callback.
 */
#include "ui/ButtonSpring.h"

#include "platform/Tweener.h"

namespace kolvaro {

void springButton(Tweener& tweens, const DisplayObject::Ptr& button, std::function<void()> action, double squash,
                  double seconds) {
    // Without a button the action is dropped, not run at once.
    if (!button) return;
    button->scaleX = button->scaleY = squash;
    tweens.to(button, seconds, {{TweenProp::ScaleX, 1.0}, {TweenProp::ScaleY, 1.0}},
              {.ease = Ease::ElasticOut, .onComplete = std::move(action)});
}

}  // namespace kolvaro
