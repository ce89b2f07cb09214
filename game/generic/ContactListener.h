#pragma once

#include <box2d/b2_math.h>
#include <box2d/b2_world_callbacks.h>

#include "engine/physics/PhysicsHandle.h"
#include "game/generic/ContactRules.h"

namespace quorrin {

// One pair of battle objects that touch, with their bodies' velocities when the contact began.
struct ContactRecord {
  engine::PhysicsHandle objA;
  engine::PhysicsHandle objB;
  b2Vec2 velocityA{0, 0};
  b2Vec2 velocityB{0, 0};
  b2Vec2 velocitySum{0, 0};
};

// The battle world's contact listener: the borders consume what crosses them, shots hurt units, and
// impacts damage blocks and enemies. It reads each contact, asks ContactRules what it does and
// applies the answer. Runs inside the physics step: it only changes velocities, numbers and flags.
class ContactListener : public b2ContactListener {
public:
  static constexpr double MIN_VELOCITY_TRIGGER_SQUARED = ContactRules::MIN_VELOCITY_TRIGGER_SQUARED;

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

  static int getContactIndex(engine::PhysicsHandle a, engine::PhysicsHandle b);
  static ContactRecord* getContact(engine::PhysicsHandle a, engine::PhysicsHandle b);
  static void removeContact(engine::PhysicsHandle a, engine::PhysicsHandle b);
};

}  // namespace quorrin
