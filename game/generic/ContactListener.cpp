#include "game/generic/ContactListener.h"

#include <box2d/box2d.h>

#include "engine/core/Assert.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/generic/BodyKind.h"
#include "game/generic/Effects.h"
#include "game/generic/Particle.h"
#include "game/generic/Pool.h"
#include "game/generic/ShowQueue.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/BlockView.h"
#include "game/mvc/view/ProjectileView.h"
#include "game/mvc/view/UnitView.h"
#include "game/soundlite/MSFX.h"

namespace quorrin {

namespace {

using engine::PhysicsHandle;

struct Side {
  PhysicsHandle handle;
  b2Fixture* fixture = nullptr;
  void* owner = nullptr;

  bool is(BodyKind kind) const { return handle.is(kind); }
  UnitView* unit() const { return is(BODY_UNIT) ? static_cast<UnitView*>(owner) : nullptr; }
  BlockView* block() const { return is(BODY_BLOCK) ? static_cast<BlockView*>(owner) : nullptr; }
  ProjectileView* projectile() const { return is(BODY_PROJECTILE) ? static_cast<ProjectileView*>(owner) : nullptr; }
  bool ground() const { return is(BODY_GROUND); }
  bool border() const { return is(BODY_BORDER); }
  bool characterBorder() const { return is(BODY_CHARACTER_BORDER); }
};

Side sideOf(b2Fixture* fixture) {
  Side side;
  side.fixture = fixture;
  side.handle = engine::PhysicsWorld::handleOf(fixture);
  if (auto* world = GameModel::world.get()) side.owner = world->owner(side.handle);
  return side;
}

bool samePair(const ContactRecord& r, PhysicsHandle a, PhysicsHandle b) {
  return (r.objA == a && r.objB == b) || (r.objA == b && r.objB == a);
}

void consume(const Side& side) {
  if (auto* unit = side.unit()) unit->consume();
  if (auto* block = side.block()) block->consume();
  if (auto* projectile = side.projectile()) projectile->consume();
}

engine::Point contactPoint(b2Contact* contact) {
  b2WorldManifold manifold;
  contact->GetWorldManifold(&manifold);
  return engine::PhysicsScale::toPixels(manifold.points[0]);
}

void particleAt(const char* kind, engine::Point at) {
  QUORRIN_ASSERT(Pool::instance, "bodies touch only while their pool lives");
  if (Pool::instance) ShowQueue::particle(kind, at.x, at.y);
}

void stopFollowing() {
  if (GameModel::instance) GameModel::instance->checkProjectilePosition = false;
}

}  // namespace

int ContactListener::getContactIndex(PhysicsHandle a, PhysicsHandle b) {
  auto* model = GameModel::instance;
  if (!model) return -1;
  for (std::size_t i = 0; i < model->contacts.size(); ++i) {
    if (samePair(model->contacts[i], a, b)) return static_cast<int>(i);
  }
  return -1;
}

ContactRecord* ContactListener::getContact(PhysicsHandle a, PhysicsHandle b) {
  int i = getContactIndex(a, b);
  return i < 0 ? nullptr : &GameModel::instance->contacts[static_cast<std::size_t>(i)];
}

void ContactListener::removeContact(PhysicsHandle a, PhysicsHandle b) {
  int i = getContactIndex(a, b);
  if (i >= 0) GameModel::instance->contacts.erase(GameModel::instance->contacts.begin() + i);
}

void ContactListener::BeginContact(b2Contact* contact) {
  auto* model = GameModel::instance;
  QUORRIN_ASSERT(model, "contacts begin only in the battle's step");
  if (!model) return;
  Side a = sideOf(contact->GetFixtureA());
  Side b = sideOf(contact->GetFixtureB());
  if (a.handle.isNull() || b.handle.isNull()) return;
  if (a.border() || b.border() || a.characterBorder() || b.characterBorder()) return;
  if (getContact(a.handle, b.handle)) return;
  ContactRecord record;
  record.objA = a.handle;
  record.objB = b.handle;
  record.velocityA = GameModel::world->linearVelocity(a.handle);
  record.velocityB = GameModel::world->linearVelocity(b.handle);
  record.velocitySum = record.velocityA + record.velocityB;
  model->contacts.push_back(record);
}

void ContactListener::EndContact(b2Contact* contact) {
  if (!GameModel::instance) return;
  removeContact(engine::PhysicsWorld::handleOf(contact->GetFixtureA()),
                engine::PhysicsWorld::handleOf(contact->GetFixtureB()));
}

void ContactListener::PreSolve(b2Contact* contact, const b2Manifold*) {
  QUORRIN_ASSERT(GameModel::instance, "contacts are solved only in the battle's step");
  if (!GameModel::instance) return;
  Side a = sideOf(contact->GetFixtureA());
  Side b = sideOf(contact->GetFixtureB());

  if (a.border() || b.border()) {
    const Side& other = a.border() ? b : a;
    if (!other.ground()) {
      contact->SetEnabled(false);
      consume(other);
    }
    return;
  }
  if (a.characterBorder() || b.characterBorder()) {
    const Side& other = a.characterBorder() ? b : a;
    if (auto* unit = other.unit()) {
      contact->SetEnabled(false);
      unit->consume();
    }
    return;
  }
  const Side* shot = a.projectile() ? &a : b.projectile() ? &b : nullptr;
  const Side* target = a.unit() ? &a : b.unit() ? &b : nullptr;
  if (!shot || !target) return;
  contact->SetEnabled(false);
  ProjectileView* projectile = shot->projectile();
  ContactRecord* record = getContact(a.handle, b.handle);
  if (projectile->collidedWithUnit || !record) return;
  stopFollowing();
  particleAt("blood", contactPoint(contact));
  ShowQueue::sound(Effects::bloodSquirt);
  target->unit()->doDamage({.fixture = target->fixture,
                            .squaredSpeed = record->velocitySum.LengthSquared(),
                            .projectileLevel = projectile->level(),
                            .attackerInRage = projectile->inRage,
                            .barrage = projectile->barrage});
  projectile->consume();
  projectile->collidedWithUnit = true;
}

void ContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
  QUORRIN_ASSERT(GameModel::instance, "contacts are solved only in the battle's step");
  if (!GameModel::instance) return;
  Side a = sideOf(contact->GetFixtureA());
  Side b = sideOf(contact->GetFixtureB());
  ContactRecord* record = getContact(a.handle, b.handle);
  if (!record) return;
  const double s = record->velocitySum.LengthSquared();
  const double force = impulse->count > 0 ? impulse->normalImpulses[0] : 0.0;
  auto pick = [&](auto test) -> const Side* { return test(a) ? &a : test(b) ? &b : nullptr; };
  const Side* shot = pick([](const Side& x) { return x.projectile() != nullptr; });
  const Side* block = pick([](const Side& x) { return x.block() != nullptr; });
  const Side* unit = pick([](const Side& x) { return x.unit() != nullptr; });
  const bool ground = a.ground() || b.ground();
  // Every rule removes the record: a contact is judged once, at its first solved step.
  PhysicsHandle ha = a.handle, hb = b.handle;
  b2Vec2 entryVelocity = shot ? (shot == &a ? record->velocityA : record->velocityB) : b2Vec2(0, 0);
  removeContact(ha, hb);

  if (shot && block) {
    stopFollowing();
    ProjectileView* projectile = shot->projectile();
    if (s >= MIN_VELOCITY_TRIGGER_SQUARED) {
      particleAt("dust", contactPoint(contact));
      projectile->hitEffect(block->block()->type());
    }
    bool destroyed = block->block()->doDamage({.squaredSpeed = s,
                                               .projectileLevel = projectile->level(),
                                               .heroShot = projectile->heroShot(),
                                               .attackerInRage = projectile->inRage});
    if (destroyed) GameModel::world->setLinearVelocity(shot->handle, 0.5f * entryVelocity);
  } else if (shot && ground) {
    stopFollowing();
    if (s >= MIN_VELOCITY_TRIGGER_SQUARED && force > 100) {
      particleAt("dust", contactPoint(contact));
      shot->projectile()->hitEffect("Ground");
    }
  } else if (block && unit) {
    UnitView* u = unit->unit();
    if (force >= 30 || u->suddenDeath()) {
      particleAt("blood", contactPoint(contact));
      ShowQueue::sound(Effects::bloodSquirt);
      block->block()->demolish();
      u->doDamage({.squaredSpeed = s, .impulse = force});
    }
  } else if (a.block() && b.block()) {
    if (s >= MIN_VELOCITY_TRIGGER_SQUARED && force > 100) {
      particleAt("dust", contactPoint(contact));
      a.block()->hitEffect();
      b.block()->hitEffect();
      a.block()->doDamage({.squaredSpeed = s, .impulse = force});
      b.block()->doDamage({.squaredSpeed = s, .impulse = force});
    }
  } else if (block && ground) {
    if (s >= MIN_VELOCITY_TRIGGER_SQUARED && force > 100) {
      particleAt("dust", contactPoint(contact));
      block->block()->hitEffect();
      block->block()->doDamage({.squaredSpeed = s, .impulse = force});
    }
  } else if (unit && ground) {
    UnitView* u = unit->unit();
    if (!u->friendly() && (s >= MIN_VELOCITY_TRIGGER_SQUARED || u->suddenDeath())) {
      particleAt("blood", contactPoint(contact));
      ShowQueue::sound(Effects::bloodSquirt);
      u->doDamage({.squaredSpeed = s, .impulse = force});
    }
  }
}

}  // namespace quorrin
