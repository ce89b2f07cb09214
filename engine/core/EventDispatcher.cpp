#include "engine/core/EventDispatcher.h"

#include <algorithm>

namespace engine {

EventDispatcher::~EventDispatcher() {
  // A dispatch still holding snapshots must see every entry as gone.
  for (auto& [type, list] : listeners_)
    for (auto& e : list) e->removed = true;
}

ListenerId EventDispatcher::nextId() {
  static ListenerId counter = 0;
  return ++counter;
}

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener listener, const void* owner) {
  ListenerId id = nextId();
  listeners_[type].push_back(std::make_shared<Entry>(Entry{id, owner, std::move(listener)}));
  return id;
}

void EventDispatcher::removeEventListener(const std::string& type, ListenerId id) {
  auto it = listeners_.find(type);
  if (it == listeners_.end()) return;
  auto& list = it->second;
  for (auto& e : list)
    if (e->id == id) e->removed = true;
  std::erase_if(list, [](const auto& e) { return e->removed; });
}

void EventDispatcher::removeEventListenersOf(const void* owner, const std::string& type) {
  for (auto& [t, list] : listeners_) {
    if (!type.empty() && t != type) continue;
    for (auto& e : list)
      if (e->owner == owner) e->removed = true;
    std::erase_if(list, [](const auto& e) { return e->removed; });
  }
}

void EventDispatcher::removeEventListeners(const std::string& type) {
  for (auto& [t, list] : listeners_) {
    if (!type.empty() && t != type) continue;
    for (auto& e : list) e->removed = true;
    list.clear();
  }
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
  auto it = listeners_.find(type);
  return it != listeners_.end() && !it->second.empty();
}

void EventDispatcher::invoke(Event& event) {
  auto it = listeners_.find(event.type());
  if (it == listeners_.end() || it->second.empty()) return;
  EntryList snapshot = it->second;
  event.currentTarget_ = this;
  for (auto& entry : snapshot) {
    if (entry->removed) continue;
    // Copy: the listener may remove itself, which must not destroy the running function.
    Listener fn = entry->fn;
    fn(event);
    if (event.stopsImmediatePropagation()) break;
  }
}

bool EventDispatcher::dispatchEvent(Event& event) {
  // Keep every dispatcher of the chain alive for the whole dispatch.
  std::vector<std::shared_ptr<EventDispatcher>> keepAlive;
  std::vector<EventDispatcher*> chain{this};
  if (auto self = weak_from_this().lock()) keepAlive.push_back(std::move(self));
  if (event.bubbles()) {
    for (EventDispatcher* p = bubbleParent(); p; p = p->bubbleParent()) {
      if (auto strong = p->weak_from_this().lock()) keepAlive.push_back(std::move(strong));
      chain.push_back(p);
    }
  }

  event.target_ = this;
  event.stopsPropagation_ = false;
  event.stopsImmediatePropagation_ = false;
  for (EventDispatcher* d : chain) {
    if (!event.enterDispatcher(d)) continue;
    d->invoke(event);
    if (event.stopsPropagation()) break;
  }
  event.currentTarget_ = nullptr;
  return !event.isDefaultPrevented();
}

bool EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles, std::any data) {
  Event event(type, bubbles, std::move(data));
  return dispatchEvent(event);
}

}  // namespace engine
