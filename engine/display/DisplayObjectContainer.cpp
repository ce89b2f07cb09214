/*
 * Keeps an ordered list of children, drawn from first to last, in step with their parent pointers.
 * Adding detaches the child from its old parent, inserts it and then sends the events; removing
 * sends the events first, while the child is still attached, and then erases it. Handlers may
 * change the tree in between, so both paths check again after a dispatch. Reordering sends no
 * events and only marks a change. Bounds, hit tests, drawing and broadcasts recurse through the
 * same list.
 */
#include "engine/display/DisplayObjectContainer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/Event.h"

namespace engine {

DisplayObjectContainer::~DisplayObjectContainer() {
  // Children can outlive the container when others share them, and would be left with a dangling
  // parent pointer.
  for (auto& child : children_) child->parent_ = nullptr;
}

int DisplayObjectContainer::checkedIndex(int index, int size) const {
  // Negative indices count from the end: with 3 children -1 is the last and -3 the first, while -4
  // throws.
  if (index < 0) index += size;
  if (index < 0 || index >= size) throw std::out_of_range("DisplayObjectContainer: child index out of range");
  return index;
}

void DisplayObjectContainer::addChildImpl(std::shared_ptr<DisplayObject> child, int index) {
  if (!child) throw std::invalid_argument("DisplayObjectContainer: cannot add a null child");
  // An index equal to the number of children is allowed and appends. Negative ones are not
  // accepted here.
  if (index < 0 || index > numChildren())
    throw std::out_of_range("DisplayObjectContainer: child index out of range");
  // Starts at this container, so adding it to itself is refused too. A cycle would make every walk
  // up the parents endless.
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (o == child.get())
      throw std::invalid_argument("DisplayObjectContainer: a child cannot be its own ancestor");
  if (child->asStage()) throw std::invalid_argument("DisplayObjectContainer: the stage cannot be a child");

  if (child->parent_ == this) {
    // Already a child, so it only moves and no events are sent. The append position is clamped to
    // the last slot: with 3 children, 3 becomes 2.
    setChildIndex(child.get(), std::min(index, numChildren() - 1));
    return;
  }
  // Leaves the old parent first, so that a child is never in two lists.
  if (child->parent_) child->parent_->removeChild(child.get());
  // A handler of the removal may have changed our list.
  index = std::min(index, numChildren());
  children_.insert(children_.begin() + index, child);
  child->parent_ = this;
  markChanged();
  child->dispatchEventWith(EventType::ADDED, true);
  // An "added" handler may have removed the child or moved it elsewhere; it is then not announced
  // from here.
  if (stage() && child->parent_ == this) child->broadcastEventWith(EventType::ADDED_TO_STAGE);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const DisplayObject* child, bool dispose) {
  int index = getChildIndex(child);
  // A null pointer ends here as well, since no null child is ever stored.
  if (index < 0) return nullptr;
  return removeChildAt(index, dispose);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index, bool dispose) {
  index = checkedIndex(index, numChildren());
  // This copy keeps the child alive through the handlers and the erase.
  std::shared_ptr<DisplayObject> child = children_[static_cast<std::size_t>(index)];
  // Sent before the erase, so handlers still find the child's parent and stage.
  child->dispatchEventWith(EventType::REMOVED, true);
  if (stage()) child->broadcastEventWith(EventType::REMOVED_FROM_STAGE);
  // The handlers may have moved or removed the child already.
  auto it = std::find(children_.begin(), children_.end(), child);
  // Searched by pointer, because the old index may be stale by now. If the child is gone from the
  // list its parent pointer is left alone, as it may already name a new parent.
  if (it != children_.end()) {
    children_.erase(it);
    child->parent_ = nullptr;
    markChanged();
  }
  // A child this container does not own (a pooled one) is only let go.
  if (dispose && child->ownedByParent()) child->dispose();
  return child;
}

void DisplayObjectContainer::removeChildren(int begin, int end, bool dispose) {
  if (numChildren() == 0) return;
  // The end is inclusive, and a negative or too large one means the last child. With 5 children, 1
  // to 3 removes three of them, and 1 to -1 removes four.
  if (end < 0 || end >= numChildren()) end = numChildren() - 1;
  if (begin < 0) throw std::out_of_range("DisplayObjectContainer: child index out of range");
  // The minimum turns a begin beyond the end into an empty range.
  std::vector<std::shared_ptr<DisplayObject>> doomed(children_.begin() + std::min(begin, end + 1),
                                                     children_.begin() + end + 1);
  // Removal goes by pointer, so a child that a handler has already taken out is skipped.
  for (auto& child : doomed) removeChild(child.get(), dispose);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
  return children_[static_cast<std::size_t>(checkedIndex(index, numChildren()))];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& name) const {
  // Looks at direct children only; of several with the same name the first in the list wins.
  for (const auto& child : children_)
    if (child->name() == name) return child;
  return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
  int old = getChildIndex(child);
  if (old < 0) throw std::invalid_argument("DisplayObjectContainer: not a child");
  if (index < 0 || index >= numChildren())
    throw std::out_of_range("DisplayObjectContainer: child index out of range");
  if (old == index) return;
  auto moved = children_[static_cast<std::size_t>(old)];
  // The index is the final position, after the child was taken out: moving A in A B C D to 2 gives
  // B C D and then B C A D.
  children_.erase(children_.begin() + old);
  children_.insert(children_.begin() + index, std::move(moved));
  markChanged();
}

void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
  int ia = getChildIndex(a), ib = getChildIndex(b);
  if (ia < 0 || ib < 0) throw std::invalid_argument("DisplayObjectContainer: not a child");
  std::swap(children_[static_cast<std::size_t>(ia)], children_[static_cast<std::size_t>(ib)]);
  markChanged();
}

void DisplayObjectContainer::swapChildrenAt(int a, int b) {
  a = checkedIndex(a, numChildren());
  b = checkedIndex(b, numChildren());
  std::swap(children_[static_cast<std::size_t>(a)], children_[static_cast<std::size_t>(b)]);
  markChanged();
}

void DisplayObjectContainer::moveToTop(const DisplayObject* child) {
  // In an empty container the lookup fails first, so this throws std::invalid_argument and not
  // std::out_of_range.
  setChildIndex(child, numChildren() - 1);
}

// An object contains itself; null gives false.
bool DisplayObjectContainer::contains(const DisplayObject* object) const {
  for (const DisplayObject* o = object; o; o = o->parent_)
    if (o == this) return true;
  return false;
}

void DisplayObjectContainer::dispose() {
  // A copy, since disposing or removing a child can change the list. Owned children are disposed
  // but not taken out of the list here.
  auto snapshot = children_;
  for (auto& child : snapshot) {
    if (child->ownedByParent())
      child->dispose();
    else if (child->parent_ == this)
      removeChild(child.get());  // not ours to end: it goes back to whoever owns it
  }
  // Comes last, so this container's own listeners are still in place while its children are
  // disposed and removed.
  DisplayObject::dispose();
}

Rectangle DisplayObjectContainer::getBounds(const DisplayObject* targetSpace) const {
  if (children_.empty()) {
    // Without children the result is a rectangle of size 0 at this container's origin, seen in the
    // target space.
    Point origin = getTransformationMatrix(targetSpace).transform(0.0, 0.0);
    return {origin.x, origin.y, 0.0, 0.0};
  }
  double minX = std::numeric_limits<double>::max(), minY = minX;
  // lowest() is the most negative double; min() would be the smallest positive one and wrong for
  // children at negative positions.
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  for (const auto& child : children_) {
    // Each child is measured directly in the target space, which gives a tighter box under
    // rotation than transforming a box around all of them. Invisible children count too.
    Rectangle r = child->getBounds(targetSpace);
    minX = std::min(minX, r.x);
    minY = std::min(minY, r.y);
    maxX = std::max(maxX, r.right());
    maxY = std::max(maxY, r.bottom());
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

DisplayObject* DisplayObjectContainer::hitTest(const Point& localPoint) {
  if (!visible() || !touchable() || !hitsMask(localPoint)) return nullptr;
  // Backwards, because the child drawn last lies on top.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    DisplayObject* child = it->get();
    if (!child->visible() || !child->touchable()) continue;
    // From this space into the child's: with the child at x 20, a point at 50 becomes 30.
    Point p = child->transformationMatrix().inverted().transform(localPoint);
    if (DisplayObject* hit = child->hitTest(p)) return hit;
  }
  // The container itself is never the hit, so a point between its children falls through to what
  // lies behind.
  return nullptr;
}

void DisplayObjectContainer::render(Painter& painter) {
  // By index: drawing should not change the list, but must not crash if it does.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    // Shared ownership keeps the child alive should its own drawing remove it.
    std::shared_ptr<DisplayObject> child = children_[i];
    child->renderWithState(painter);
  }
}

void DisplayObjectContainer::collectBroadcastTargets(std::string_view type,
                                                     std::vector<std::shared_ptr<DisplayObject>>& out) {
  // Adding itself before its children gives the order of parents first.
  DisplayObject::collectBroadcastTargets(type, out);
  for (auto& child : children_) child->collectBroadcastTargets(type, out);
}

}  // namespace engine
