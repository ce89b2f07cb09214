#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/ObjectPool.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"

using namespace engine;

// A pooled view shown under a window: tearing the window down, or removing the view
// with dispose asked for, lets the view go without ending it.
TEST(ObjectPool, RoundTripUnderADisposedContainerKeepsTheObjectAndItsListeners) {
  ObjectPool<Sprite> pool;
  pool.fill(2);
  auto view = pool.take();
  auto part = view->addChild(std::make_shared<Quad>(4, 4));  // the view's own child
  int heard = 0, partHeard = 0;
  view->addEventListener("hit", [&](Event&) { ++heard; });
  part->addEventListener("hit", [&](Event&) { ++partHeard; });

  auto window = std::make_shared<Sprite>();
  auto content = window->addChild(std::make_shared<Sprite>());
  auto owned = content->addChild(std::make_shared<Quad>(1, 1));
  int ownedHeard = 0;
  owned->addEventListener("hit", [&](Event&) { ++ownedHeard; });
  content->addChild(view);
  window->dispose();
  EXPECT_EQ(view->parent(), nullptr);
  EXPECT_EQ(content->numChildren(), 1);  // the window's own quad stays, disposed
  owned->dispatchEventWith("hit");
  EXPECT_EQ(ownedHeard, 0);

  EXPECT_TRUE(pool.put(view));
  auto again = pool.take();
  EXPECT_EQ(again, view);
  EXPECT_EQ(again->numChildren(), 1);
  again->dispatchEventWith("hit");
  part->dispatchEventWith("hit");
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(partHeard, 1);

  // The other ways a container lets go of its children.
  auto layer = std::make_shared<Sprite>();
  layer->addChild(again);
  layer->removeChildren(0, -1, true);
  layer->addChild(again);
  again->removeFromParent(true);
  layer->addChild(again);
  layer->removeChild(again, true);
  again->dispatchEventWith("hit");
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(pool.size(), 2u);
}

TEST(ObjectPool, FreeListIsLastInFirstOutAndPuttingBackTwiceKeepsOneEntry) {
  int made = 0;
  ObjectPool<Quad> pool([&] {
    ++made;
    return std::make_shared<Quad>(1, 1);
  });
  pool.fill(3);
  auto a = pool.take(), b = pool.take(), c = pool.take();
  EXPECT_EQ(made, 3);
  EXPECT_TRUE(pool.put(a));
  EXPECT_TRUE(pool.put(b));
  EXPECT_FALSE(pool.put(b));  // already free
  EXPECT_EQ(pool.freeCount(), 2u);
  EXPECT_EQ(pool.take(), b);
  EXPECT_EQ(pool.take(), a);
  EXPECT_EQ(pool.takeFree(), nullptr);  // dry, and takeFree never makes one
  EXPECT_EQ(made, 3);
  auto d = pool.take();  // take makes one when the list runs dry
  EXPECT_EQ(made, 4);
  EXPECT_TRUE(pool.owns(d.get()));
  EXPECT_FALSE(pool.isFree(d.get()));
  EXPECT_EQ(pool.inUse(), 4u);

  Quad stranger(1, 1);
  EXPECT_THROW(pool.put(&stranger), std::invalid_argument);
  EXPECT_FALSE(pool.put(nullptr));
}

TEST(ObjectPool, HooksRunOnTakeAndPutAndTheFactoryMustMakeSomething) {
  ObjectPool<Quad> pool([] { return std::make_shared<Quad>(2, 2); });
  std::vector<const char*> log;
  pool.onTake([&](Quad& q) {
    q.setVisible(true);
    log.push_back("take");
  });
  pool.onPut([&](Quad& q) {
    q.setVisible(false);
    log.push_back("put");
  });
  pool.reserve(4);
  auto q = pool.take();
  pool.put(q);
  pool.put(q);
  EXPECT_FALSE(q->visible());
  EXPECT_EQ(log, (std::vector<const char*>{"take", "put"}));
  EXPECT_FALSE(q->ownedByParent());

  ObjectPool<Quad> broken([] { return std::shared_ptr<Quad>(); });
  EXPECT_THROW(broken.take(), std::runtime_error);
  ObjectPool<Quad> noFactory;  // a Quad cannot be made without a size
  EXPECT_EQ(noFactory.take(), nullptr);
}
