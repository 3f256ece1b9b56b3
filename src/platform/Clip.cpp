/*
 * Builds a node tree from a symbol definition and swaps part of it as frames change. The
 * constructor makes the children that last for every frame, then showFrame() removes the nodes of
 * the old frame and builds those of the new one between them. build() turns one item into a node,
 * nesting further clips for child and instance items.
 */
#include "platform/Clip.h"

#include <algorithm>
#include <cmath>

#include "platform/ArtLibrary.h"
#include "platform/Shape.h"
#include "platform/TextField.h"

namespace kolvaro {

namespace {
// Position, rotation and scale of a node from a matrix without skew.
void place(DisplayObject& node, const Matrix& m) {
    node.x = m.tx;
    node.y = m.ty;
    double sx = std::hypot(m.a, m.b);
    node.scaleX = sx;
    node.rotation = sx > 0 ? std::atan2(m.b, m.a) * 180.0 / M_PI : 0;
    // The determinant keeps a mirror that hypot would lose: a=1, d=-1 with b=c=0 gives scaleX 1,
    // rotation 0 and scaleY -1.
    node.scaleY = sx > 0 ? m.determinant() / sx : std::hypot(m.c, m.d);
}

long attachedIndex(DisplayObject& parent, const std::weak_ptr<DisplayObject>& weak) {
    auto node = weak.lock();
    return node ? parent.childIndex(node.get()) : -1;
}
}  // namespace

Clip::Clip(std::shared_ptr<const SymbolDef> symbol, ArtLibrary* library)
    : symbol_(std::move(symbol)), library_(library) {
    for (const auto& item : symbol_->under) {
        auto node = build(item);
        addChild(node);
        underNodes_.push_back(node);
    }
    for (const auto& item : symbol_->over) {
        auto node = build(item);
        addChild(node);
        overNodes_.push_back(node);
    }
    showFrame(1);
}

DisplayObject::Ptr Clip::build(const ItemDef& item) {
    DisplayObject::Ptr node;
    switch (item.kind) {
        case ItemDef::Kind::Static:
            node = item.image   ? std::make_shared<Shape>(item.image, item.area, item.bounds)
                   : item.paint ? Shape::painted(item.paint, item.area)
                                : Shape::solid(item.fill, item.area);
            break;
        case ItemDef::Kind::Child:
            node = std::make_shared<Clip>(item.child, library_);
            break;
        case ItemDef::Kind::Instance:
            // A broken item, or an instance without a library, becomes an empty one-frame clip, so
            // it still gets its name and place below.
            node = library_ && item.broken.empty()
                       ? library_->create(item.symbolName)
                       : std::make_shared<Clip>(std::make_shared<SymbolDef>(SymbolDef{item.symbolName, {}, {FrameDef{}}, {}}), nullptr);
            break;
        case ItemDef::Kind::Text: {
            auto tf = std::make_shared<TextField>(item.text.width, item.text.height);
            tf->fontSize = item.text.fontSize;
            tf->bold = item.text.bold;
            tf->color = item.text.color;
            tf->align = item.text.align;
            tf->multiline = item.text.multiline;
            tf->setText(item.text.text);
            node = tf;
            break;
        }
    }
    node->name = item.name;
    if (item.kind != ItemDef::Kind::Static) place(*node, item.placement);
    return node;
}

void Clip::showFrame(int frame) {
    // Out-of-range frames stop at the ends, so nextFrame() on the last frame returns below and
    // leaves its nodes untouched.
    frame = std::clamp(frame, 1, totalFrames());
    if (frame == frame_) return;
    // A frame node that was moved to another parent is left there.
    for (auto& weak : frameNodes_)
        if (auto node = weak.lock(); node && node->parent() == this) removeChild(node.get());
    frameNodes_.clear();
    frame_ = frame;

    // Frame content goes beneath the first every-frame child drawn over it,
    // or above the last one drawn under it.
    size_t at = 0;
    // With under nodes at 0 and 1 and an over node at 2, content starts at 2 and pushes the over
    // node up; an index of -1 does not count.
    long firstOver = -1;
    for (auto& weak : overNodes_) {
        long i = attachedIndex(*this, weak);
        if (i >= 0 && (firstOver < 0 || i < firstOver)) firstOver = i;
    }
    if (firstOver >= 0) {
        at = static_cast<size_t>(firstOver);
    } else {
        for (auto& weak : underNodes_) at = std::max(at, static_cast<size_t>(attachedIndex(*this, weak) + 1));
    }
    for (const auto& item : symbol_->frames[static_cast<size_t>(frame - 1)].items) {
        auto node = build(item);
        addChildAt(node, at++);
        frameNodes_.push_back(node);
    }
}

void Clip::gotoAndStop(int frame) { showFrame(frame); }

bool Clip::gotoAndStop(const std::string& label) {
    // The first frame with the label wins, and index 0 is frame 1; an empty or unknown label
    // changes nothing and returns false.
    for (size_t i = 0; i < symbol_->frames.size(); ++i)
        if (!label.empty() && symbol_->frames[i].label == label) {
            showFrame(static_cast<int>(i) + 1);
            return true;
        }
    return false;
}

void Clip::nextFrame() { showFrame(frame_ + 1); }
void Clip::prevFrame() { showFrame(frame_ - 1); }

// Null also when the child of that name is another kind of node.
std::shared_ptr<Clip> Clip::clip(const std::string& childName) const {
    return std::dynamic_pointer_cast<Clip>(getChildByName(childName));
}

std::shared_ptr<TextField> Clip::textField(const std::string& childName) const {
    return std::dynamic_pointer_cast<TextField>(getChildByName(childName));
}

}  // namespace kolvaro
