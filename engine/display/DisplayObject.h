#pragma once

// Ownership of the display tree, decided once for the whole engine:
// - Display objects are owned by std::shared_ptr; create them with std::make_shared.
// - A container holds shared_ptr to its children; `parent()` is a raw back pointer,
//   cleared when the child is removed or its container dies.
// - A handler may remove (or drop the last reference to) its own object: a dispatch
//   keeps its dispatcher and the whole bubbling chain alive until it returns (see
//   EventDispatcher), and containers iterate over snapshots of their children.
// - Tweens and touches hold their display objects weakly: a tween of a dead object
//   ends silently, a touch whose target died or left the stage loses it. A juggler
//   holds its animatables (a MovieClip among them) until they are removed.
//
// - A child is its parent's unless told otherwise (setOwnedByParent(false), which a
//   pool does for what it makes): a container's dispose, and a removal asked to
//   dispose, remove such a child but never dispose it.
//
// Total values: a NaN or infinite position, pivot, scale, rotation, alpha or size
// (physics can produce one) is refused, the old value stays, and the first refusal
// of each property is logged.
//
// Changes: every setter that changes what would be drawn, and every change of a
// child list, bumps one counter (changeCount()), so the frame loop can skip drawing
// a stage on which nothing has changed. The object and its ancestors also note the
// count of their last change (ownChange(), treeChange()), so that a part of the tree
// that stood still can be drawn from a picture (StillBackdrop).
//
// Bad input: a child index out of range throws std::out_of_range; a null child, a
// child that would become its own ancestor, or a non-child where a child is required
// (setChildIndex, swapChildren) throws std::invalid_argument; removing an object that
// is not a child does nothing and returns null.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/LiveCount.h"
#include "engine/geom/Geom.h"
#include "engine/render/BlendMode.h"

namespace engine {

class DisplayObjectContainer;
class Stage;
class Painter;

class DisplayObject : public EventDispatcher {
public:
  DisplayObject() = default;
  ~DisplayObject() override;

  // --- transform ---------------------------------------------------------------
  double x() const { return x_; }
  void setX(double value);
  double y() const { return y_; }
  void setY(double value);
  void setPosition(double x, double y);
  // The point of the object that its position refers to, and the centre of its
  // rotation and scaling, in its own coordinates.
  double pivotX() const { return pivotX_; }
  void setPivotX(double value);
  double pivotY() const { return pivotY_; }
  void setPivotY(double value);
  double scaleX() const { return scaleX_; }
  void setScaleX(double value);
  double scaleY() const { return scaleY_; }
  void setScaleY(double value);
  // Reads scaleX; sets both axes.
  double scale() const { return scaleX_; }
  void setScale(double value);
  // Radians, kept within [-pi, pi].
  double rotation() const { return rotation_; }
  void setRotation(double radians);

  // Own space -> parent space.
  const Matrix& transformationMatrix() const;
  // Own space -> `targetSpace`; nullptr means global (stage) space. Throws
  // std::invalid_argument when the two objects share no ancestor.
  Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;
  Point localToGlobal(const Point& local) const;
  Point globalToLocal(const Point& global) const;

  // --- appearance --------------------------------------------------------------
  // Clamped to 0..1. An object of alpha 0 is not drawn but still takes touches.
  double alpha() const { return alpha_; }
  void setAlpha(double value);
  bool visible() const { return visible_; }
  void setVisible(bool value);
  bool touchable() const { return touchable_; }
  void setTouchable(bool value) { touchable_ = value; }
  BlendMode blendMode() const { return blendMode_; }
  void setBlendMode(BlendMode mode);
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // A rectangular mask: only the part of this object inside the mask's bounds is
  // drawn and takes touches. A mask that is not in the display tree is placed in
  // this object's own coordinates (its own transform relative to this object).
  const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
  void setMask(std::shared_ptr<DisplayObject> mask);
  // The mask's bounds in this object's space; only meaningful when mask() is set.
  Rectangle maskBounds() const;

  // --- tree ----------------------------------------------------------------------
  DisplayObjectContainer* parent() const { return parent_; }
  // The topmost ancestor (this object when it has no parent).
  DisplayObject* root() const;
  // The stage this object is on, or null.
  Stage* stage() const;
  // Shared ownership of this object (null when it was not made by make_shared).
  std::shared_ptr<DisplayObject> sharedSelf();
  // Removes the object from its parent, if any; `dispose` then disposes it, unless
  // it is not its parent's to end (see setOwnedByParent).
  void removeFromParent(bool dispose = false);
  // Drops the object's listeners (containers also dispose the children they own).
  // The object stays usable; subclasses free what they hold.
  virtual void dispose();
  // False for an object its parent only shows (a pooled one): the parent's dispose
  // removes it instead of disposing it.
  bool ownedByParent() const { return ownedByParent_; }
  void setOwnedByParent(bool owned) { ownedByParent_ = owned; }

  // --- changes ---------------------------------------------------------------------
  // Bumped by every change that can alter a drawn picture, anywhere in any tree.
  static std::uint64_t changeCount() { return s_changeCount; }
  // For state the display tree cannot see (a texture's pixels, a device reset): every
  // picture kept of any part of any tree is stale.
  static void markAllChanged() { s_globalChange = ++s_changeCount; }
  // What this object draws changed (its look, its transform, its child list).
  void markChanged();
  // The count at the last change of this object itself, of it or anything below it, and of
  // state no tree can see.
  std::uint64_t ownChange() const { return ownChange_; }
  std::uint64_t treeChange() const { return treeChange_; }
  static std::uint64_t globalChange() { return s_globalChange; }
  // Display objects alive in the process, stages included (leak checks).
  static std::size_t liveCount() { return LiveCount<DisplayObject>::value(); }

  // Where refused values are reported (stderr by default); one line per property
  // until resetRefusalLog().
  using LogSink = std::function<void(const std::string&)>;
  static void setLogSink(LogSink sink);
  static void resetRefusalLog();

  // --- geometry ------------------------------------------------------------------
  // Axis-aligned bounds in `targetSpace` (nullptr: global space).
  virtual Rectangle getBounds(const DisplayObject* targetSpace) const = 0;
  Rectangle bounds() const { return getBounds(parentSpace()); }
  // Bounds-based size in the parent's space; setting it scales the object. A size
  // set on an object with empty bounds does nothing.
  virtual double width() const;
  virtual void setWidth(double value);
  virtual double height() const;
  virtual void setHeight(double value);

  // The deepest visible, touchable object under a point given in this object's own
  // coordinates, or null. Alpha 0 still counts as a hit. The default tests the
  // object's own bounds and its mask.
  virtual DisplayObject* hitTest(const Point& localPoint);

  // Draws the object in its own coordinates: the parent has already pushed this
  // object's transform, alpha and blend mode into the painter and pops them after.
  virtual void render(Painter& painter) = 0;
  // Whether drawing the object can show anything (visible, alpha and scale not 0).
  bool hasVisibleArea() const;
  // Pushes the object's state into the painter, applies its mask as a clip, calls
  // render() and pops the state; skips objects without a visible area.
  void renderWithState(Painter& painter);

  // Dispatches an event to this object and every object below it, parents before
  // children (used for "addedToStage" and "removedFromStage"; never bubbles).
  void broadcastEventWith(std::string_view type, std::any data = {});

protected:
  EventDispatcher* bubbleParent() const override;
  // False (and logged once per property) for NaN and infinities.
  bool acceptValue(double value, const char* property) const;
  // The bounds of a rectangle of this object's own space, seen in `targetSpace`.
  Rectangle localRectBounds(const Rectangle& local, const DisplayObject* targetSpace) const;
  // Whether a point of own space lies inside the mask (true without a mask).
  bool hitsMask(const Point& localPoint) const;
  // The space that width() and height() are measured in: the parent's, or global
  // space (which includes the object's own transform) without a parent.
  const DisplayObject* parentSpace() const;
  virtual Stage* asStage() { return nullptr; }
  virtual void collectBroadcastTargets(std::string_view type,
                                       std::vector<std::shared_ptr<DisplayObject>>& out);

private:
  friend class DisplayObjectContainer;
  friend class Stage;
  void markTransformChanged() {
    transformDirty_ = true;
    markChanged();
  }

  static inline std::uint64_t s_changeCount = 0;
  static inline std::uint64_t s_globalChange = 0;

  [[no_unique_address]] LiveCount<DisplayObject> live_;

  double x_ = 0.0, y_ = 0.0;
  double pivotX_ = 0.0, pivotY_ = 0.0;
  double scaleX_ = 1.0, scaleY_ = 1.0;
  double rotation_ = 0.0;
  double alpha_ = 1.0;
  bool visible_ = true;
  bool touchable_ = true;
  bool ownedByParent_ = true;
  BlendMode blendMode_ = BlendMode::Auto;
  std::string name_;
  std::shared_ptr<DisplayObject> mask_;
  DisplayObjectContainer* parent_ = nullptr;
  mutable Matrix matrix_;
  mutable bool transformDirty_ = true;
  std::uint64_t ownChange_ = 0;
  std::uint64_t treeChange_ = 0;
};

}  // namespace engine
