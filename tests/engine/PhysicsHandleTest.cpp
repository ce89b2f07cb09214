/*
 * Checks the handles that stand for bodies: how kind, generation and index pack into one word, and
 * how the registry decides whether a handle is still current. Freeing a slot and taking it again
 * changes the generation, which is what makes the older handle stale.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/physics/BodyRegistry.h"
#include "engine/physics/PhysicsHandle.h"

using namespace engine;

TEST(PhysicsHandle, PacksIntoUserDataAndBack) {
  // Both ends of each field's range are here, so bits spilling into a neighbour would show. A zero
  // kind or index alone does not make a handle null.
  const std::vector<PhysicsHandle> cases = {
      {1, 1, 0}, {7, 300, 12345}, {0xFFFF, 0xFFFF, 0xFFFFFFFFu}, {0, 1, 0xFFFFFFFFu}, {0xFFFF, 1, 0}};
  for (const PhysicsHandle& h : cases) {
    EXPECT_EQ(PhysicsHandle::unpack(h.pack()), h) << h.kind << "/" << h.generation << "/" << h.index;
    EXPECT_FALSE(h.isNull());
  }
  // A body made without the bridge carries 0: the null handle.
  EXPECT_TRUE(PhysicsHandle::unpack(0).isNull());
  EXPECT_EQ(PhysicsHandle{}.pack(), 0u);
}

TEST(BodyRegistry, AHandleGoesStaleWhenItsSlotIsFreedOrReused) {
  BodyRegistry registry;
  int first = 0, second = 0;
  const PhysicsHandle a = registry.acquire(3, &first);
  EXPECT_TRUE(registry.isCurrent(a));
  EXPECT_EQ(registry.owner(a), &first);

  registry.release(a);
  EXPECT_FALSE(registry.isCurrent(a));
  EXPECT_EQ(registry.owner(a), nullptr);

  const PhysicsHandle b = registry.acquire(3, &second);
  EXPECT_EQ(b.index, a.index) << "the freed slot is taken again";
  EXPECT_NE(b.generation, a.generation);
  EXPECT_FALSE(registry.isCurrent(a)) << "the old handle must not find the new owner";
  EXPECT_EQ(registry.owner(a), nullptr);
  EXPECT_EQ(registry.owner(b), &second);

  // Releasing or re-owning through a stale handle leaves the new owner alone.
  registry.release(a);
  registry.setOwner(a, &first);
  EXPECT_EQ(registry.owner(b), &second);
  EXPECT_EQ(registry.size(), 1u);

  // The right slot and generation under another kind is not the same handle.
  EXPECT_FALSE(registry.isCurrent({4, b.generation, b.index}));

  registry.clear();
  EXPECT_FALSE(registry.isCurrent(b));
  EXPECT_EQ(registry.size(), 0u);
}

TEST(BodyRegistry, GenerationsWrapPastTheNullHandle) {
  BodyRegistry registry;
  PhysicsHandle h = registry.acquire(1, nullptr);
  const std::uint32_t index = h.index;
  // More reuses than a sixteen-bit generation has values (65536), so the counter wraps at least
  // once and must not produce the null handle on the way. After a full round an old generation
  // comes up again, so staleness is certain only within one round.
  for (int i = 0; i < 0x10000 + 2; ++i) {
    registry.release(h);
    h = registry.acquire(1, nullptr);
    ASSERT_FALSE(h.isNull()) << "after " << i << " reuses";
    ASSERT_EQ(h.index, index);
  }
  EXPECT_TRUE(registry.isCurrent(h));
}
