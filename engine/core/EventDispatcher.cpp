/*
 * Delivers events synchronously to listeners kept in per-type lists, on one dispatcher or along a
 * chain of bubble parents. dispatchEventWith first looks for a live listener, then builds the
 * event for dispatchEvent, which fixes the chain and calls invoke on its links. Removal only flags
 * an entry; sweep erases flagged entries once no invoke is running on the object. Each invoke also
 * links a stack frame to its dispatcher, so that the destructor can tell it to stop.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>
#include <array>

namespace engine {

// The table is built on the first call and searched by content, so the view passed in need not
// outlive the call.
const std::string* EventType::lasting(std::string_view type) {
  static const std::string types[] = {ADDED,
                                      ADDED_TO_STAGE,
                                      REMOVED,
                                      REMOVED_FROM_STAGE,
                                      ENTER_FRAME,
                                      TRIGGERED,
                                      BUTTON_DOWN,
                                      BUTTON_UP,
                                      COMPLETE,
                                      CHANGE,
                                      TOUCH,
                                      KEY_DOWN,
                                      KEY_UP,
                                      ACTIVATE,
                                      DEACTIVATE,
                                      RESIZE,
                                      CONTEXT3D_CREATE,
                                      TEXTURES_RESTORED,
                                      TIMER,
                                      TIMER_COMPLETE,
                                      IO_ERROR,
                                      PROGRESS};
  for (const std::string& t : types)
    if (t == type) return &t;
  return nullptr;
}

// Registers one running invoke; unwinds it even when a listener throws.
class EventDispatcher::InvokeGuard {
public:
  // The frame sits on the stack of the running invoke and points to the one outside it, so nested
  // dispatches on one object form a list from innermost to outermost.
  explicit InvokeGuard(EventDispatcher& d) : d_(d), frame_{d.frames_, false} {
    d_.frames_ = &frame_;
    ++d_.invoking_;
  }
  ~InvokeGuard() {
    // d_ dangles once the dispatcher is destroyed, so even unlinking the frame would touch freed
    // memory.
    if (frame_.destroyed) return;
    d_.frames_ = frame_.outer;
    // With two nested invokes the inner one takes the count from 2 to 1 and leaves the lists
    // alone; the outer one reaches 0 and sweeps.
    if (--d_.invoking_ == 0 && d_.sweepPending_) d_.sweep();
  }
  InvokeGuard(const InvokeGuard&) = delete;
  InvokeGuard& operator=(const InvokeGuard&) = delete;
  bool destroyed() const { return frame_.destroyed; }

private:
  EventDispatcher& d_;
  Frame frame_;
};

EventDispatcher::~EventDispatcher() {
  // A listener running right now must see every entry as gone, and its invoke must
  // not touch this object again.
  for (Frame* f = frames_; f; f = f->outer) f->destroyed = true;
  for (auto& [type, list] : listeners_)
    for (auto& e : list) e->removed = true;
}

std::size_t EventDispatcher::liveListenerCount() { return LiveCount<Entry>::value(); }

ListenerId EventDispatcher::nextId() {
  static ListenerId counter = 0;
  return ++counter;
}

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener listener, const void* owner) {
  ListenerId id = nextId();
  auto it = listeners_.find(type);
  if (it == listeners_.end()) it = listeners_.emplace(type, EntryList{}).first;
  // Appending may reallocate the list under a running invoke, which therefore indexes it anew each
  // round and holds its own pointer to the entry.
  it->second.push_back(std::make_shared<Entry>(Entry{id, owner, std::move(listener)}));
  return id;
}

void EventDispatcher::sweep() {
  if (invoking_ > 0) {
    // Indices of the running dispatch must stay put.
    sweepPending_ = true;
    return;
  }
  sweepPending_ = false;
  // An emptied list stays in the map under its type, which is why invoke tests for an empty list
  // as well as a missing one.
  for (auto& [type, list] : listeners_) std::erase_if(list, [](const auto& e) { return e->removed; });
}

void EventDispatcher::removeEventListener(std::string_view type, ListenerId id) {
  auto it = listeners_.find(type);
  if (it == listeners_.end()) return;
  for (auto& e : it->second)
    if (e->id == id) e->removed = true;
  sweep();
}

void EventDispatcher::removeEventListenersOf(const void* owner, std::string_view type) {
  // Listeners added without an owner carry a null one, so a null `owner` matches all of those.
  for (auto& [t, list] : listeners_) {
    if (!type.empty() && t != type) continue;
    for (auto& e : list)
      if (e->owner == owner) e->removed = true;
  }
  sweep();
}

void EventDispatcher::removeEventListeners(std::string_view type) {
  for (auto& [t, list] : listeners_) {
    if (!type.empty() && t != type) continue;
    for (auto& e : list) e->removed = true;
  }
  sweep();
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
  auto it = listeners_.find(type);
  if (it == listeners_.end()) return false;
  // Entries removed during a running dispatch are still in the list, so its size alone would not
  // tell.
  return std::any_of(it->second.begin(), it->second.end(), [](const auto& e) { return !e->removed; });
}

bool EventDispatcher::invoke(Event& event) {
  auto it = listeners_.find(event.type());
  if (it == listeners_.end() || it->second.empty()) return true;
  // The map's nodes never move and this list is only appended to while we run.
  EntryList& list = it->second;
  // With three entries at the start, one added by a listener lands at index 3 and is not reached
  // in this pass.
  const std::size_t count = list.size();
  event.currentTarget_ = this;
  InvokeGuard guard(*this);
  for (std::size_t i = 0; i < count; ++i) {
    // Holding the entry keeps the running function alive whatever the listener does.
    std::shared_ptr<Entry> entry = list[i];
    if (entry->removed) continue;
    entry->fn(event);
    // This must come before the next read of `list`, which died with the dispatcher.
    if (guard.destroyed()) return false;
    if (event.stopsImmediatePropagation()) break;
  }
  return true;
}

bool EventDispatcher::dispatchEvent(Event& event) {
  event.target_ = this;
  event.stopsPropagation_ = false;
  event.stopsImmediatePropagation_ = false;

  if (!event.bubbles()) {
    // Keep this dispatcher alive for the whole dispatch.
    std::shared_ptr<EventDispatcher> self = weak_from_this().lock();
    if (event.enterDispatcher(this)) invoke(event);
    event.currentTarget_ = nullptr;
    return !event.isDefaultPrevented();
  }

  // The chain is fixed before the first listener runs, and each of its members is
  // kept alive to the end.
  struct Link {
    EventDispatcher* dispatcher = nullptr;
    std::shared_ptr<EventDispatcher> keep;
  };
  std::array<Link, kInlineChain> inlineChain;
  std::vector<Link> deepChain;
  std::size_t length = 0;
  for (EventDispatcher* d = this; d; d = d->bubbleParent()) {
    // lock() gives null for a dispatcher that no shared_ptr owns, so the plain pointer is stored
    // beside it and only shared ones are kept alive.
    Link link{d, d->weak_from_this().lock()};
    if (length < kInlineChain)
      inlineChain[length] = std::move(link);
    else
      deepChain.push_back(std::move(link));
    ++length;
  }
  for (std::size_t i = 0; i < length; ++i) {
    // With 24 inline places, link 23 is the last one there and link 24 is deepChain[0].
    EventDispatcher* d =
        i < kInlineChain ? inlineChain[i].dispatcher : deepChain[i - kInlineChain].dispatcher;
    // A refusal skips this dispatcher only; those further up are still asked.
    if (!event.enterDispatcher(d)) continue;
    d->invoke(event);
    // Tested between dispatchers, so after stopPropagation() the remaining listeners of the
    // current one still run.
    if (event.stopsPropagation()) break;
  }
  event.currentTarget_ = nullptr;
  return !event.isDefaultPrevented();
}

bool EventDispatcher::dispatchEventWith(std::string_view type, bool bubbles, std::any data) {
  bool heard = hasEventListener(type);
  if (bubbles)
    for (EventDispatcher* d = bubbleParent(); d && !heard; d = d->bubbleParent())
      heard = d->hasEventListener(type);
  if (!heard) return true;
  // A type too long for the short-string buffer would be copied to the heap.
  if (type.size() > 15)
    if (const std::string* lasting = EventType::lasting(type)) {
      // "removedFromStage" has 16 characters and comes this way; "addedToStage" has 12 and is
      // copied below, as is a long type missing from the table.
      Event event(*lasting, Event::LastingType{}, bubbles, std::move(data));
      return dispatchEvent(event);
    }
  Event event(std::string(type), bubbles, std::move(data));
  return dispatchEvent(event);
}

}  // namespace engine
