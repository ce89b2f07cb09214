/*
 * Filters every numeric property through a finite-value check, turns position, pivot, scale and
 * rotation into a matrix, and builds bounds, hit tests, masks and drawing on that matrix. A setter
 * that alters a transform value only marks the matrix stale and bumps the change counter; the
 * matrix is rebuilt when next read. Conversions between spaces multiply these matrices along the
 * parent chain, so they depend on the tree as it stands at the call. The change counter, the
 * refusal log and the broadcast lists are process-wide statics without locks, shared by all
 * display objects.
 */
#include "engine/display/DisplayObject.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <iostream>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Stage.h"
#include "engine/render/Painter.h"

namespace engine {

namespace {
// All four corners are needed because a rotation can make any of them the extreme one. A 10 by 20
// rectangle at the origin, given a quarter turn, has corners (0,0), (0,10), (-20,0) and (-20,10),
// which gives x -20, y 0, width 20, height 10.
Rectangle boundsOfCorners(const Matrix& m, const Rectangle& r) {
  Point corners[4] = {m.transform(r.x, r.y), m.transform(r.right(), r.y), m.transform(r.x, r.bottom()),
                      m.transform(r.right(), r.bottom())};
  double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Point& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

// The properties whose refusals were logged, by name.
struct RefusalLog {
  DisplayObject::LogSink sink;
  // Holds the pointers, not copies, so a property name must outlive the log; the callers here pass
  // string literals.
  std::vector<const char*> logged;
};
RefusalLog& refusalLog() {
  static RefusalLog log;
  return log;
}
}  // namespace

DisplayObject::~DisplayObject() = default;

// An empty sink brings back stderr, because acceptValue tests the sink at each report.
void DisplayObject::setLogSink(LogSink sink) { refusalLog().sink = std::move(sink); }

void DisplayObject::resetRefusalLog() { refusalLog().logged.clear(); }

// The log is keyed by property alone: once "x" was refused on one object, later refusals of "x" on
// any object are silent, though still refused.
bool DisplayObject::acceptValue(double value, const char* property) const {
  if (std::isfinite(value)) return true;
  RefusalLog& log = refusalLog();
  for (const char* p : log.logged)
    if (std::string_view(p) == property) return false;
  // Noted before the sink runs, so a sink that itself triggers a refusal of the same property
  // returns quietly instead of recursing.
  log.logged.push_back(property);
  char number[32];
  std::snprintf(number, sizeof number, "%g", value);
  std::string line = std::string("Display: refused ") + number + " as " + property;
  if (!name_.empty()) line += " of \"" + name_ + "\"";
  line += "; the old value stays (further refusals of " + std::string(property) + " are not logged)";
  if (log.sink)
    log.sink(line);
  else
    std::cerr << line << '\n';
  return false;
}

void DisplayObject::setX(double value) {
  if (!acceptValue(value, "x")) return;
  if (x_ != value) {
    x_ = value;
    markTransformChanged();
  }
}

void DisplayObject::setY(double value) {
  if (!acceptValue(value, "y")) return;
  if (y_ != value) {
    y_ = value;
    markTransformChanged();
  }
}

// Each coordinate is judged by itself: (NaN, 5) keeps the old x and still moves y to 5.
void DisplayObject::setPosition(double x, double y) {
  setX(x);
  setY(y);
}

void DisplayObject::setPivotX(double value) {
  if (!acceptValue(value, "pivotX")) return;
  if (pivotX_ != value) {
    pivotX_ = value;
    markTransformChanged();
  }
}

void DisplayObject::setPivotY(double value) {
  if (!acceptValue(value, "pivotY")) return;
  if (pivotY_ != value) {
    pivotY_ = value;
    markTransformChanged();
  }
}

void DisplayObject::setScaleX(double value) {
  if (!acceptValue(value, "scaleX")) return;
  if (scaleX_ != value) {
    scaleX_ = value;
    markTransformChanged();
  }
}

void DisplayObject::setScaleY(double value) {
  if (!acceptValue(value, "scaleY")) return;
  if (scaleY_ != value) {
    scaleY_ = value;
    markTransformChanged();
  }
}

void DisplayObject::setScale(double value) {
  // Checked here first so that a bad value is logged once as "scale", not as both "scaleX" and
  // "scaleY".
  if (!acceptValue(value, "scale")) return;
  setScaleX(value);
  setScaleY(value);
}

void DisplayObject::setRotation(double radians) {
  constexpr double pi = std::numbers::pi;
  if (!acceptValue(radians, "rotation")) return;
  // Wrapping comes before the comparison, so equal angles compare alike: 1.5 pi is stored as -0.5
  // pi.
  double r = std::remainder(radians, 2.0 * pi);  // within [-pi, pi]
  if (rotation_ != r) {
    rotation_ = r;
    markTransformChanged();
  }
}

void DisplayObject::setAlpha(double value) {
  if (!acceptValue(value, "alpha")) return;
  double a = std::clamp(value, 0.0, 1.0);
  // Compares the clamped value: setting 1.5 on an object of alpha 1 counts as no change.
  if (alpha_ != a) {
    alpha_ = a;
    markChanged();
  }
}

void DisplayObject::setVisible(bool value) {
  if (visible_ != value) {
    visible_ = value;
    markChanged();
  }
}

void DisplayObject::setBlendMode(BlendMode mode) {
  if (blendMode_ != mode) {
    blendMode_ = mode;
    markChanged();
  }
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> mask) {
  mask_ = std::move(mask);
  markChanged();
}

// Several setters between two reads cost one rebuild. The returned reference is to the cached
// member, so its contents change at a later rebuild; copy it to keep a value.
const Matrix& DisplayObject::transformationMatrix() const {
  if (transformDirty_) {
    double cs = 1.0, sn = 0.0;
    if (rotation_ != 0.0) {
      cs = std::cos(rotation_);
      sn = std::sin(rotation_);
    }
    Matrix m;
    m.a = cs * scaleX_;
    m.b = sn * scaleX_;
    m.c = -sn * scaleY_;
    m.d = cs * scaleY_;
    // Chosen so that the pivot lands exactly on (x, y). With x 100, pivotX 10, scaleX 2 and no
    // rotation, tx is 80, and local 10 maps to 10 * 2 + 80 = 100.
    m.tx = x_ - pivotX_ * m.a - pivotY_ * m.c;
    m.ty = y_ - pivotX_ * m.b - pivotY_ * m.d;
    matrix_ = m;
    transformDirty_ = false;
  }
  return matrix_;
}

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const {
  if (targetSpace == this) return {};
  if (targetSpace && targetSpace == parent_) return transformationMatrix();
  if (!targetSpace) {
    Matrix m;
    // Climbs to the topmost ancestor and includes that one's own transform, whether or not it is a
    // stage.
    for (const DisplayObject* o = this; o; o = o->parent_) m.concat(o->transformationMatrix());
    return m;
  }
  // Find the nearest common ancestor, then go up from here and down to the target.
  const DisplayObject* common = nullptr;
  // Walks up from the target and stops at the first object that is also this object or one of its
  // ancestors, which makes it the nearest common one.
  for (const DisplayObject* t = targetSpace; t && !common; t = t->parent_)
    for (const DisplayObject* o = this; o; o = o->parent_)
      if (o == t) {
        common = t;
        break;
      }
  if (!common) throw std::invalid_argument("DisplayObject: the target space is not in the same display tree");
  Matrix up;
  for (const DisplayObject* o = this; o != common; o = o->parent_) up.concat(o->transformationMatrix());
  Matrix targetUp;
  for (const DisplayObject* o = targetSpace; o != common; o = o->parent_)
    targetUp.concat(o->transformationMatrix());
  // Own space to common ancestor, then back down to the target. For siblings at x 30 and x 10,
  // unscaled, the result shifts by 30 - 10 = 20.
  up.concat(targetUp.inverted());
  return up;
}

Point DisplayObject::localToGlobal(const Point& local) const {
  return getTransformationMatrix(nullptr).transform(local);
}

Point DisplayObject::globalToLocal(const Point& global) const {
  return getTransformationMatrix(nullptr).inverted().transform(global);
}

Rectangle DisplayObject::maskBounds() const {
  if (!mask_) return {};
  // A mask in a tree is measured through that tree; a loose one, below, is placed by its own
  // matrix as if it were a child of this object.
  if (mask_->parent_ || mask_->asStage()) return mask_->getBounds(this);
  return boundsOfCorners(mask_->transformationMatrix(), mask_->getBounds(mask_.get()));
}

void DisplayObject::markChanged() {
  // The object and its ancestors get the same new count; children are not touched. A count of 0
  // means no change since construction.
  ownChange_ = ++s_changeCount;
  for (DisplayObject* o = this; o; o = o->parent_) o->treeChange_ = s_changeCount;
}

DisplayObject* DisplayObject::root() const {
  const DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  return const_cast<DisplayObject*>(o);
}

Stage* DisplayObject::stage() const { return root()->asStage(); }

std::shared_ptr<DisplayObject> DisplayObject::sharedSelf() {
  return std::static_pointer_cast<DisplayObject>(weak_from_this().lock());
}

void DisplayObject::removeFromParent(bool dispose) {
  // Keep this object alive while the parent lets go of it.
  auto self = sharedSelf();
  // Removal precedes dispose, so the listeners are still attached for whatever the removal
  // dispatches.
  if (parent_) parent_->removeChild(this);
  if (dispose && ownedByParent_) this->dispose();
}

void DisplayObject::dispose() { removeEventListeners(); }

const DisplayObject* DisplayObject::parentSpace() const { return parent_; }

double DisplayObject::width() const { return getBounds(parentSpace()).width; }
double DisplayObject::height() const { return getBounds(parentSpace()).height; }

void DisplayObject::setWidth(double value) {
  if (!acceptValue(value, "width")) return;
  // At scale 0 the width says nothing about the content, so it is measured at scale 1: natural
  // width 40 and value 100 give scale 2.5. Empty content goes back to 0.
  if (scaleX_ == 0.0) {
    setScaleX(1.0);
    double natural = width();
    setScaleX(natural != 0.0 ? value / natural : 0.0);
    return;
  }
  double current = width();
  // Proportional to the present scale: width 80 at scale 2, set to 120, gives 2 * 120 / 80 = 3.
  if (current != 0.0) setScaleX(scaleX_ * value / current);
}

void DisplayObject::setHeight(double value) {
  if (!acceptValue(value, "height")) return;
  if (scaleY_ == 0.0) {
    setScaleY(1.0);
    double natural = height();
    setScaleY(natural != 0.0 ? value / natural : 0.0);
    return;
  }
  double current = height();
  if (current != 0.0) setScaleY(scaleY_ * value / current);
}

bool DisplayObject::hitsMask(const Point& localPoint) const {
  return !mask_ || maskBounds().contains(localPoint.x, localPoint.y);
}

DisplayObject* DisplayObject::hitTest(const Point& localPoint) {
  if (!visible_ || !touchable_ || !hitsMask(localPoint)) return nullptr;
  return getBounds(this).contains(localPoint.x, localPoint.y) ? this : nullptr;
}

bool DisplayObject::hasVisibleArea() const {
  return visible_ && alpha_ != 0.0 && scaleX_ != 0.0 && scaleY_ != 0.0;
}

void DisplayObject::renderWithState(Painter& painter) {
  if (!hasVisibleArea()) return;
  Rectangle clip;
  if (mask_) {
    clip = maskBounds();
    // Leaves before pushState, so the painter's state stack stays balanced.
    if (clip.isEmpty()) return;
  }
  painter.pushState();
  painter.transform(transformationMatrix(), static_cast<float>(alpha_), blendMode_);
  // Pushed after the transform, because the clip is in this object's own coordinates.
  if (mask_) painter.pushClip(clip);
  render(painter);
  painter.popState();
}

EventDispatcher* DisplayObject::bubbleParent() const { return parent_; }

Rectangle DisplayObject::localRectBounds(const Rectangle& local, const DisplayObject* targetSpace) const {
  if (targetSpace == this) return local;
  return boundsOfCorners(getTransformationMatrix(targetSpace), local);
}

void DisplayObject::collectBroadcastTargets(std::string_view type,
                                            std::vector<std::shared_ptr<DisplayObject>>& out) {
  if (!hasEventListener(type)) return;
  auto self = sharedSelf();
  // An object not owned by a shared_ptr is still reached, just not kept alive.
  out.push_back(self ? std::move(self)
                     : std::shared_ptr<DisplayObject>(std::shared_ptr<DisplayObject>(), this));
}

// Targets are collected before the first dispatch, so handlers may change the tree without
// disturbing the loop; an object removed meanwhile still gets the event.
void DisplayObject::broadcastEventWith(std::string_view type, std::any data) {
  // Broadcasts nest (a handler of "addedToStage" adds children): one target list per
  // depth, kept between calls, so that showing and hiding pooled views allocates nothing.
  // A deque: a nested broadcast that adds a list must not move the outer ones.
  static std::deque<std::vector<std::shared_ptr<DisplayObject>>> lists;
  static std::size_t depth = 0;
  // A list is added only when this nesting depth is reached for the first time.
  if (depth == lists.size()) lists.emplace_back();
  std::vector<std::shared_ptr<DisplayObject>>& targets = lists[depth];
  ++depth;
  struct Unwind {
    std::vector<std::shared_ptr<DisplayObject>>& targets;
    ~Unwind() {
      // Clearing drops the references but keeps the capacity. It comes before the depth is
      // lowered, so a broadcast started by an object dying here uses the next list, not this one.
      targets.clear();
      --depth;
    }
  } unwind{targets};
  collectBroadcastTargets(type, targets);
  if (targets.empty()) return;
  // The engine's own types are named, not copied ("removedFromStage" would not fit a
  // short string).
  const std::string* lasting = EventType::lasting(type);
  // Each target gets a fresh event, so nothing a handler does to one carries over; data is not
  // moved, since later targets need it too.
  for (auto& target : targets) {
    if (lasting) {
      Event event(*lasting, Event::LastingType{}, false, data);
      target->dispatchEvent(event);
    } else {
      Event event(std::string(type), false, data);
      target->dispatchEvent(event);
    }
  }
}

}  // namespace engine
