/*
 * Queues raw finger, mouse and wheel input and turns it into touch events when time advances. The
 * enqueue methods only record changes, except that starting a wheel gesture drops the mouse hover
 * at once. advanceTime cuts the queue into batches holding each touch id at most once, and
 * processBatch applies a batch to touches_, finds targets and dispatches one shared event. Ended
 * touches stay listed until that event has been sent.
 */
#include "engine/input/TouchProcessor.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/display/Stage.h"
#include "engine/input/TouchEvent.h"

namespace engine {

namespace {
bool isPhase(const std::string& phase, const char* name) { return phase == name; }
}  // namespace

TouchProcessor::TouchProcessor(std::shared_ptr<Stage> stage) : stage_(stage) {
  if (!stage) throw std::invalid_argument("TouchProcessor: the stage is null");
}

void TouchProcessor::enqueue(int touchId, const std::string& phase, double globalX, double globalY) {
  if (!isPhase(phase, TouchPhase::BEGAN) && !isPhase(phase, TouchPhase::MOVED) &&
      !isPhase(phase, TouchPhase::ENDED) && !isPhase(phase, TouchPhase::HOVER))
    throw std::invalid_argument("TouchProcessor: unknown touch phase \"" + phase + "\"");
  queue_.push_back({touchId, phase, globalX, globalY});
}

void TouchProcessor::enqueueMouseMove(double globalX, double globalY) {
  // A hover beside the synthetic pinch would make a third touch.
  if (wheelActive_ && !mouseDown_) return;
  enqueue(MOUSE_ID, mouseDown_ ? TouchPhase::MOVED : TouchPhase::HOVER, globalX, globalY);
}

void TouchProcessor::enqueueMouseButton(double globalX, double globalY, bool down) {
  if (down == mouseDown_) return;
  // The wheel's two ends go into the queue before the button's "began", so the pinch is over when
  // the press is handled.
  if (down && wheelActive_) endWheel();
  mouseDown_ = down;
  enqueue(MOUSE_ID, down ? TouchPhase::BEGAN : TouchPhase::ENDED, globalX, globalY);
}

void TouchProcessor::enqueueMouseLeave() {
  // With a button down the mouse touch carries on outside the window and keeps its target.
  if (!mouseDown_) enqueue(MOUSE_ID, TouchPhase::HOVER, -1.0, -1.0);
}

void TouchProcessor::enqueueWheel(double globalX, double globalY, double delta) {
  if (delta == 0.0) return;
  // A real touch or a pressed button has the screen; the wheel waits.
  for (const Touch& t : touches_)
    if (t.id() != WHEEL_TOUCH_A && t.id() != WHEEL_TOUCH_B && t.phase() != TouchPhase::HOVER) return;
  if (!wheelActive_) {
    // The hover must be gone before the pair begins, otherwise listeners would count three
    // touches.
    dropHover();
    wheelActive_ = true;
    wheelX_ = globalX;
    wheelY_ = globalY;
    wheelRadius_ = WHEEL_START_RADIUS;
    enqueue(WHEEL_TOUCH_A, TouchPhase::BEGAN, wheelX_ - wheelRadius_, wheelY_);
    enqueue(WHEEL_TOUCH_B, TouchPhase::BEGAN, wheelX_ + wheelRadius_, wheelY_);
  }
  // The factor is exponential, so a notch back undoes a notch forward: from 50, a delta of 1 gives
  // 55 and a following -1 gives 50 again. The clamp keeps the two touches from meeting or running
  // off without limit.
  wheelRadius_ = std::clamp(wheelRadius_ * std::pow(1.1, delta), 5.0, 5000.0);
  // On the first notch these follow the "began" entries of the same ids; advanceTime puts them in
  // a later batch, so listeners see the start at radius 50 and then the move.
  enqueue(WHEEL_TOUCH_A, TouchPhase::MOVED, wheelX_ - wheelRadius_, wheelY_);
  enqueue(WHEEL_TOUCH_B, TouchPhase::MOVED, wheelX_ + wheelRadius_, wheelY_);
  wheelIdle_ = 0.0;
}

void TouchProcessor::updateWheel(double seconds) {
  if (!wheelActive_) return;
  wheelIdle_ += seconds;
  if (wheelIdle_ >= WHEEL_IDLE_SECONDS) endWheel();
}

void TouchProcessor::endWheel() {
  wheelActive_ = false;
  enqueue(WHEEL_TOUCH_A, TouchPhase::ENDED, wheelX_ - wheelRadius_, wheelY_);
  enqueue(WHEEL_TOUCH_B, TouchPhase::ENDED, wheelX_ + wheelRadius_, wheelY_);
}

void TouchProcessor::dropHover() {
  auto it = std::find_if(touches_.begin(), touches_.end(),
                         [](const Touch& t) { return t.id() == MOUSE_ID && t.phase() == TouchPhase::HOVER; });
  if (it == touches_.end()) return;
  // The target is taken before the erase destroys the touch. It then gets an event whose list no
  // longer holds the hover, which tells it that the pointer has gone.
  auto target = it->sharedTarget();
  touches_.erase(it);
  if (target) dispatchTo(target, touches_);
}

// Unsent input is discarded, then each touch that is not a hover gets an "ended" at its last
// position. The listeners hear of it on the next advanceTime, not here.
void TouchProcessor::cancelTouches() {
  queue_.clear();
  wheelActive_ = false;
  mouseDown_ = false;
  for (const Touch& t : touches_)
    if (t.phase() != TouchPhase::HOVER)
      queue_.push_back({t.id(), TouchPhase::ENDED, t.globalX(), t.globalY()});
}

Touch* TouchProcessor::findTouch(int id) {
  for (Touch& t : touches_)
    if (t.id() == id) return &t;
  return nullptr;
}

std::shared_ptr<DisplayObject> TouchProcessor::hitTarget(double x, double y) const {
  auto stage = stage_.lock();
  if (!stage) return nullptr;
  DisplayObject* hit = stage->hitTest(stage->globalToLocal({x, y}));
  return hit ? hit->sharedSelf() : nullptr;
}

// Each tap is compared with the one before it, not with the first of the series. Taps at the same
// place at 1.0, 1.2 and 1.6 seconds count 1, 2 and 1, as the last gap of 0.4 exceeds
// MULTI_TAP_SECONDS. The initial time of -1 means that there was no tap yet.
int TouchProcessor::tapCountFor(double x, double y) {
  bool near = std::hypot(x - lastTap_.x, y - lastTap_.y) <= MULTI_TAP_DISTANCE;
  bool soon = lastTap_.time >= 0.0 && elapsed_ - lastTap_.time <= MULTI_TAP_SECONDS;
  lastTap_.count = near && soon ? lastTap_.count + 1 : 1;
  lastTap_.x = x;
  lastTap_.y = y;
  lastTap_.time = elapsed_;
  return lastTap_.count;
}

void TouchProcessor::advanceTime(double seconds) {
  elapsed_ += seconds;
  // Runs before the queue is checked, so the ends of a rested wheel go out in this same call.
  updateWheel(seconds);
  if (queue_.empty()) return;
  // Input queued by handlers waits for the next frame.
  std::vector<Queued> queue;
  queue.swap(queue_);
  std::vector<Queued> batch;
  // A second change of an id closes the current batch. For began 1, moved 1, began 2, ended 1 the
  // batches are [began 1], [moved 1, began 2] and [ended 1].
  for (Queued& q : queue) {
    bool repeated = std::any_of(batch.begin(), batch.end(), [&](const Queued& b) { return b.id == q.id; });
    if (repeated) {
      processBatch(batch);
      batch.clear();
    }
    batch.push_back(std::move(q));
  }
  if (!batch.empty()) processBatch(batch);
}

void TouchProcessor::processBatch(const std::vector<Queued>& batch) {
  auto stage = stage_.lock();
  if (!stage) return;
  // Hovers keep their phase here, since "stationary" would read as a pressed touch.
  for (Touch& t : touches_)
    if (t.phase() == TouchPhase::BEGAN || t.phase() == TouchPhase::MOVED) t.setPhase(TouchPhase::STATIONARY);

  std::vector<std::shared_ptr<DisplayObject>> leftByHover;
  // Ids rather than pointers, because adding a touch may reallocate touches_.
  std::vector<int> changed;
  for (const Queued& q : batch) {
    bool starts = q.phase == TouchPhase::BEGAN || q.phase == TouchPhase::HOVER;
    Touch* touch = findTouch(q.id);
    if (!touch) {
      if (!starts) continue;
      touches_.emplace_back(q.id);
      touch = &touches_.back();
      // Together with the call below this sets the previous position to the current one, so a new
      // touch reports no movement instead of a jump from (0, 0).
      touch->setPosition(q.x, q.y);
    }
    touch->setPosition(q.x, q.y);
    touch->setPhase(q.phase);
    touch->setTimestamp(elapsed_);
    if (q.phase == TouchPhase::BEGAN) {
      touch->setTarget(hitTarget(q.x, q.y));
      touch->setTapCount(tapCountFor(q.x, q.y));
    } else if (q.phase == TouchPhase::HOVER) {
      auto before = touch->sharedTarget();
      auto now = hitTarget(q.x, q.y);
      touch->setTarget(now);
      // The object the pointer left is no longer any touch's target, so it must be told separately
      // to give up its over state.
      if (before && before != now) leftByHover.push_back(before);
    }
    changed.push_back(q.id);
  }

  // A touch keeps its target only while the target is on this stage.
  for (Touch& t : touches_) {
    DisplayObject* target = t.target();
    if (target && target->stage() != stage.get()) t.setTarget(nullptr);
  }

  // Strong references keep the targets alive while listeners change the tree.
  std::vector<std::shared_ptr<DisplayObject>> targets;
  for (int id : changed)
    if (Touch* t = findTouch(id))
      if (auto target = t->sharedTarget()) targets.push_back(std::move(target));
  for (auto& old : leftByHover) targets.push_back(old);

  // The event has its own copy of the touches. Using one event for all targets is what lets
  // enterDispatcher skip objects already visited.
  TouchEvent event(touches_, elapsed_);
  for (auto& target : targets) target->dispatchEvent(event);

  std::erase_if(touches_, [](const Touch& t) { return t.phase() == TouchPhase::ENDED; });
}

void TouchProcessor::dispatchTo(const std::shared_ptr<DisplayObject>& target,
                                const std::vector<Touch>& touches) {
  TouchEvent event(touches, elapsed_);
  target->dispatchEvent(event);
}

}  // namespace engine
