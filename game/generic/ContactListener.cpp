/*
 * Turns Box2D's contact callbacks into game effects through a list of records in GameModel, one
 * per pair of bodies. BeginContact stores the pair with both entry velocities, because the solver
 * has already changed them by the time PostSolve runs. PreSolve and PostSolve find that record by
 * the two handles, pack both sides into plain values for ContactRules and hand the answer to
 * apply, which acts on the views. A record goes with the first PostSolve that finds it or in
 * EndContact, so an impact is judged once until a new contact begins.
 */
#include "game/generic/ContactListener.h"

#include <cstdint>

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

// One body of a contact with its view. The typed accessors return null both for another kind and
// for a missing owner, so a non-null result needs no further check.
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

// The order of the two fixtures carries no meaning here, so a pair matches either way round.
bool samePair(const ContactRecord& r, PhysicsHandle a, PhysicsHandle b) {
  return (r.objA == a && r.objB == b) || (r.objA == b && r.objB == a);
}

void consume(const Side& side) {
  if (auto* unit = side.unit()) unit->consume();
  if (auto* block = side.block()) block->consume();
  if (auto* projectile = side.projectile()) projectile->consume();
}

// The first manifold point, in pixels. The callers run in PreSolve and PostSolve, where the bodies
// touch and that point is filled.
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

// Copies what the rules need, so that they never see a view. A unit, block or shot without an
// owner matches no branch and keeps the default kind.
ContactRules::Side rulesSide(const Side& side) {
  using Kind = ContactRules::Kind;
  ContactRules::Side out;
  if (auto* unit = side.unit()) {
    out.kind = Kind::Unit;
    out.friendly = unit->friendly();
    out.suddenDeath = unit->suddenDeath();
  } else if (auto* projectile = side.projectile()) {
    out.kind = Kind::Projectile;
    out.collidedWithUnit = projectile->collidedWithUnit;
    out.level = projectile->level();
    out.heroShot = projectile->heroShot();
    out.inRage = projectile->inRage;
    out.barrage = projectile->barrage;
  } else if (side.block()) {
    out.kind = Kind::Block;
  } else if (side.ground()) {
    out.kind = Kind::Ground;
  } else if (side.border()) {
    out.kind = Kind::Border;
  } else if (side.characterBorder()) {
    out.kind = Kind::CharacterBorder;
  }
  return out;
}

ContactRules::Contact rulesContact(const Side& a, const Side& b) { return {.a = rulesSide(a), .b = rulesSide(b)}; }

}  // namespace

// Linear search by handles; -1 when the pair has no record or there is no model.
int ContactListener::getContactIndex(PhysicsHandle a, PhysicsHandle b) {
  auto* model = GameModel::instance;
  if (!model) return -1;
  for (std::size_t i = 0; i < model->contacts.size(); ++i) {
    if (samePair(model->contacts[i], a, b)) return static_cast<int>(i);
  }
  return -1;
}

// The pointer leads into the contacts vector, so it holds only until a record is added or removed.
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
  // Borders need no record: their rules act in PreSolve without looking at speed.
  if (a.border() || b.border() || a.characterBorder() || b.characterBorder()) return;
  // Bodies that already touch through other fixtures keep their first record, and with it the
  // velocities from before the impact.
  if (getContact(a.handle, b.handle)) return;
  ContactRecord record;
  record.objA = a.handle;
  record.objB = b.handle;
  record.velocityA = GameModel::world->linearVelocity(a.handle);
  record.velocityB = GameModel::world->linearVelocity(b.handle);
  // This sum gives the speed the rules judge: a shot at (30, 40) against a still block yields a
  // squared speed of 2500.
  record.velocitySum = record.velocityA + record.velocityB;
  model->contacts.push_back(record);
}

// After a PostSolve the record is often gone already, and the removal then does nothing.
void ContactListener::EndContact(b2Contact* contact) {
  if (!GameModel::instance) return;
  removeContact(engine::PhysicsWorld::handleOf(contact->GetFixtureA()),
                engine::PhysicsWorld::handleOf(contact->GetFixtureB()));
}

namespace {

// Applies what the rules asked for, in the answer's order.
void apply(const ContactRules::Answer& answer, b2Contact* contact, const Side& a, const Side& b, b2Vec2 entryVelocity) {
  // Runs the action on the sides whose bit is set, A before B; a mask of 0 runs nothing.
  auto each = [&](std::uint8_t mask, auto act) {
    if (mask & ContactRules::SIDE_A) act(a);
    if (mask & ContactRules::SIDE_B) act(b);
  };
  const Side* shot = a.projectile() ? &a : b.projectile() ? &b : nullptr;

  // Box2D enables a contact again at each update, so this holds for the current step only and
  // PreSolve must ask for it every time. A disabled contact is not solved and gets no PostSolve.
  if (answer.disable) contact->SetEnabled(false);
  if (answer.forgetRecord) ContactListener::removeContact(a.handle, b.handle);
  if (answer.stopFollowing) stopFollowing();
  if (answer.particle != ContactRules::Particle::None)
    particleAt(answer.particle == ContactRules::Particle::Blood ? "blood" : "dust", contactPoint(contact));
  if (answer.bloodSquirt) ShowQueue::sound(Effects::bloodSquirt);
  if (answer.shotHitEffect && shot) {
    const Side& target = shot == &a ? b : a;
    if (auto* block = target.block()) {
      shot->projectile()->hitEffect(block->type());
    } else {
      shot->projectile()->hitEffect("Ground");
    }
  }
  // The rules set these bits only for sides of kind Block, which rulesSide gives only when block()
  // is non-null.
  each(answer.blockHitEffect, [](const Side& side) { side.block()->hitEffect(); });
  each(answer.demolish, [](const Side& side) { side.block()->demolish(); });
  each(answer.damage, [&](const Side& side) {
    // A copy for each side, so that a fixture set for one unit does not reach the other side's
    // hit.
    Hit hit = answer.hit;
    if (auto* unit = side.unit()) {
      if (answer.hitOnFixture) hit.fixture = side.fixture;
      unit->doDamage(hit);
    } else if (auto* block = side.block()) {
      bool destroyed = block->doDamage(hit);
      // A shot that breaks a block flies on at half its entry velocity, for example (20, -4)
      // becomes (10, -2). Its current velocity would not do, since the solver has already applied
      // the bounce.
      if (destroyed && answer.slowShotIfBroken && shot)
        GameModel::world->setLinearVelocity(shot->handle, 0.5f * entryVelocity);
    }
  });
  each(answer.consume, [](const Side& side) { consume(side); });
  // PreSolve reads this flag on later contacts, which keeps the shot from hurting a second unit.
  if (answer.markShotCollided && shot) shot->projectile()->collidedWithUnit = true;
}

}  // namespace

void ContactListener::PreSolve(b2Contact* contact, const b2Manifold*) {
  QUORRIN_ASSERT(GameModel::instance, "contacts are solved only in the battle's step");
  if (!GameModel::instance) return;
  Side a = sideOf(contact->GetFixtureA());
  Side b = sideOf(contact->GetFixtureB());
  ContactRules::Contact touch = rulesContact(a, b);
  // A missing record does not end the call, because borders must still consume and shots must
  // still pass through units.
  if (ContactRecord* record = getContact(a.handle, b.handle)) {
    touch.recorded = true;
    touch.squaredSpeed = record->velocitySum.LengthSquared();
  }
  // The zero velocity is never read: no preSolve rule asks for the shot to be slowed.
  apply(ContactRules::preSolve(touch), contact, a, b, b2Vec2(0, 0));
}

void ContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
  QUORRIN_ASSERT(GameModel::instance, "contacts are solved only in the battle's step");
  if (!GameModel::instance) return;
  Side a = sideOf(contact->GetFixtureA());
  Side b = sideOf(contact->GetFixtureB());
  // Everything needed from the record is copied before apply, which erases it and leaves this
  // pointer invalid.
  ContactRecord* record = getContact(a.handle, b.handle);
  if (!record) return;
  ContactRules::Contact touch = rulesContact(a, b);
  touch.recorded = true;
  touch.squaredSpeed = record->velocitySum.LengthSquared();
  // Only the first point's normal impulse counts as the force; with no points it is 0.
  touch.impulse = impulse->count > 0 ? impulse->normalImpulses[0] : 0.0;
  // The shot's velocity when the contact began, kept before its record goes.
  b2Vec2 entryVelocity = a.projectile() ? record->velocityA : b.projectile() ? record->velocityB : b2Vec2(0, 0);
  apply(ContactRules::postSolve(touch), contact, a, b, entryVelocity);
}

}  // namespace quorrin
