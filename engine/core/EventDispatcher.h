#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/LiveCount.h"

namespace engine {

using Listener = std::function<void(Event&)>;
using ListenerId = std::uint64_t;

// Listeners are kept per type in the order they were added. A dispatch sees the list
// as it was when it began: a listener added during the dispatch waits for the next
// one, a listener removed during it is not called any more, and none is called twice.
// A dispatcher owned by a shared_ptr is kept alive until its own dispatch returns, so
// a listener may drop the last reference to it. Dispatching allocates nothing (short
// of a bubbling chain deeper than kInlineChain): removals during a dispatch only mark
// their entries, which are swept once the outermost dispatch on this object returns.
class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
  EventDispatcher() = default;
  virtual ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // `owner` groups listeners so that an object can remove all of its own at once.
  ListenerId addEventListener(const std::string& type, Listener listener, const void* owner = nullptr);
  void removeEventListener(std::string_view type, ListenerId id);
  // Removes the listeners of `owner`, for one type or (empty type) for all types.
  void removeEventListenersOf(const void* owner, std::string_view type = {});
  // Removes every listener of one type, or of every type when `type` is empty.
  void removeEventListeners(std::string_view type = {});
  bool hasEventListener(std::string_view type) const;

  // Returns false when a listener called preventDefault().
  bool dispatchEvent(Event& event);
  // Builds the event only when someone on the way listens for it.
  bool dispatchEventWith(std::string_view type, bool bubbles = false, std::any data = {});

  // Dispatchers, and listeners held by them or by a running dispatch, alive in the process
  // (leak checks in long runs).
  static std::size_t liveCount() { return LiveCount<EventDispatcher>::value(); }
  static std::size_t liveListenerCount();

  // Bubbling chains up to this depth are walked without allocating.
  static constexpr std::size_t kInlineChain = 24;

protected:
  // The next dispatcher up a bubbling chain (the display parent); none by default.
  virtual EventDispatcher* bubbleParent() const { return nullptr; }

private:
  struct Entry {
    ListenerId id;
    const void* owner;
    Listener fn;
    bool removed = false;
    [[no_unique_address]] LiveCount<Entry> live{};
  };
  using EntryList = std::vector<std::shared_ptr<Entry>>;
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // One per invoke running on this object, so that its destruction can tell them.
  struct Frame {
    Frame* outer;
    bool destroyed;
  };
  class InvokeGuard;

  // Returns false when this dispatcher was destroyed by one of its listeners.
  bool invoke(Event& event);
  // Drops the entries marked removed, or leaves that to the end of the running dispatch.
  void sweep();
  static ListenerId nextId();

  std::unordered_map<std::string, EntryList, StringHash, std::equal_to<>> listeners_;
  Frame* frames_ = nullptr;
  int invoking_ = 0;
  bool sweepPending_ = false;
  [[no_unique_address]] LiveCount<EventDispatcher> live_;
};

}  // namespace engine
