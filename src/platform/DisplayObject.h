#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace kolvaro {

class Renderer;
class DisplayObject;

enum class PointerType { Press, Move, Release, Leave };

struct PointerEvent {
    PointerType type = PointerType::Press;
    Point stage;                    // pointer position in stage coordinates
    DisplayObject* target = nullptr;         // deepest node that was hit
    DisplayObject* currentTarget = nullptr;  // node whose listener runs now
    bool stopped = false;

    // The pointer position in the current node's own coordinates.
    Point local() const;
    void stopPropagation() { stopped = true; }
};

using PointerListener = std::function<void(PointerEvent&)>;

// A node of the display tree: position, rotation (degrees, clockwise), scale,
// alpha and visibility compose down the tree as in a display list.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    using Ptr = std::shared_ptr<DisplayObject>;

    DisplayObject();
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    double x = 0, y = 0;
    double rotation = 0;
    double scaleX = 1, scaleY = 1;
    double alpha = 1;
    bool visible = true;
    // Drawn at whole device pixels (a sliding window: whole-pixel places are copied).
    bool snapToPixels = false;
    std::string name;
    // Pointer flags: whether this node itself, and its children, can be hit.
    bool mouseEnabled = true;
    bool mouseChildren = true;
    // When set, the children are drawn, hit and measured only inside this
    // rectangle of the node's own space (the node's own content is not cut).
    // On screen its edges fall on whole pixels; a turned node cuts to the
    // upright box around the turned rectangle.
    std::optional<Rect> clipRect;

    // Children, bottom to top.
    void addChild(const Ptr& child);
    void addChildAt(const Ptr& child, size_t index);
    void removeChild(const Ptr& child);
    void removeChild(DisplayObject* child);
    void removeChildren();
    // Takes this node off its parent, if it has one.
    void removeFromParent();
    bool contains(const DisplayObject* node) const;  // self or a descendant
    size_t numChildren() const { return children_.size(); }
    const std::vector<Ptr>& children() const { return children_; }
    Ptr childAt(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    Ptr getChildByName(const std::string& childName) const;
    long childIndex(const DisplayObject* child) const;
    void setChildIndex(const Ptr& child, size_t index);
    DisplayObject* parent() const { return parent_; }
    // Holds this node alive while it is attached elsewhere (nullptr for a node not made shared).
    Ptr self() { return weak_from_this().lock(); }

    // Transforms.
    Matrix localMatrix() const;       // own space -> parent space
    Matrix globalMatrix() const;      // own space -> stage space
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;
    double worldAlpha() const;
    bool onStage() const;             // attached under a stage
    bool worldVisible() const;

    // Bounds of this node's content and children in its own space.
    Rect localBounds() const;
    // Bounds in the parent's space: includes the node's own scale and rotation.
    Rect bounds() const { return localMatrix().applyToRect(localBounds()); }
    double width() const { return bounds().width; }
    double height() const { return bounds().height; }
    // Bounds in the space of `space` (stage space when null).
    Rect boundsIn(const DisplayObject* space) const;

    // Deepest visible node under a stage point whose pointer flags allow it, or null.
    DisplayObject* hitTest(Point stagePoint);
    bool hitTestPoint(Point stagePoint) const;  // content of this subtree under the point

    // Pointer listeners; events bubble from the target up to the root.
    int addListener(PointerType type, PointerListener listener);
    void removeListener(int id);
    void removeAllListeners();
    bool hasListeners() const { return !listeners_.empty(); }
    void dispatch(PointerEvent& event);

    // Drawing; leaves override renderContent.
    virtual void renderContent(Renderer& renderer, const Matrix& world, double alpha);
    void render(Renderer& renderer, const Matrix& parentWorld, double parentAlpha);
    // The children alone, inside the clip rectangle when there is one.
    void renderChildren(Renderer& renderer, const Matrix& world, double alpha);


    // Bounds of the node's own content (not its children) in its own space.
    virtual Rect contentBounds() const { return {}; }
    // Whether the node's own content covers a point of its own space.
    virtual bool hitContentAt(Point local) const { return contentBounds().contains(local); }
    virtual bool isStage() const { return false; }
    // Plain pictures (static art, bitmaps) are never targets: hits on them go to their parent.
    virtual bool interactive() const { return true; }

private:
    DisplayObject* parent_ = nullptr;
    std::vector<Ptr> children_;
    struct Listener {
        int id;
        PointerType type;
        PointerListener fn;
    };
    std::vector<Listener> listeners_;
    int nextListenerId_ = 1;
};

template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

}  // namespace kolvaro
