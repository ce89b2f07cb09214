#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/input/Touch.h"

namespace engine {

class Stage;
class DisplayObject;

// Turns raw pointer input into "touch" events on the display tree, once per frame.
//
// - A touch's target is found by the hit test where it begins (the deepest
//   visible, touchable object; the stage itself when nothing else is hit) and stays
//   its target until it ends, wherever it moves.
// - Several changes of one touch within a frame are sent as separate events, in
//   order; touches that did not change are "stationary" in the events of the others.
// - The mouse is touch MOUSE_ID: "hover" while no button is down, so buttons can
//   show their over state.
// - The mouse wheel stands in for a pinch: it makes a synthetic second-finger
//   gesture of two touches, WHEEL_TOUCH_A and WHEEL_TOUCH_B, placed left and right
//   of the pointer. The first notch begins both; every notch moves them apart
//   (wheel up, zoom in) or together (wheel down) by a tenth; they end once the
//   wheel has rested for WHEEL_IDLE_SECONDS, or when the mouse button goes down.
//   The pointer's hover is dropped meanwhile. Game code sees an ordinary pinch.
class TouchProcessor {
public:
  static constexpr int MOUSE_ID = 0;
  static constexpr int WHEEL_TOUCH_A = -2;
  static constexpr int WHEEL_TOUCH_B = -3;
  static constexpr double WHEEL_IDLE_SECONDS = 0.25;
  static constexpr double WHEEL_START_RADIUS = 50.0;
  static constexpr double MULTI_TAP_SECONDS = 0.3;
  static constexpr double MULTI_TAP_DISTANCE = 25.0;

  explicit TouchProcessor(std::shared_ptr<Stage> stage);

  // Queues a change of one touch, in global coordinates; sent on the next advance.
  // A phase other than "began", "moved", "ended" or "hover" throws
  // std::invalid_argument; a move or end of an unknown touch is ignored.
  void enqueue(int touchId, const std::string& phase, double globalX, double globalY);
  // The mouse as touch MOUSE_ID: moves hover while no button is down.
  void enqueueMouseMove(double globalX, double globalY);
  void enqueueMouseButton(double globalX, double globalY, bool down);
  // The pointer left the window: a hover loses its target.
  void enqueueMouseLeave();
  bool mouseDown() const { return mouseDown_; }
  // One wheel notch (positive: away from the user) with the pointer at (x, y).
  void enqueueWheel(double globalX, double globalY, double delta);
  // Ends every touch, e.g. when the application goes to the background.
  void cancelTouches();

  void advanceTime(double seconds);
  // Whether input waits for the next advance.
  bool hasQueuedInput() const { return !queue_.empty(); }

  const std::vector<Touch>& currentTouches() const { return touches_; }
  double elapsedTime() const { return elapsed_; }

private:
  struct Queued {
    int id;
    std::string phase;
    double x, y;
  };

  void processBatch(const std::vector<Queued>& batch);
  Touch* findTouch(int id);
  std::shared_ptr<DisplayObject> hitTarget(double x, double y) const;
  int tapCountFor(double x, double y);
  void dispatchTo(const std::shared_ptr<DisplayObject>& target, const std::vector<Touch>& touches);
  void updateWheel(double seconds);
  void endWheel();
  void dropHover();

  std::weak_ptr<Stage> stage_;
  std::vector<Touch> touches_;
  std::vector<Queued> queue_;
  double elapsed_ = 0.0;

  struct LastTap {
    double x = 0.0, y = 0.0, time = -1.0;
    int count = 0;
  } lastTap_;

  bool mouseDown_ = false;
  bool wheelActive_ = false;
  double wheelX_ = 0.0, wheelY_ = 0.0, wheelRadius_ = WHEEL_START_RADIUS, wheelIdle_ = 0.0;
};

}  // namespace engine
