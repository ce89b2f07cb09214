/*
 * Checks how listeners are called, changed and torn down on an EventDispatcher, and how events
 * bubble through a tree of Sprite and Quad objects. Most tests register lambdas that append to a
 * log or bump a counter captured by reference, dispatch an event by type name, then compare the
 * record with an exact expected order. Several listeners edit the list, or let go of the object
 * that owns it, while that list is still being walked. The last test measures the live counts
 * against a baseline taken at its start, so objects alive elsewhere do not disturb it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"

using namespace engine;

TEST(EventDispatcher, ListenersChangedDuringADispatchTakeEffectAsDocumented) {
  EventDispatcher d;
  std::vector<std::string> log;
  // Captured by reference and filled in only after the first listener is registered, so the lambda
  // reads the real id once the dispatch runs.
  ListenerId second = 0;
  d.addEventListener("ping", [&](Event&) {
    log.push_back("first");
    d.removeEventListener("ping", second);
    d.addEventListener("ping", [&](Event&) { log.push_back("added"); });
  });
  second = d.addEventListener("ping", [&](Event&) { log.push_back("second"); });
  d.dispatchEventWith("ping");
  // A removal counts at once, even for a listener whose turn has not come, while an addition waits
  // for the next dispatch. So neither "second" nor "added" may show up here.
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  log.clear();
  d.removeEventListeners("ping");
  d.dispatchEventWith("ping");
  EXPECT_TRUE(log.empty());
}

TEST(EventDispatcher, ListenerMayRemoveItselfAndDropItsDispatcher) {
  auto d = std::make_shared<EventDispatcher>();
  std::weak_ptr<EventDispatcher> watch = d;
  int calls = 0;
  ListenerId self = 0;
  self = d->addEventListener("ping", [&](Event&) {
    ++calls;
    d->removeEventListener("ping", self);
    d.reset();
  });
  // The listener empties d, so the call goes through a temporary shared_ptr from lock(). It keeps
  // the dispatcher alive until the end of this statement, and once it is gone the weak pointer
  // must have expired.
  watch.lock()->dispatchEventWith("ping");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(watch.expired());
}

// The list is walked in place: changes made by listeners, even in a nested dispatch,
// must neither skip nor repeat a listener nor touch a destroyed dispatcher.
TEST(EventDispatcher, ChangesInsideNestedDispatchesAndDestructionStaySafe) {
  EventDispatcher d;
  std::vector<std::string> log;
  ListenerId b = 0, c = 0;
  bool nested = false;
  d.addEventListener("ping", [&](Event&) {
    log.push_back("a");
    // The nested dispatch calls this same listener again. Returning here after logging stops an
    // endless recursion.
    if (nested) return;
    nested = true;
    d.dispatchEventWith("ping");  // runs a, b, c inside
    d.removeEventListener("ping", b);
    // Enough to move the list's storage while it is being walked.
    for (int i = 0; i < 64; ++i) d.addEventListener("ping", [&](Event&) { log.push_back("late"); });
  });
  b = d.addEventListener("ping", [&](Event&) { log.push_back("b"); });
  c = d.addEventListener("ping", [&](Event&) { log.push_back("c"); });
  d.dispatchEventWith("ping");
  // The outer "a" is followed by the nested a, b, c. The outer walk then resumes after "a", finds
  // b removed, calls c and ignores the 64 late listeners.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b", "c", "c"}));
  d.removeEventListeners("ping");
  EXPECT_FALSE(d.hasEventListener("ping"));

  // A dispatcher that is not shared, destroyed by its own listener.
  auto owned = std::make_unique<EventDispatcher>();
  int after = 0;
  owned->addEventListener("ping", [&](Event&) { owned.reset(); });
  owned->addEventListener("ping", [&](Event&) { ++after; });
  // The listener clears the unique_ptr in mid-call, so the dispatch goes through a raw pointer.
  // That pointer dangles as soon as the dispatch returns and must not be used again.
  EventDispatcher* raw = owned.get();
  raw->dispatchEventWith("ping");
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(after, 0);
  (void)c;
}

TEST(EventDispatcher, BubblesUpTheDisplayTreeUntilStopped) {
  auto outer = std::make_shared<Sprite>();
  auto inner = outer->addChild(std::make_shared<Sprite>());
  auto leaf = inner->addChild(std::make_shared<Quad>(1, 1));
  std::vector<std::string> log;
  leaf->addEventListener("hit", [&](Event& e) {
    log.push_back("leaf");
    EXPECT_EQ(e.currentTarget(), leaf.get());
  });
  inner->addEventListener("hit", [&](Event& e) {
    log.push_back("inner");
    EXPECT_EQ(e.target(), leaf.get());
    // Stopping propagation only keeps the event from climbing further. The remaining listeners on
    // the same object still run, which is why "inner2" is logged and "outer" is not.
    e.stopPropagation();
  });
  inner->addEventListener("hit", [&](Event&) { log.push_back("inner2"); });
  outer->addEventListener("hit", [&](Event&) { log.push_back("outer"); });
  leaf->dispatchEventWith("hit", true);
  EXPECT_EQ(log, (std::vector<std::string>{"leaf", "inner", "inner2"}));
  log.clear();
  // Without the bubbles flag the event stays on the leaf, although its ancestors have listeners
  // for it.
  leaf->dispatchEventWith("hit", false);
  EXPECT_EQ(log, (std::vector<std::string>{"leaf"}));
}

TEST(EventDispatcher, ImmediateStopAndPreventDefault) {
  EventDispatcher d;
  int later = 0;
  d.addEventListener("go", [](Event& e) {
    e.preventDefault();
    e.stopImmediatePropagation();
  });
  d.addEventListener("go", [&](Event&) { ++later; });
  // The result is false once a listener has called preventDefault. An event nobody listens for,
  // like "other" below, gives true.
  EXPECT_FALSE(d.dispatchEventWith("go"));
  EXPECT_EQ(later, 0);
  EXPECT_TRUE(d.dispatchEventWith("other"));
}

TEST(EventDispatcher, HandlerRemovingItsObjectFromTheTreeStillBubblesToTheOldChain) {
  auto parent = std::make_shared<Sprite>();
  auto child = parent->addChild(std::make_shared<Quad>(1, 1));
  std::weak_ptr<Quad> watch = child;
  bool parentHeard = false;
  child->addEventListener("hit", [&](Event&) {
    child->removeFromParent(true);
    child.reset();
  });
  parent->addEventListener("hit", [&](Event&) { parentHeard = true; });
  // The quad leaves the tree and loses its last named owner inside its own listener, yet the
  // parent it had when the dispatch began must still hear the event. The temporary from lock()
  // keeps the quad alive meanwhile.
  watch.lock()->dispatchEventWith("hit", true);
  EXPECT_TRUE(parentHeard);
  EXPECT_TRUE(watch.expired());
}

TEST(EventDispatcher, EventsKeepTheirTypeWhenCopiedWhetherOwnedOrLasting) {
  Event own("a type longer than any short-string buffer");
  Event copy = own;
  // Reassigning the source shows that the copy has its own text. The long name forces heap
  // storage, so a shared buffer would show up here.
  own = Event("x");
  EXPECT_EQ(copy.type(), "a type longer than any short-string buffer");
  EXPECT_EQ(own.type(), "x");

  const std::string* lasting = EventType::lasting(EventType::REMOVED_FROM_STAGE);
  ASSERT_NE(lasting, nullptr);
  EXPECT_EQ(EventType::lasting("removedFromStageX"), nullptr);
  Event named(*lasting, Event::LastingType{});
  Event second(named);
  // Comparing addresses, not text, proves that copies of a lasting type point at the one stored
  // string instead of duplicating it.
  EXPECT_EQ(&second.type(), lasting);
  // This copy owned its text until now, so the assignment also has to switch it from an owned type
  // to a lasting one.
  copy = second;
  EXPECT_EQ(copy.type(), "removedFromStage");

  Sprite s;
  std::string heard;
  s.addEventListener(EventType::REMOVED_FROM_STAGE, [&](Event& e) { heard = e.type(); });
  s.dispatchEventWith(EventType::REMOVED_FROM_STAGE);
  EXPECT_EQ(heard, "removedFromStage");
}

TEST(EventDispatcher, LiveCountsFollowObjectsAndListeners) {
  const std::size_t objects = DisplayObject::liveCount(), dispatchers = EventDispatcher::liveCount(),
                    listeners = EventDispatcher::liveListenerCount();
  {
    auto sprite = std::make_shared<Sprite>();
    sprite->addChild(std::make_shared<Quad>(10, 10));
    const ListenerId id = sprite->addEventListener("ping", [](Event&) {});
    sprite->addEventListener("pong", [](Event&) {});
    // The Sprite and the Quad each count once as a display object and once as a dispatcher, hence
    // two more in both totals.
    EXPECT_EQ(DisplayObject::liveCount(), objects + 2);
    EXPECT_EQ(EventDispatcher::liveCount(), dispatchers + 2);
    EXPECT_EQ(EventDispatcher::liveListenerCount(), listeners + 2);
    sprite->removeEventListener("ping", id);
    EXPECT_EQ(EventDispatcher::liveListenerCount(), listeners + 1);
    // A listener that removes itself during a dispatch lives until the dispatch ends.
    ListenerId self = 0;
    self = sprite->addEventListener("ping", [&](Event&) {
      sprite->removeEventListener("ping", self);
      // The "pong" listener and this one make two. This one is already removed but still counted
      // because it is running; after the dispatch only "pong" is left.
      EXPECT_EQ(EventDispatcher::liveListenerCount(), listeners + 2);
    });
    sprite->dispatchEventWith("ping");
    EXPECT_EQ(EventDispatcher::liveListenerCount(), listeners + 1);
  }
  EXPECT_EQ(DisplayObject::liveCount(), objects);
  EXPECT_EQ(EventDispatcher::liveCount(), dispatchers);
  EXPECT_EQ(EventDispatcher::liveListenerCount(), listeners);
}
