#pragma once

#include <memory>
#include <vector>

#include "engine/anim/IAnimatable.h"

namespace engine {

class Armature;

// Advances every armature added to it: put it on a juggler, or call advanceTime(dt)
// from the frame loop. All armatures move first; then the completions of that tick
// are dispatched, so "complete" handlers run between ticks and may play animations,
// add armatures (advanced from the next tick) or remove them (also while the
// completions are being dispatched). Holding a few dozen armatures allocates only
// when the list outgrows its room.
class WorldClock : public IAnimatable {
public:
  WorldClock();

  // Adding an armature that is already there, or a null one, does nothing.
  void add(std::shared_ptr<Armature> armature);
  void remove(const Armature* armature);
  template <class T>
  void remove(const std::shared_ptr<T>& armature) {
    remove(static_cast<const Armature*>(armature.get()));
  }
  bool contains(const Armature* armature) const;
  void clear();
  int size() const;

  double timeScale() const { return timeScale_; }
  void setTimeScale(double scale) { timeScale_ = scale; }

  void advanceTime(double seconds) override;

private:
  void compact();

  std::vector<std::shared_ptr<Armature>> armatures_;  // null: removed during an advance
  double timeScale_ = 1.0;
  int advancing_ = 0;
};

}  // namespace engine
