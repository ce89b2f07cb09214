/*
 * Steps a list of shared armatures by scaled time, then dispatches their pending completions in a
 * second pass. While an advance runs, removal only nulls an entry, so the indexes of the running
 * loops stay valid. advancing_ counts nested advances, and the outermost one erases the nulls at
 * its end.
 */
#include "engine/skeleton/WorldClock.h"

#include <algorithm>

#include "engine/skeleton/Armature.h"

namespace engine {

WorldClock::WorldClock() { armatures_.reserve(64); }

void WorldClock::add(std::shared_ptr<Armature> armature) {
  if (!armature || contains(armature.get())) return;
  armatures_.push_back(std::move(armature));
}

void WorldClock::remove(const Armature* armature) {
  for (auto& a : armatures_)
    if (a.get() == armature) a.reset();
  if (advancing_ == 0) compact();
}

bool WorldClock::contains(const Armature* armature) const {
  if (!armature) return false;
  return std::any_of(armatures_.begin(), armatures_.end(),
                     [&](const auto& a) { return a.get() == armature; });
}

void WorldClock::clear() {
  for (auto& a : armatures_) a.reset();
  if (advancing_ == 0) compact();
}

int WorldClock::size() const {
  return static_cast<int>(
      std::count_if(armatures_.begin(), armatures_.end(), [](const auto& a) { return a != nullptr; }));
}

void WorldClock::advanceTime(double seconds) {
  ++advancing_;
  const double passed = seconds * timeScale_;
  // Armatures added by a handler wait for the next tick.
  const std::size_t count = armatures_.size();
  for (std::size_t i = 0; i < count; ++i)
    if (armatures_[i]) armatures_[i]->step(passed);
  for (std::size_t i = 0; i < count; ++i) {
    // An earlier handler in this pass may have removed this armature.
    if (!armatures_[i]) continue;
    // This copy keeps the armature alive if its own handler removes it from the clock.
    std::shared_ptr<Armature> keep = armatures_[i];
    keep->dispatchPendingComplete();
  }
  --advancing_;
  if (advancing_ == 0) compact();
}

void WorldClock::compact() {
  std::erase_if(armatures_, [](const auto& a) { return a == nullptr; });
}

}  // namespace engine
