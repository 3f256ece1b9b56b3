/*
 * Keeps the display tree and answers questions about it: transforms, bounds, hits, event bubbling
 * and drawing. A parent owns its children through shared pointers while each child points back
 * with a raw parent_, so every change to children_ must keep parent_ in step. Transforms, alpha
 * and visibility are worked out on each call by walking the parents, with nothing cached. Hit
 * testing runs through the children from last to first, the reverse of drawing, so the node drawn
 * on top is found first.
 */
#include "platform/DisplayObject.h"

#include <algorithm>

#include "platform/Renderer.h"

namespace kolvaro {

Point PointerEvent::local() const {
    return currentTarget ? currentTarget->globalToLocal(stage) : stage;
}

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() {
    // A child may outlive this node if someone else holds it; its raw parent_ would then dangle.
    for (auto& child : children_) child->parent_ = nullptr;
}

void DisplayObject::addChild(const Ptr& child) { addChildAt(child, children_.size()); }

void DisplayObject::addChildAt(const Ptr& child, size_t index) {
    if (!child || child.get() == this) return;
    Ptr keep = child;  // the node may be held only by its old parent
    if (child->parent_) child->parent_->removeChild(child.get());
    // Clamped only after the removal above, which may have shortened this very list: adding A to
    // its own parent [A, B, C] at 3 clamps to 2 and gives [B, C, A].
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<long>(index), keep);
    keep->parent_ = this;
}

void DisplayObject::removeChild(const Ptr& child) { removeChild(child.get()); }

void DisplayObject::removeChild(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const Ptr& p) { return p.get() == child; });
    if (it == children_.end()) return;
    Ptr keep = *it;  // released after the list no longer holds it
    children_.erase(it);
    keep->parent_ = nullptr;
}

void DisplayObject::removeChildren() {
    // The list is emptied before any child is let go, so a child destroyed at the end of this call
    // is no longer reachable from here.
    auto old = std::move(children_);
    children_.clear();
    for (auto& child : old) child->parent_ = nullptr;
}

void DisplayObject::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

bool DisplayObject::contains(const DisplayObject* node) const {
    for (; node; node = node->parent_)
        if (node == this) return true;
    return false;
}

DisplayObject::Ptr DisplayObject::getChildByName(const std::string& childName) const {
    for (const auto& child : children_)
        if (child->name == childName) return child;
    return nullptr;
}

long DisplayObject::childIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<long>(i);
    return -1;
}

void DisplayObject::setChildIndex(const Ptr& child, size_t index) {
    long at = childIndex(child.get());
    if (at < 0) return;
    Ptr keep = child;
    children_.erase(children_.begin() + at);
    // The index counts places in the list without the child: in [A, B, C], moving A to 1 gives [B,
    // A, C].
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<long>(index), keep);
}

Matrix DisplayObject::localMatrix() const {
    // The rightmost matrix applies first: scale, then rotate, then move. With x 10, scaleX 2 and
    // no rotation, own x 3 lands at 16 in the parent.
    return Matrix::translation(x, y) * Matrix::rotation(rotation) * Matrix::scaling(scaleX, scaleY);
}

Matrix DisplayObject::globalMatrix() const {
    Matrix m = localMatrix();
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Point DisplayObject::localToGlobal(Point p) const { return globalMatrix().apply(p); }

Point DisplayObject::globalToLocal(Point p) const { return globalMatrix().inverted().apply(p); }

double DisplayObject::worldAlpha() const {
    double a = alpha;
    for (const DisplayObject* p = parent_; p; p = p->parent_) a *= p->alpha;
    return a;
}

bool DisplayObject::worldVisible() const {
    for (const DisplayObject* p = this; p; p = p->parent_)
        if (!p->visible) return false;
    return true;
}

bool DisplayObject::onStage() const {
    const DisplayObject* top = this;
    while (top->parent_) top = top->parent_;
    return top->isStage();
}

Rect DisplayObject::localBounds() const {
    Rect kids;
    for (const auto& child : children_)
        if (child->visible) kids = kids.united(child->bounds());
    // The clip cuts only the children; the node's own content is joined in whole afterwards.
    if (clipRect) kids = kids.intersected(*clipRect);
    return contentBounds().united(kids);
}

Rect DisplayObject::boundsIn(const DisplayObject* space) const {
    Matrix toSpace = globalMatrix();
    if (space) toSpace = space->globalMatrix().inverted() * toSpace;
    // Starts from the content's own corners rather than localBounds, and lets each child do the
    // same below. Boxing a turned child first and then turning that box again would give a larger
    // rectangle than needed.
    Rect r = toSpace.applyToRect(contentBounds());
    if (clipRect) {
        // What of the children shows, measured in the node's own space first.
        Rect kids;
        for (const auto& child : children_)
            if (child->visible) kids = kids.united(child->bounds());
        return r.united(toSpace.applyToRect(kids.intersected(*clipRect)));
    }
    for (const auto& child : children_)
        if (child->visible) r = r.united(child->boundsIn(space));
    return r;
}

namespace {
// Three outcomes: no hit; a hit without a target, which an ancestor may claim; and a target, which
// ends the search.
struct Probe {
    bool hit = false;
    DisplayObject* target = nullptr;
};
}  // namespace

// Finds the target under a stage point. Plain pictures hand their hits to
// their parent; a node whose ancestor has mouseChildren off hands them up to
// that ancestor; a node with mouseEnabled off lets the pointer pass through to
// what lies beneath (its children may still be targets).
static Probe probe(DisplayObject& node, Point p, const Matrix& parentWorld, bool allowed) {
    if (!node.visible) return {};
    Matrix world = parentWorld * node.localMatrix();
    // Scaled to nothing (an empty bar), the node and its children cover no point.
    if (world.determinant() == 0) return {};
    bool selfEligible = allowed && node.mouseEnabled && node.interactive();
    // Once an ancestor has mouseChildren off, allowed stays false all the way down, so no node
    // below can become the target, though its content still reports a hit.
    bool childAllowed = allowed && node.mouseChildren;
    Point local = world.inverted().apply(p);
    // Outside the clip rectangle the children cannot be hit: they are not drawn there.
    const bool childrenShow = !node.clipRect || node.clipRect->contains(local);
    const auto& kids = node.children();
    // Counts down from the topmost child. The test comes before the decrement, so the unsigned
    // index never wraps inside the body, and a start of 0 skips the children.
    for (size_t i = childrenShow ? kids.size() : 0; i-- > 0;) {
        Probe child = probe(*kids[i], p, world, childAllowed);
        if (child.target) return child;
        if (!child.hit) continue;
        // A label inside a button with mouseChildren off returns a hit without a target, and the
        // button takes it here. If this node can't take it but is itself allowed, the search goes
        // on to the children beneath.
        if (selfEligible) return {true, &node};
        if (!allowed) return {true, nullptr};
    }
    if (node.hitContentAt(local)) {
        if (selfEligible) return {true, &node};
        if (!allowed || !node.interactive()) return {true, nullptr};
    }
    return {};
}

// Whether the clip rectangles above this node let a stage point through.
static bool insideClipsAbove(const DisplayObject& node, Point stagePoint) {
    for (const DisplayObject* p = node.parent(); p; p = p->parent())
        if (p->clipRect && !p->clipRect->contains(p->globalToLocal(stagePoint))) return false;
    return true;
}

DisplayObject* DisplayObject::hitTest(Point stagePoint) {
    if (!insideClipsAbove(*this, stagePoint)) return nullptr;
    // Ancestors give only their transforms and clips here; their visible and pointer flags are not
    // looked at. A root starts from the identity matrix.
    Matrix parentWorld = parent_ ? parent_->globalMatrix() : Matrix{};
    return probe(*this, stagePoint, parentWorld, true).target;
}

bool DisplayObject::hitTestPoint(Point stagePoint) const {
    if (!worldVisible() || !insideClipsAbove(*this, stagePoint)) return false;
    Matrix parentWorld = parent_ ? parent_->globalMatrix() : Matrix{};
    // Reads hit rather than target, so a plain picture counts even when no parent takes the
    // pointer for it.
    return probe(const_cast<DisplayObject&>(*this), stagePoint, parentWorld, true).hit;
}

int DisplayObject::addListener(PointerType type, PointerListener listener) {
    // Ids only grow and are not reused, so removing an old id cannot take off a newer listener.
    int id = nextListenerId_++;
    listeners_.push_back({id, type, std::move(listener)});
    return id;
}

void DisplayObject::removeListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](const Listener& l) { return l.id == id; }),
                     listeners_.end());
}

void DisplayObject::removeAllListeners() { listeners_.clear(); }

void DisplayObject::dispatch(PointerEvent& event) {
    // Keep the chain alive: a listener may detach nodes from the tree.
    std::vector<Ptr> chain;
    for (DisplayObject* n = this; n; n = n->parent_) {
        Ptr held = n->self();
        if (!held) break;
        chain.push_back(held);
    }
    // A target set by the caller is kept, so an event can be sent through one node while naming
    // another.
    if (!event.target) event.target = this;
    for (auto& node : chain) {
        // Copy: a listener may add or remove listeners.
        auto listeners = node->listeners_;
        // The copy also means that a listener removed during this loop still gets the event, and
        // one added to this node waits for the next. stopPropagation takes effect after the loop:
        // the node's other listeners still run, its ancestors' do not.
        for (auto& l : listeners) {
            if (l.type != event.type) continue;
            event.currentTarget = node.get();
            l.fn(event);
        }
        if (event.stopped) break;
    }
    event.currentTarget = nullptr;
}

void DisplayObject::renderContent(Renderer&, const Matrix&, double) {}

void DisplayObject::render(Renderer& renderer, const Matrix& parentWorld, double parentAlpha) {
    if (!visible) return;
    double a = parentAlpha * alpha;
    if (a <= 0) return;
    Matrix world = parentWorld * localMatrix();
    // Snapped before drawing, so content and children share the same shift and stay aligned with
    // each other.
    if (snapToPixels) world = renderer.atWholePixels(world);
    renderContent(renderer, world, a);
    renderChildren(renderer, world, a);
}

void DisplayObject::renderChildren(Renderer& renderer, const Matrix& world, double alpha) {
    if (children_.empty()) return;
    // A refused clip skips the children and must not reach popClip, which pairs only with a
    // pushClip that returned true.
    if (clipRect && !renderer.pushClip(*clipRect, world)) return;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->render(renderer, world, alpha);
    if (clipRect) renderer.popClip();
}

}  // namespace kolvaro
