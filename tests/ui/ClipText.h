#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/Clip.h"
#include "platform/Stage.h"
#include "platform/TextField.h"

namespace kolvaro::test {

// A press and a release on the middle of a node, through the stage, as a finger would.
inline void tapNode(Stage& stage, const DisplayObject::Ptr& node) {
    ASSERT_TRUE(node);
    Point p = node->localToGlobal({0, 0});
    stage.pointer(PointerType::Press, p);
    stage.pointer(PointerType::Release, p);
}

// The text of a clip's field, "<none>" where the clip or the field is missing.
inline std::string clipText(const ClipPtr& clip, const std::string& field) {
    auto t = clip ? clip->textField(field) : nullptr;
    return t ? t->text() : "<none>";
}

// The label of a clip's button.
inline std::string buttonLabel(const ClipPtr& clip, const std::string& button) {
    return clipText(clip ? clip->clip(button) : nullptr, "btnTxt");
}

}  // namespace kolvaro::test
