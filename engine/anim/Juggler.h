#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/DelayedCall.h"
#include "engine/anim/IAnimatable.h"
#include "engine/anim/Tween.h"

namespace engine {

class DisplayObject;

// Advances a set of animatables (tweens, delayed calls, movie clips, other
// jugglers) each frame and drops those that complete. Adding and removing, also
// from inside an advance, is safe: an object added during an advance waits for the
// next one, an object removed during it is not advanced any more.
class Juggler : public IAnimatable {
public:
  Juggler() = default;
  Juggler(const Juggler&) = delete;
  Juggler& operator=(const Juggler&) = delete;

  // Adding an object that is already there does nothing; null throws
  // std::invalid_argument.
  void add(std::shared_ptr<IAnimatable> object);
  // Removing an object that is not there does nothing.
  void remove(const IAnimatable* object);
  bool contains(const IAnimatable* object) const;
  template <class T>
  void remove(const std::shared_ptr<T>& object) {
    remove(static_cast<const IAnimatable*>(object.get()));
  }
  template <class T>
  bool contains(const std::shared_ptr<T>& object) const {
    return contains(static_cast<const IAnimatable*>(object.get()));
  }
  // Removes everything.
  void purge();

  // Tweens are matched by the identity of their target.
  void removeTweens(const void* target);
  void removeTweens(const DisplayObject* target) { removeTweens(static_cast<const void*>(target)); }
  bool containsTweens(const void* target) const;
  bool containsTweens(const DisplayObject* target) const {
    return containsTweens(static_cast<const void*>(target));
  }
  template <class T>
  void removeTweens(const std::shared_ptr<T>& target) {
    removeTweens(target.get());
  }
  template <class T>
  bool containsTweens(const std::shared_ptr<T>& target) const {
    return containsTweens(target.get());
  }

  std::shared_ptr<DelayedCall> delayCall(std::function<void()> call, double delay);

  // Creates, fills and adds a tween in one call; returns it for further settings.
  template <class T>
  std::shared_ptr<Tween> tween(std::shared_ptr<T> target, double time,
                               std::initializer_list<std::pair<std::string, double>> properties,
                               const std::string& transition = Transitions::LINEAR) {
    auto t = std::make_shared<Tween>(std::move(target), time, transition);
    for (const auto& [name, value] : properties) t->animate(name, value);
    add(t);
    return t;
  }

  void advanceTime(double seconds) override;
  double elapsedTime() const { return elapsedTime_; }
  // Objects held, the ones removed during a running advance not counted.
  int size() const;

private:
  void compact();

  std::vector<std::shared_ptr<IAnimatable>> objects_;
  double elapsedTime_ = 0.0;
  int advancing_ = 0;
};

}  // namespace engine
