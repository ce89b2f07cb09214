#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

// Objects made once and reused. The pool's registry owns every object it ever made
// for the pool's whole life; the free list holds plain pointers into it, last in,
// first out. Taking and putting back only move an object between the free list and
// the caller: nothing is made, disposed or freed, listeners stay, and once the
// lists have their size nothing is allocated.
//
// An object that can be told it is not its parent's (a display object:
// setOwnedByParent(false)) is told so when made, so that tearing down a container
// it sits under removes it without disposing it.
//
// Bad input: putting back an object this pool did not make throws
// std::invalid_argument; putting back an object that is already free does nothing.
template <class T>
class ObjectPool {
public:
  using Factory = std::function<std::shared_ptr<T>()>;
  using Hook = std::function<void(T&)>;

  // Without a factory, objects are made with std::make_shared<T>().
  explicit ObjectPool(Factory make = {}) : make_(std::move(make)) {
    if (!make_) {
      if constexpr (std::is_default_constructible_v<T>) make_ = [] { return std::make_shared<T>(); };
    }
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // Called on every object when it is taken / put back (e.g. to show or hide it).
  void onTake(Hook hook) { onTake_ = std::move(hook); }
  void onPut(Hook hook) { onPut_ = std::move(hook); }

  // Makes `count` more objects into the free list, as a loading screen would.
  void fill(std::size_t count) {
    reserve(objects_.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
      T* object = make();
      slot(object).free = true;
      free_.push_back(object);
    }
  }
  // Room for `count` objects in every list, so that growing to it allocates only the
  // objects themselves.
  void reserve(std::size_t count) {
    objects_.reserve(count);
    free_.reserve(count);
    index_.reserve(count);
  }

  // The object put back last; a new one when none is free (null without a factory).
  std::shared_ptr<T> take() {
    if (free_.empty()) {
      if (!make_) return nullptr;
      T* object = make();
      return handOut(object);
    }
    return takeFree();
  }
  // The object put back last, or null when none is free: never makes one.
  std::shared_ptr<T> takeFree() {
    if (free_.empty()) return nullptr;
    T* object = free_.back();
    free_.pop_back();
    return handOut(object);
  }
  // Back to the free list. Returns false when the object was free already.
  bool put(T* object) {
    if (!object) return false;
    Slot& s = slotOf(object);
    if (s.free) return false;
    s.free = true;
    free_.push_back(object);  // never grows: free_ has room for every object made
    if (onPut_) onPut_(*object);
    return true;
  }
  bool put(const std::shared_ptr<T>& object) { return put(object.get()); }

  bool owns(const T* object) const { return index_.find(object) != index_.end(); }
  bool isFree(const T* object) const {
    auto it = index_.find(object);
    return it != index_.end() && objects_[it->second].free;
  }
  std::size_t size() const { return objects_.size(); }
  std::size_t freeCount() const { return free_.size(); }
  std::size_t inUse() const { return objects_.size() - free_.size(); }

  // Every object made, free or not, in the order made.
  template <class F>
  void forEach(F&& f) const {
    for (const Slot& s : objects_) f(*s.object);
  }

private:
  struct Slot {
    std::shared_ptr<T> object;
    bool free = false;
  };

  T* make() {
    std::shared_ptr<T> object = make_();
    if (!object) throw std::runtime_error("ObjectPool: the factory made nothing");
    if constexpr (requires(T & t) { t.setOwnedByParent(false); }) object->setOwnedByParent(false);
    T* raw = object.get();
    if (owns(raw)) throw std::logic_error("ObjectPool: the factory gave an object twice");
    index_.emplace(raw, objects_.size());
    objects_.push_back(Slot{std::move(object), false});
    if (free_.capacity() < objects_.size()) free_.reserve(objects_.capacity());
    return raw;
  }
  Slot& slot(const T* object) { return objects_[index_.at(object)]; }
  Slot& slotOf(const T* object) {
    auto it = index_.find(object);
    if (it == index_.end()) throw std::invalid_argument("ObjectPool: the object is not from this pool");
    return objects_[it->second];
  }
  std::shared_ptr<T> handOut(T* object) {
    Slot& s = slot(object);
    s.free = false;
    if (onTake_) onTake_(*object);
    return s.object;
  }

  Factory make_;
  Hook onTake_, onPut_;
  std::vector<Slot> objects_;
  std::vector<T*> free_;
  std::unordered_map<const T*, std::size_t> index_;
};

}  // namespace engine
