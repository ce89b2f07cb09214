#pragma once

// The bridge between the scene and Box2D. It knows nothing of the game.
//
// How the game uses it:
//   PhysicsWorld world({.gravity = {0, 40}, .velocityIterations = 20, .positionIterations = 10});
//   world.setContactListener(&listener);              // the game's b2ContactListener
//   PhysicsHandle h = world.createBody(def, Kind::Block, blockView);
//   PhysicsFixtures::addBox(*world.body(h), widthPx, heightPx, material);
//   ...every frame:
//   world.step();                                     // one 1/60 s step, forces cleared, then
//                                                     // the changes asked for during it
//   world.forEachBody([&](const PhysicsBodyState& b) {
//     if (b.type == b2_staticBody || !b.enabled || !b.handle.is(Kind::Block)) return;
//     auto* view = static_cast<BlockView*>(world.owner(b.handle));
//     view->setX(PhysicsScale::toPixels(b.position.x)); ...
//   });
//
// Handles: a body made here carries a PhysicsHandle (kind, slot, generation) as its user data;
// `handleOf(body)` reads it back, `owner(handle)` answers the raw owner pointer the game gave, or
// null once the body is destroyed (a handle kept past it never finds the body that takes its slot
// next). `kind` is the game's number, most simply an enum with a 16-bit base.
//
// Changes that Box2D forbids while it is busy (creating, destroying, enabling or disabling,
// re-filtering and moving a body) go through the bridge, never straight to the b2Body or
// b2World (Debian's Box2D aborts on them inside a step). Asked for inside the step (from a
// contact callback), inside a query (from a ray-cast or AABB callback), inside the body walk or
// while queued changes run, they wait in a queue and run in the order asked as soon as the
// outermost of these ends; asked for at any other time they happen at once. Velocities, impulses,
// awake flags, fixed rotation and mass are set by handle too, but Box2D takes them at any time, so
// they act at once even while a queued change to the same body waits. A queued change on a handle
// that has gone stale by its turn is skipped; a read or a push on a stale handle (or on one whose
// body still waits to be made) finds no body: it reads zeros and does nothing.
//
// Callbacks run by Box2D (contacts, rays, boxes) must not throw: Box2D does not unwind and would
// stay locked.
//
// Nothing here allocates per frame: the slots and the queue keep their storage, the walk and
// the queries take the game's callables by reference.

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/physics/BodyRegistry.h"
#include "engine/physics/PhysicsHandle.h"
#include "engine/physics/PhysicsScale.h"

namespace engine {

struct PhysicsSettings {
  b2Vec2 gravity{0.0f, 0.0f};
  int velocityIterations = 8;
  int positionIterations = 3;
  bool allowSleeping = true;
  // Storage reserved up front, so that a battle's set-up fills it without growing it.
  std::size_t bodyCapacity = 256;
  std::size_t queueCapacity = 64;
};

// One fixture a ray crosses, in metres. `handle` is null for a body made without the bridge.
struct PhysicsRayHit {
  PhysicsHandle handle;
  b2BodyType type = b2_staticBody;
  const b2Fixture* fixture = nullptr;
  b2Vec2 point{0.0f, 0.0f};
  b2Vec2 normal{0.0f, 0.0f};
  float fraction = 0.0f;
};

// One body as the walk reports it. Positions are in metres, angles in radians.
struct PhysicsBodyState {
  b2Body* body = nullptr;
  PhysicsHandle handle;
  b2BodyType type = b2_staticBody;
  bool enabled = false;
  bool awake = false;
  b2Vec2 position{0.0f, 0.0f};
  float angle = 0.0f;
};

class PhysicsWorld {
public:
  static constexpr float TIME_STEP = 1.0f / 60.0f;

  // Builds one fixture set on a body made from the queue, before later changes run.
  using BodyBuilder = void (*)(b2Body& body, void* context);

  explicit PhysicsWorld(const PhysicsSettings& settings);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- the frame --------------------------------------------------------------------------
  // One step of exactly TIME_STEP with the settings' iterations, whatever time the frame took;
  // then the forces are cleared and the changes asked for during the step run. Throws
  // std::logic_error when called from inside a step, a query or the walk.
  void step();
  std::uint64_t stepCount() const { return steps_; }
  const PhysicsSettings& settings() const { return settings_; }
  // True inside b2World::Step only.
  bool inStep() const { return inStep_; }
  // True whenever changes wait: inside the step, a query, the walk or the queue's own run.
  bool isLocked() const { return lockDepth_ > 0 || runningQueue_; }
  std::size_t pendingChanges() const { return queue_.size() - queueDone_; }

  // --- contacts ---------------------------------------------------------------------------
  // The game's listener, not owned; null takes it out. Its callbacks run inside the step and,
  // for EndContact, also when a destroyed or disabled body loses its contacts.
  void setContactListener(b2ContactListener* listener);

  // --- bodies -----------------------------------------------------------------------------
  // A body from `def` (its user data is replaced by the handle), built with `build` when given.
  // The handle is current at once; while the creation waits, `body(handle)` answers null.
  PhysicsHandle createBody(const b2BodyDef& def, std::uint16_t kind, void* owner = nullptr,
                           BodyBuilder build = nullptr, void* context = nullptr);
  template <class Kind>
  requires std::is_enum_v<Kind> PhysicsHandle createBody(const b2BodyDef& def, Kind kind,
                                                         void* owner = nullptr, BodyBuilder build = nullptr,
                                                         void* context = nullptr) {
    return createBody(def, static_cast<std::uint16_t>(kind), owner, build, context);
  }
  // The handle reads as stale once the body is gone.
  void destroyBody(PhysicsHandle handle);
  void setEnabled(PhysicsHandle handle, bool enabled);
  // The filter of every fixture of the body.
  void setFilter(PhysicsHandle handle, const b2Filter& filter);
  // Position in metres, angle in radians.
  void setTransform(PhysicsHandle handle, const b2Vec2& position, float angle);

  // --- reading and pushing bodies, at once ------------------------------------------------
  // Position and centre of mass in metres, angle in radians, velocity in metres a second.
  b2Vec2 position(PhysicsHandle handle) const;
  float angle(PhysicsHandle handle) const;
  b2Vec2 worldCenter(PhysicsHandle handle) const;
  b2Vec2 linearVelocity(PhysicsHandle handle) const;
  bool isAwake(PhysicsHandle handle) const;
  void setLinearVelocity(PhysicsHandle handle, const b2Vec2& velocity);
  void setAngularVelocity(PhysicsHandle handle, float velocity);
  // Wakes the body. `point` in world metres.
  void applyLinearImpulse(PhysicsHandle handle, const b2Vec2& impulse, const b2Vec2& point);
  void setAwake(PhysicsHandle handle, bool awake);
  void setFixedRotation(PhysicsHandle handle, bool fixed);
  // Mass and inertia again from the fixtures, after a shape changed in place.
  void resetMassData(PhysicsHandle handle);

  // --- handles ----------------------------------------------------------------------------
  // For building fixtures (PhysicsFixtures) and for tests; the game pushes bodies by handle.
  b2Body* body(PhysicsHandle handle) const { return registry_.body(handle); }
  void* owner(PhysicsHandle handle) const { return registry_.owner(handle); }
  bool isCurrent(PhysicsHandle handle) const { return registry_.isCurrent(handle); }
  std::size_t bodyCount() const { return registry_.size(); }

  static PhysicsHandle handleOf(const b2Body* body);
  static PhysicsHandle handleOf(const b2Fixture* fixture);

  // --- walk and queries -------------------------------------------------------------------
  // Calls visit(const PhysicsBodyState&) for every body in Box2D's order. Changes asked for by
  // the visitor wait until the walk ends, so every body is seen once.
  template <class Visit>
  void forEachBody(Visit&& visit);

  // Forwarded to Box2D (metres) as locked sections. A ray of no length reports nothing.
  void rayCast(b2RayCastCallback& callback, const b2Vec2& from, const b2Vec2& to);
  void queryAABB(b2QueryCallback& callback, const b2AABB& box);
  // The same with a callable: float(const PhysicsRayHit&) for rays, reported as Box2D finds them
  // (not in order along the ray) and answered as Box2D's callback is (-1 skips the fixture, 0 ends
  // the ray, a fraction clips it, 1 goes on); bool(b2Fixture*) for boxes.
  template <class Report>
  void rayCast(const b2Vec2& from, const b2Vec2& to, Report&& report);
  template <class Report>
  void queryAABB(const b2AABB& box, Report&& report);

  // For what the bridge does not cover: reading bodies and contacts, velocities, sleep.
  b2World& box2d() { return *world_; }
  const b2World& box2d() const { return *world_; }

private:
  enum class ChangeType : std::uint8_t { Create, Destroy, Enable, Filter, Transform };
  struct Change {
    ChangeType type = ChangeType::Destroy;
    PhysicsHandle handle;
    bool enabled = false;
    float angle = 0.0f;
    b2Vec2 position{0.0f, 0.0f};
    b2Filter filter;
    b2BodyDef def;
    BodyBuilder build = nullptr;
    void* context = nullptr;
  };

  // Counts one locked section for its lifetime.
  class Section {
  public:
    explicit Section(int& depth) : depth_(depth) { ++depth_; }
    ~Section() { --depth_; }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

  private:
    int& depth_;
  };

  void request(const Change& change);
  void runQueueIfFree();
  void runQueue();
  void apply(const Change& change);

  PhysicsSettings settings_;
  std::unique_ptr<b2World> world_;
  b2ContactListener noListener_;
  BodyRegistry registry_;
  std::vector<Change> queue_;
  std::size_t queueDone_ = 0;
  int lockDepth_ = 0;
  bool inStep_ = false;
  bool runningQueue_ = false;
  std::uint64_t steps_ = 0;
};

template <class Visit>
void PhysicsWorld::forEachBody(Visit&& visit) {
  {
    Section section(lockDepth_);
    PhysicsBodyState state;
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
      state.body = b;
      state.handle = handleOf(b);
      state.type = b->GetType();
      state.enabled = b->IsEnabled();
      state.awake = b->IsAwake();
      state.position = b->GetPosition();
      state.angle = b->GetAngle();
      visit(static_cast<const PhysicsBodyState&>(state));
    }
  }
  runQueueIfFree();
}

template <class Report>
void PhysicsWorld::rayCast(const b2Vec2& from, const b2Vec2& to, Report&& report) {
  struct Forward final : b2RayCastCallback {
    explicit Forward(std::remove_reference_t<Report>& r) : report(r) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
      const PhysicsRayHit hit{handleOf(fixture), fixture->GetBody()->GetType(), fixture, point, normal, fraction};
      return report(hit);
    }
    std::remove_reference_t<Report>& report;
  } forward(report);
  rayCast(forward, from, to);
}

template <class Report>
void PhysicsWorld::queryAABB(const b2AABB& box, Report&& report) {
  struct Forward final : b2QueryCallback {
    explicit Forward(std::remove_reference_t<Report>& r) : report(r) {}
    bool ReportFixture(b2Fixture* fixture) override { return report(fixture); }
    std::remove_reference_t<Report>& report;
  } forward(report);
  queryAABB(forward, box);
}

}  // namespace engine
