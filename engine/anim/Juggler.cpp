/*
 * Keeps animatables in a vector and advances them in the order they were added. Removal only
 * empties a slot; compact() erases the empty slots once no advance is running, so callbacks can
 * change the set while advanceTime() walks it by index. Lookups therefore have to cope with null
 * entries.
 */
#include "engine/anim/Juggler.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

void Juggler::add(std::shared_ptr<IAnimatable> object) {
  if (!object) throw std::invalid_argument("Juggler: cannot add null");
  if (object.get() == this) throw std::invalid_argument("Juggler: cannot add a juggler to itself");
  if (contains(object.get())) return;
  objects_.push_back(std::move(object));
}

void Juggler::remove(const IAnimatable* object) {
  if (!object) return;
  for (auto& o : objects_)
    if (o.get() == object) o.reset();
  compact();
}

bool Juggler::contains(const IAnimatable* object) const {
  // Without this check an emptied slot would match null during an advance.
  if (!object) return false;
  return std::any_of(objects_.begin(), objects_.end(), [object](const auto& o) { return o.get() == object; });
}

void Juggler::purge() {
  for (auto& o : objects_) o.reset();
  compact();
}

void Juggler::removeTweens(const void* target) {
  if (!target) return;
  for (auto& o : objects_) {
    auto* tween = dynamic_cast<Tween*>(o.get());
    if (tween && tween->target() == target) o.reset();
  }
  compact();
}

bool Juggler::containsTweens(const void* target) const {
  if (!target) return false;
  return std::any_of(objects_.begin(), objects_.end(), [target](const auto& o) {
    auto* tween = dynamic_cast<const Tween*>(o.get());
    // A finished tween still holds its slot while its onComplete runs, but no longer counts here.
    return tween && tween->target() == target && !tween->isComplete();
  });
}

std::shared_ptr<DelayedCall> Juggler::delayCall(std::function<void()> call, double delay) {
  auto dc = std::make_shared<DelayedCall>(std::move(call), delay);
  add(dc);
  return dc;
}

void Juggler::advanceTime(double seconds) {
  elapsedTime_ += seconds;
  // A counter, not a flag: an advance nested in a callback must not compact under the outer loop.
  ++advancing_;
  // Objects appended during the loop lie beyond `count` and wait for the next frame.
  std::size_t count = objects_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The copy keeps the object alive when its own callback empties the slot.
    std::shared_ptr<IAnimatable> object = objects_[i];
    if (!object) continue;
    object->advanceTime(seconds);
    // The callback may have emptied the slot already; an object it restarted is not complete and
    // stays.
    if (object->isComplete() && i < objects_.size() && objects_[i] == object) objects_[i].reset();
  }
  --advancing_;
  compact();
}

void Juggler::compact() {
  if (advancing_ > 0) return;  // indices must stay put while an advance runs
  std::erase(objects_, nullptr);
}

int Juggler::size() const {
  return static_cast<int>(
      std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o != nullptr; }));
}

}  // namespace engine
