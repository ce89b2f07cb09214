#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

using Listener = std::function<void(Event&)>;
using ListenerId = std::uint64_t;

// Listeners are kept per type in the order they were added. A dispatch works on a
// snapshot: a listener added during the dispatch waits for the next one, a listener
// removed during it is not called any more, and none is called twice. A dispatcher
// owned by a shared_ptr is kept alive until its own dispatch returns, so a listener
// may drop the last reference to it.
class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
  EventDispatcher() = default;
  virtual ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // `owner` groups listeners so that an object can remove all of its own at once.
  ListenerId addEventListener(const std::string& type, Listener listener, const void* owner = nullptr);
  void removeEventListener(const std::string& type, ListenerId id);
  // Removes the listeners of `owner`, for one type or (empty type) for all types.
  void removeEventListenersOf(const void* owner, const std::string& type = {});
  // Removes every listener of one type, or of every type when `type` is empty.
  void removeEventListeners(const std::string& type = {});
  bool hasEventListener(const std::string& type) const;

  // Returns false when a listener called preventDefault().
  bool dispatchEvent(Event& event);
  bool dispatchEventWith(const std::string& type, bool bubbles = false, std::any data = {});

protected:
  // The next dispatcher up a bubbling chain (the display parent); none by default.
  virtual EventDispatcher* bubbleParent() const { return nullptr; }

private:
  struct Entry {
    ListenerId id;
    const void* owner;
    Listener fn;
    bool removed = false;
  };
  using EntryList = std::vector<std::shared_ptr<Entry>>;

  void invoke(Event& event);
  static ListenerId nextId();

  std::unordered_map<std::string, EntryList> listeners_;
};

}  // namespace engine
