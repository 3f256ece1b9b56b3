#pragma once

#include <functional>

#include "platform/DisplayObject.h"

namespace kolvaro {

class Tweener;

// The feedback every button of the menus gives: it shrinks to `squash` of its size and
// springs back to full size over `seconds` (0.25 s as a rule) with an elastic ease-out, and `action` runs when
// the spring-back ends. A second press during the spring-back starts it again and the
// first action never runs, so a quick double tap acts once. Nor does it run when the
// button's screen stops taking taps before the spring-back ends.
void springButton(Tweener& tweens, const DisplayObject::Ptr& button, std::function<void()> action = nullptr,
                  double squash = 0.75, double seconds = 0.25);

}  // namespace kolvaro
