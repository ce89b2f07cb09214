#pragma once

// The drag-to-aim through injected touches, as a finger does it: pressed on a unit, dragged back
// from it in even steps and lifted. Every wait runs the caller's frames, so that a scripted player
// counts them as its own.

#include <cmath>
#include <functional>

#include "engine/geom/Geom.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/AimView.h"
#include "game/mvc/view/UnitView.h"
#include "tests/game/MenuHarness.h"

namespace battletest {

class AimGesture {
public:
  using Frames = std::function<void(int)>;

  // A finger `id` that will press on `unit`'s centre.
  AimGesture(menutest::MenuHarness& h, int id, const quorrin::UnitView& unit, Frames frames)
      : h_(h),
        id_(id),
        grab_(menutest::MenuHarness::centreOf(unit)),
        at_(grab_),
        frames_(std::move(frames)) {}
  AimGesture(menutest::MenuHarness& h, int id, const quorrin::UnitView& unit)
      : AimGesture(h, id, unit, [&h](int n) { h.frames(n); }) {}

  engine::Point grab() const { return grab_; }

  // The finger goes down on the unit; then `settle` frames.
  void press(int settle = 1) {
    h_.touch(id_, "began", grab_);
    frames_(settle);
  }
  // Until the unit stands in its aim pose, at most `limit` frames; false when its aim overlay went
  // or the pose did not come.
  bool waitForAimPose(const quorrin::UnitView& unit, int limit) {
    for (int i = 0; i < limit && unit.aimView() && !aiming(unit); ++i) frames_(1);
    return unit.aimView() && aiming(unit);
  }
  // The screen point that pulls the aim handle `length` px back from the orb against `angle`.
  static engine::Point pullFor(const quorrin::AimView& aim, double angle, double length) {
    const engine::Point orb = aim.getUnitOrbPosition();
    return aim.localToGlobal({orb.x - length * std::cos(angle), orb.y - length * std::sin(angle)});
  }
  // From the grab point to `to` in `steps` even moves, `framesPerStep` after each.
  void dragTo(engine::Point to, int steps, int framesPerStep = 1) {
    for (int i = 1; i <= steps; ++i) {
      h_.touch(id_, "moved",
               {grab_.x + (to.x - grab_.x) * i / steps, grab_.y + (to.y - grab_.y) * i / steps});
      frames_(framesPerStep);
    }
    at_ = to;
  }
  // The finger lifts where the drag ended (on the unit without one); then `settle` frames.
  void release(int settle = 1) {
    h_.touch(id_, "ended", at_);
    frames_(settle);
  }

private:
  static bool aiming(const quorrin::UnitView& unit) {
    return unit.model()->animation == "aim" || unit.model()->allowRotation;
  }

  menutest::MenuHarness& h_;
  int id_;
  engine::Point grab_, at_;
  Frames frames_;
};

}  // namespace battletest
