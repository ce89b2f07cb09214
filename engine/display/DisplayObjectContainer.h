#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"

namespace engine {

// A display object that holds an ordered list of children, drawn bottom (index 0)
// to top. See DisplayObject.h for ownership and for which calls throw.
class DisplayObjectContainer : public DisplayObject {
public:
  DisplayObjectContainer() = default;
  ~DisplayObjectContainer() override;

  // Adding a child that has another parent moves it here; adding one of our own
  // children again moves it to the top (or to `index`). Dispatches "added" on the
  // child (bubbling) and, when this container is on the stage, "addedToStage" on
  // the child's whole subtree.
  template <class T>
  std::shared_ptr<T> addChild(std::shared_ptr<T> child) {
    addChildImpl(child, numChildren());
    return child;
  }
  // `index` may be numChildren() (on top); anything else out of 0..numChildren()
  // throws std::out_of_range.
  template <class T>
  std::shared_ptr<T> addChildAt(std::shared_ptr<T> child, int index) {
    addChildImpl(child, index);
    return child;
  }

  // Removes a child (dispatching "removed" and, from the stage, "removedFromStage"
  // on its subtree) and returns it; a non-child gives null and changes nothing.
  std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child, bool dispose = false);
  template <class T>
  std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<T>& child, bool dispose = false) {
    return removeChild(static_cast<const DisplayObject*>(child.get()), dispose);
  }
  // Negative indices count from the top (-1 is the topmost child).
  std::shared_ptr<DisplayObject> removeChildAt(int index, bool dispose = false);
  // Removes the children from `begin` to `end` inclusive (-1: to the top).
  void removeChildren(int begin = 0, int end = -1, bool dispose = false);

  // Negative indices count from the top (-1 is the topmost child).
  std::shared_ptr<DisplayObject> getChildAt(int index) const;
  // The first child of that name, or null.
  std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
  // -1 for an object that is not a child.
  int getChildIndex(const DisplayObject* child) const;
  template <class T>
  int getChildIndex(const std::shared_ptr<T>& child) const {
    return getChildIndex(static_cast<const DisplayObject*>(child.get()));
  }
  void setChildIndex(const DisplayObject* child, int index);
  void swapChildren(const DisplayObject* a, const DisplayObject* b);
  void swapChildrenAt(int a, int b);
  // Puts a child on top of its siblings.
  void moveToTop(const DisplayObject* child);
  int numChildren() const { return static_cast<int>(children_.size()); }
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
  // True for this container itself and for any object below it.
  bool contains(const DisplayObject* object) const;
  template <class T>
  bool contains(const std::shared_ptr<T>& object) const {
    return contains(static_cast<const DisplayObject*>(object.get()));
  }

  void dispose() override;
  // The union of the children's bounds; a point at the origin without children.
  Rectangle getBounds(const DisplayObject* targetSpace) const override;
  // The topmost child hit, tested from the top down; the container itself is never
  // the hit.
  DisplayObject* hitTest(const Point& localPoint) override;
  void render(Painter& painter) override;

protected:
  void collectBroadcastTargets(std::string_view type,
                               std::vector<std::shared_ptr<DisplayObject>>& out) override;

private:
  void addChildImpl(std::shared_ptr<DisplayObject> child, int index);
  int checkedIndex(int index, int size) const;

  std::vector<std::shared_ptr<DisplayObject>> children_;
};

}  // namespace engine
