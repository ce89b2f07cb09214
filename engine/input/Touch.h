#pragma once

#include <memory>
#include <string>

#include "engine/geom/Geom.h"

namespace engine {

class DisplayObject;

namespace TouchPhase {
inline constexpr const char* BEGAN = "began";
inline constexpr const char* MOVED = "moved";
inline constexpr const char* STATIONARY = "stationary";
inline constexpr const char* ENDED = "ended";
// A mouse pointer over the screen without a button down.
inline constexpr const char* HOVER = "hover";
}  // namespace TouchPhase

// One finger (or the mouse) as the touch processor sees it in one event. Positions
// are global (stage pixels). The target is the object the touch began on (for a
// hover, the object under the pointer); it is held weakly and is null once that
// object died or left the stage.
class Touch {
public:
  explicit Touch(int id) : id_(id) {}

  int id() const { return id_; }
  const std::string& phase() const { return phase_; }
  double globalX() const { return globalX_; }
  double globalY() const { return globalY_; }
  double previousGlobalX() const { return previousGlobalX_; }
  double previousGlobalY() const { return previousGlobalY_; }
  DisplayObject* target() const;
  std::shared_ptr<DisplayObject> sharedTarget() const { return target_.lock(); }
  // 1 for a single tap, 2 for a second tap soon after the first near it, and so on.
  int tapCount() const { return tapCount_; }
  // Seconds, on the touch processor's clock.
  double timestamp() const { return timestamp_; }

  // The position in the coordinates of `space` (nullptr: global).
  Point getLocation(const DisplayObject* space) const;
  Point getPreviousLocation(const DisplayObject* space) const;
  // The movement since the previous event, in the coordinates of `space`.
  Point getMovement(const DisplayObject* space) const;
  // Whether the target is `object` or lies below it.
  bool isTouching(const DisplayObject* object) const;

  // Written by the touch processor.
  void setPhase(std::string phase) { phase_ = std::move(phase); }
  void setPosition(double x, double y);
  void setTarget(const std::shared_ptr<DisplayObject>& target) { target_ = target; }
  void setTapCount(int count) { tapCount_ = count; }
  void setTimestamp(double seconds) { timestamp_ = seconds; }

private:
  int id_;
  std::string phase_ = TouchPhase::HOVER;
  double globalX_ = 0.0, globalY_ = 0.0;
  double previousGlobalX_ = 0.0, previousGlobalY_ = 0.0;
  std::weak_ptr<DisplayObject> target_;
  int tapCount_ = 0;
  double timestamp_ = 0.0;
};

}  // namespace engine
