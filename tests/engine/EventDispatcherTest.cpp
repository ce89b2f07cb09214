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
  ListenerId second = 0;
  d.addEventListener("ping", [&](Event&) {
    log.push_back("first");
    d.removeEventListener("ping", second);
    d.addEventListener("ping", [&](Event&) { log.push_back("added"); });
  });
  second = d.addEventListener("ping", [&](Event&) { log.push_back("second"); });
  d.dispatchEventWith("ping");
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
  watch.lock()->dispatchEventWith("ping");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(watch.expired());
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
    e.stopPropagation();
  });
  inner->addEventListener("hit", [&](Event&) { log.push_back("inner2"); });
  outer->addEventListener("hit", [&](Event&) { log.push_back("outer"); });
  leaf->dispatchEventWith("hit", true);
  EXPECT_EQ(log, (std::vector<std::string>{"leaf", "inner", "inner2"}));
  log.clear();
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
  watch.lock()->dispatchEventWith("hit", true);
  EXPECT_TRUE(parentHeard);
  EXPECT_TRUE(watch.expired());
}
