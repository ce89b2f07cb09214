/*
 * Owns the Box2D world and lets the scene change it by handle, even from callbacks. Body changes
 * become Change records that request() puts in a queue, which runs at once when nothing holds the
 * lock and otherwise when the outermost step, query or walk ends. step(), rayCast() and
 * queryAABB() share one pattern: a Section raises lockDepth_ around the Box2D call, and
 * runQueueIfFree() follows once the Section has closed. Reads and pushes skip the queue and go
 * straight to the body, if the registry finds one.
 */
#include "engine/physics/PhysicsWorld.h"

#include <stdexcept>

namespace engine {

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : settings_(settings),
      world_(std::make_unique<b2World>(settings.gravity)),
      registry_(settings.bodyCapacity) {
  if (settings.velocityIterations < 1 || settings.positionIterations < 1) {
    throw std::invalid_argument("PhysicsWorld: iteration counts must be at least 1");
  }
  world_->SetAllowSleeping(settings.allowSleeping);
  world_->SetContactListener(&noListener_);
  queue_.reserve(settings.queueCapacity);
}

// The b2World goes first: its bodies call nothing back on the way out.
PhysicsWorld::~PhysicsWorld() { world_.reset(); }

void PhysicsWorld::step() {
  if (isLocked()) throw std::logic_error("PhysicsWorld::step called inside a step, a query or the body walk");
  {
    // The inner scope matters: both guards must be undone before runQueueIfFree(), or the world
    // would still count as locked and the queue would not run.
    Section section(lockDepth_);
    struct InStep {
      bool& flag;
      explicit InStep(bool& f) : flag(f) { flag = true; }
      ~InStep() { flag = false; }
    } inStep(inStep_);
    world_->Step(TIME_STEP, settings_.velocityIterations, settings_.positionIterations);
  }
  world_->ClearForces();
  ++steps_;
  runQueueIfFree();
}

void PhysicsWorld::setContactListener(b2ContactListener* listener) {
  world_->SetContactListener(listener ? listener : &noListener_);
}

PhysicsHandle PhysicsWorld::createBody(const b2BodyDef& def, std::uint16_t kind, void* owner,
                                       BodyBuilder build, void* context) {
  // The slot is taken before the body exists, so the caller can already queue further changes on
  // the handle; they run after the creation.
  const PhysicsHandle handle = registry_.acquire(kind, owner);
  Change change;
  change.type = ChangeType::Create;
  change.handle = handle;
  change.def = def;
  change.build = build;
  change.context = context;
  request(change);
  return handle;
}

void PhysicsWorld::destroyBody(PhysicsHandle handle) {
  Change change;
  change.type = ChangeType::Destroy;
  change.handle = handle;
  request(change);
}

void PhysicsWorld::setEnabled(PhysicsHandle handle, bool enabled) {
  Change change;
  change.type = ChangeType::Enable;
  change.handle = handle;
  change.enabled = enabled;
  request(change);
}

void PhysicsWorld::setFilter(PhysicsHandle handle, const b2Filter& filter) {
  Change change;
  change.type = ChangeType::Filter;
  change.handle = handle;
  change.filter = filter;
  request(change);
}

void PhysicsWorld::setTransform(PhysicsHandle handle, const b2Vec2& position, float angle) {
  Change change;
  change.type = ChangeType::Transform;
  change.handle = handle;
  change.position = position;
  change.angle = angle;
  request(change);
}

PhysicsHandle PhysicsWorld::handleOf(const b2Body* body) {
  // Box2D 2.4 reads user data through a non-const accessor only.
  return body ? PhysicsHandle::unpack(const_cast<b2Body*>(body)->GetUserData().pointer) : PhysicsHandle{};
}

PhysicsHandle PhysicsWorld::handleOf(const b2Fixture* fixture) {
  return fixture ? handleOf(fixture->GetBody()) : PhysicsHandle{};
}

// Zeros are also a real position. To tell a missing body from one at the origin, ask body():
// isCurrent() is already true while the creation waits.
b2Vec2 PhysicsWorld::position(PhysicsHandle handle) const {
  const b2Body* b = body(handle);
  return b ? b->GetPosition() : b2Vec2(0.0f, 0.0f);
}

float PhysicsWorld::angle(PhysicsHandle handle) const {
  const b2Body* b = body(handle);
  return b ? b->GetAngle() : 0.0f;
}

b2Vec2 PhysicsWorld::worldCenter(PhysicsHandle handle) const {
  const b2Body* b = body(handle);
  return b ? b->GetWorldCenter() : b2Vec2(0.0f, 0.0f);
}

b2Vec2 PhysicsWorld::linearVelocity(PhysicsHandle handle) const {
  const b2Body* b = body(handle);
  return b ? b->GetLinearVelocity() : b2Vec2(0.0f, 0.0f);
}

bool PhysicsWorld::isAwake(PhysicsHandle handle) const {
  const b2Body* b = body(handle);
  return b && b->IsAwake();
}

void PhysicsWorld::setLinearVelocity(PhysicsHandle handle, const b2Vec2& velocity) {
  if (b2Body* b = body(handle)) b->SetLinearVelocity(velocity);
}

void PhysicsWorld::setAngularVelocity(PhysicsHandle handle, float velocity) {
  if (b2Body* b = body(handle)) b->SetAngularVelocity(velocity);
}

void PhysicsWorld::applyLinearImpulse(PhysicsHandle handle, const b2Vec2& impulse, const b2Vec2& point) {
  if (b2Body* b = body(handle)) b->ApplyLinearImpulse(impulse, point, true);
}

void PhysicsWorld::setAwake(PhysicsHandle handle, bool awake) {
  if (b2Body* b = body(handle)) b->SetAwake(awake);
}

void PhysicsWorld::setFixedRotation(PhysicsHandle handle, bool fixed) {
  if (b2Body* b = body(handle)) b->SetFixedRotation(fixed);
}

void PhysicsWorld::resetMassData(PhysicsHandle handle) {
  if (b2Body* b = body(handle)) b->ResetMassData();
}

void PhysicsWorld::rayCast(b2RayCastCallback& callback, const b2Vec2& from, const b2Vec2& to) {
  // Box2D requires a ray of some length.
  if (b2DistanceSquared(from, to) <= 0.0f) return;
  {
    Section section(lockDepth_);
    world_->RayCast(&callback, from, to);
  }
  // For a ray cast made from another query's callback, lockDepth_ has only dropped from 2 to 1
  // here, so the queue waits for the outer section.
  runQueueIfFree();
}

void PhysicsWorld::queryAABB(b2QueryCallback& callback, const b2AABB& box) {
  {
    Section section(lockDepth_);
    world_->QueryAABB(&callback, box);
  }
  runQueueIfFree();
}

// Appending first and then draining keeps the order asked, even when changes are left over from a
// run cut short by an exception.
void PhysicsWorld::request(const Change& change) {
  queue_.push_back(change);
  runQueueIfFree();
}

void PhysicsWorld::runQueueIfFree() {
  // A running queue counts as locked, so a request made by a builder or by EndContact during
  // apply() does not start a nested run.
  if (!isLocked() && !queue_.empty()) runQueue();
}

void PhysicsWorld::runQueue() {
  runningQueue_ = true;
  struct Done {
    PhysicsWorld& w;
    ~Done() {
      // Also on a builder's exception: what ran is dropped, the rest waits for the next run.
      w.queue_.erase(w.queue_.begin(), w.queue_.begin() + static_cast<std::ptrdiff_t>(w.queueDone_));
      w.queueDone_ = 0;
      w.runningQueue_ = false;
    }
  } done{*this};
  // Changes asked for while these run join the end of the queue and run in this pass.
  while (queueDone_ < queue_.size()) {
    // Copied, because apply() can lead to new requests whose push_back moves the storage. Counting
    // it as done first means that a change whose builder throws is not run again.
    const Change change = queue_[queueDone_++];
    apply(change);
  }
}

void PhysicsWorld::apply(const Change& change) {
  if (change.type == ChangeType::Create) {
    if (!registry_.isCurrent(change.handle)) return;
    b2BodyDef def = change.def;
    // Kind 2, generation 1 and index 5 pack to 0x0002000100000005, the word handleOf() reads back.
    def.userData.pointer = change.handle.pack();
    b2Body* created = world_->CreateBody(&def);
    // Bound before the builder runs, so that the builder can already reach the body by its handle.
    registry_.bind(change.handle, created);
    if (change.build) change.build(*created, change.context);
    return;
  }
  b2Body* b = registry_.body(change.handle);
  // An earlier change may have removed the body: the second of two queued destroys ends here.
  if (!b) return;
  switch (change.type) {
    case ChangeType::Destroy:
      // DestroyBody can call EndContact, so the handle is released only afterwards; released
      // first, it would give the listener a null owner.
      world_->DestroyBody(b);
      registry_.release(change.handle);
      break;
    case ChangeType::Enable:
      b->SetEnabled(change.enabled);
      break;
    case ChangeType::Filter:
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->SetFilterData(change.filter);
      break;
    case ChangeType::Transform:
      b->SetTransform(change.position, change.angle);
      break;
    case ChangeType::Create:
      break;
  }
}

}  // namespace engine
