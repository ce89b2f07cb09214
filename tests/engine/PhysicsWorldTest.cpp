/*
 * Checks PhysicsWorld against plain Box2D: fixed steps, handles that go stale, and the queue that
 * holds changes back while the world is locked. Tests name bodies by handle and look the b2Body up
 * when they need it. A contact, walk or query callback may ask for moves, creations and
 * destructions; these wait and then run in the order asked. Velocities and impulses act at once
 * instead. Scene, Landing and BareScene supply the bodies that the tests share.
 */
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

enum Kind : std::uint16_t { kGround = 1, kCrate, kBall };

// Gravity is positive because y grows downwards. The iteration counts must equal those in
// BareScene::step(), or the exact comparison between the two worlds fails.
const PhysicsSettings kSettings{.gravity = {0.0f, 40.0f}, .velocityIterations = 20, .positionIterations = 10};

// Hooks for the callbacks a test cares about.
struct HookListener : b2ContactListener {
  std::function<void(b2Contact*)> begin;
  std::function<void(b2Contact*)> end;
  void BeginContact(b2Contact* c) override {
    if (begin) begin(c);
  }
  void EndContact(b2Contact* c) override {
    if (end) end(c);
  }
};

// The default filter is kept, so these fixtures collide with one another. At density 1 a 30 px
// crate has a mass of 1.
b2FixtureDef material(float density = 1.0f) {
  b2FixtureDef def;
  def.density = density;
  def.friction = 0.5f;
  return def;
}

// Takes metres, unlike the fixture helpers, which take pixels.
b2BodyDef dynamicAt(float x, float y) {
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(x, y);
  return def;
}

// A floor 600 px wide at y = 0 m and a stack of three 30 px crates resting on it.
struct Scene {
  PhysicsWorld world{kSettings};
  PhysicsHandle ground;
  std::vector<PhysicsHandle> crates;

  Scene() {
    ground = world.createBody(b2BodyDef(), kGround);
    PhysicsFixtures::addEdge(*world.body(ground), {-300, 0}, {300, 0}, b2FixtureDef());
    for (int i = 0; i < 3; ++i) {
      // Up is negative: the centres are at -0.5, -1.5 and -2.5, so each crate rests exactly on the
      // one below. The sideways shift of 0.1 m makes the stack uneven, and a vertical line at x =
      // 0.1 still meets all three.
      crates.push_back(world.createBody(dynamicAt(0.1f * i, -0.5f - 1.0f * i), kCrate));
      PhysicsFixtures::addBox(*world.body(crates.back()), 30, 30, material());
    }
  }
};

// A floor and a ball that touches it in the first step, with hooks on the contacts.
struct Landing {
  PhysicsWorld world{kSettings};
  HookListener listener;
  PhysicsHandle ground;
  PhysicsHandle ball;

  Landing() {
    // Set before any step, so the very first contact reaches the hooks.
    world.setContactListener(&listener);
    ground = world.createBody(b2BodyDef(), kGround);
    PhysicsFixtures::addEdge(*world.body(ground), {-300, 0}, {300, 0}, b2FixtureDef());
    // The radius is 15 px = 0.5 m, so from -0.45 the ball reaches 0.05 m past the floor and its
    // contact begins in the first step.
    ball = world.createBody(dynamicAt(0, -0.45f), kBall);
    PhysicsFixtures::addCircle(*world.body(ball), {0, 0}, 15, material());
  }
};

// The same scene straight on Box2D, stepped as the battle's frame does.
struct BareScene {
  b2World world{kSettings.gravity};
  std::vector<b2Body*> crates;

  // Sizes are in metres here: 10 m is Scene's 300 px and 0.5 m is half a crate. Bodies are created
  // in the same order as in Scene, because the solver's order, and with it the last bits of the
  // result, follows from it.
  BareScene() {
    const b2BodyDef groundBody;
    b2Body* ground = world.CreateBody(&groundBody);
    b2EdgeShape edge;
    edge.SetTwoSided({-10.0f, 0.0f}, {10.0f, 0.0f});
    b2FixtureDef groundDef;
    groundDef.shape = &edge;
    ground->CreateFixture(&groundDef);
    for (int i = 0; i < 3; ++i) {
      const b2BodyDef def = dynamicAt(0.1f * i, -0.5f - 1.0f * i);
      crates.push_back(world.CreateBody(&def));
      b2PolygonShape box;
      box.SetAsBox(0.5f, 0.5f);
      b2FixtureDef fixture = material();
      fixture.shape = &box;
      crates.back()->CreateFixture(&fixture);
    }
  }
  void step() {
    world.Step(1.0f / 60.0f, 20, 10);
    world.ClearForces();
  }
};

}  // namespace

TEST(PhysicsWorld, StepsOneSixtiethOfASecondPerFrameWhateverTheFrameTook) {
  auto clock = std::make_shared<ManualClock>();
  Runtime runtime(clock);
  Scene scene;
  BareScene bare;
  // The frame's elapsed time is ignored: one frame makes one step.
  runtime.addFrameHandler(Runtime::Phase::EnterFrame, [&](double) { scene.world.step(); });

  // The 2000 ms frame would be 120 steps if time were caught up, and the 0 ms frame would be none;
  // both must count as one.
  const double frameMs[] = {1.0, 16.0, 100.0, 2000.0, 0.0, 33.3, 16.7, 500.0};
  int frames = 0;
  for (double ms : frameMs) {
    clock->advance(ms);
    runtime.runFrame();
    bare.step();
    ++frames;
    EXPECT_EQ(scene.world.stepCount(), static_cast<std::uint64_t>(frames));
    for (int i = 0; i < 3; ++i) {
      const b2Body* crate = scene.world.body(scene.crates[i]);
      // Bit for bit: same step, same iterations, no catch-up.
      EXPECT_EQ(crate->GetPosition().x, bare.crates[i]->GetPosition().x)
          << "frame " << frames << " crate " << i;
      EXPECT_EQ(crate->GetPosition().y, bare.crates[i]->GetPosition().y)
          << "frame " << frames << " crate " << i;
      EXPECT_EQ(crate->GetAngle(), bare.crates[i]->GetAngle()) << "frame " << frames << " crate " << i;
    }
  }
  // Guards against two worlds that agree only because both stacks fell over.
  EXPECT_NEAR(scene.world.body(scene.crates[2])->GetPosition().y, -2.5f, 0.05f) << "the stack stands";
}

TEST(PhysicsWorld, AHandleOutlivingItsBodyOrItsReuseIsStale) {
  PhysicsWorld world(kSettings);
  int firstView = 1, secondView = 2;
  // The owner is an opaque address, here that of a local int; the world only hands it back.
  const PhysicsHandle first = world.createBody(dynamicAt(0, 0), kBall, &firstView);
  ASSERT_NE(world.body(first), nullptr);
  EXPECT_EQ(PhysicsWorld::handleOf(world.body(first)), first);
  EXPECT_EQ(world.owner(first), &firstView);
  // Slot and generation are right, but the kind is part of the identity too.
  EXPECT_EQ(world.owner({kCrate, first.generation, first.index}), nullptr) << "a lookup under the wrong kind";

  world.destroyBody(first);
  EXPECT_EQ(world.body(first), nullptr);
  EXPECT_EQ(world.owner(first), nullptr);
  EXPECT_EQ(world.box2d().GetBodyCount(), 0);
  world.destroyBody(first);  // twice is harmless
  world.setTransform(first, {5, 5}, 0);

  // The next body takes the same slot under a new generation.
  const PhysicsHandle second = world.createBody(dynamicAt(1, 0), kBall, &secondView);
  EXPECT_EQ(second.index, first.index);
  EXPECT_FALSE(world.isCurrent(first));
  EXPECT_EQ(world.owner(first), nullptr);
  EXPECT_EQ(world.owner(second), &secondView);
  EXPECT_EQ(world.bodyCount(), 1u);

  // A kind may come from a scoped enum as well as from a plain one.
  enum class Scoped : std::uint16_t { Border = 40 };
  const PhysicsHandle border = world.createBody(b2BodyDef(), Scoped::Border);
  EXPECT_TRUE(PhysicsWorld::handleOf(world.body(border)).is(Scoped::Border));
  EXPECT_EQ(world.owner(border), nullptr) << "a body may have no owner";
}

TEST(PhysicsWorld, ChangesAskedForInsideTheStepRunAfterItInOrder) {
  Landing landing;
  PhysicsWorld& world = landing.world;
  HookListener& listener = landing.listener;
  const PhysicsHandle ball = landing.ball;
  // The crate waits far away.
  const PhysicsHandle crate = world.createBody(dynamicAt(50, -20), kCrate);
  PhysicsFixtures::addBox(*world.body(crate), 30, 30, material());
  const PhysicsHandle sleeper = world.createBody(dynamicAt(-50, -20), kCrate);

  // What the build callback needs and what it saw. The callback captures nothing and gets this
  // through its context pointer, so the object must stay alive until the queue has run.
  struct Built {
    PhysicsWorld* world;
    PhysicsHandle crate;
    b2Vec2 crateAtBuild{0, 0};
    bool lockedAtBuild = false;
    int builds = 0;
  } built{&world, crate};
  auto build = [](b2Body& body, void* context) {
    auto* b = static_cast<Built*>(context);
    ++b->builds;
    b->crateAtBuild = b->world->body(b->crate)->GetPosition();
    b->lockedAtBuild = b->world->isLocked();
    PhysicsFixtures::addCircle(body, {0, 0}, 6, material());
  };

  const b2Filter deadFilter = [] {
    b2Filter f;
    f.categoryBits = 256;
    f.maskBits = 64;
    return f;
  }();
  PhysicsHandle spawned;
  std::vector<std::string> endContacts;
  int begins = 0;
  listener.begin = [&](b2Contact*) {
    // Requests are made once only, or a second contact would queue them all again and upset the
    // counts below.
    if (++begins > 1) return;
    ASSERT_TRUE(world.inStep());
    // Two moves of one body are both kept and run in turn; they are not merged into one.
    world.setTransform(crate, {10, -20}, 0.5f);
    world.setTransform(crate, {20, -20}, 1.0f);
    world.setFilter(crate, deadFilter);
    world.setEnabled(sleeper, false);
    // The handle is valid at once, while the body and its fixtures are made later by the queue.
    spawned = world.createBody(dynamicAt(-20, -20), kBall, nullptr, build, &built);
    world.destroyBody(ball);
    world.setTransform(ball, {0, -50}, 0);  // stale by its turn: skipped
    // A step cannot be started from within a step.
    EXPECT_THROW(world.step(), std::logic_error);

    // Nothing has happened yet.
    EXPECT_EQ(world.body(crate)->GetPosition(), b2Vec2(50, -20));
    EXPECT_NE(world.body(ball), nullptr);
    EXPECT_TRUE(world.body(sleeper)->IsEnabled());
    EXPECT_TRUE(world.isCurrent(spawned));
    EXPECT_EQ(world.body(spawned), nullptr) << "made after the step";
    // Two moves, the filter, the disabling, the creation, the destruction and the move of the
    // doomed ball make seven; the refused step adds none.
    EXPECT_EQ(world.pendingChanges(), 7u);
  };
  // The ball's destruction ends its contact from inside the queue's run: what that asks for
  // joins the end of the queue.
  listener.end = [&](b2Contact* c) {
    endContacts.push_back(world.isLocked() ? "locked" : "free");
    const PhysicsHandle a = PhysicsWorld::handleOf(c->GetFixtureA());
    const PhysicsHandle b = PhysicsWorld::handleOf(c->GetFixtureB());
    EXPECT_TRUE(world.isCurrent(a) && world.isCurrent(b)) << "a body being destroyed still answers";
    // Runs after the creation, which is why the build sees the crate at x = 20 and the test finds
    // it at x = 30 in the end.
    world.setTransform(crate, {30, -20}, 0);
  };

  world.step();
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(world.pendingChanges(), 0u);
  EXPECT_EQ(world.body(crate)->GetPosition(), b2Vec2(30, -20)) << "the last move asked for wins";
  EXPECT_EQ(world.body(crate)->GetFixtureList()->GetFilterData().categoryBits, 256);
  EXPECT_FALSE(world.body(sleeper)->IsEnabled());
  EXPECT_EQ(built.builds, 1);
  EXPECT_EQ(built.crateAtBuild, b2Vec2(20, -20)) << "the moves ran before the creation, in order";
  // The world counts as locked while the queue runs, not only during the step itself, so later
  // requests are queued in their turn.
  EXPECT_TRUE(built.lockedAtBuild);
  ASSERT_NE(world.body(spawned), nullptr);
  EXPECT_EQ(world.body(spawned)->GetFixtureList()->GetShape()->GetType(), b2Shape::e_circle);
  EXPECT_EQ(PhysicsWorld::handleOf(world.body(spawned)), spawned);
  EXPECT_FALSE(world.isCurrent(ball));
  // One entry means the contact ended through the ball's destruction alone, while the queue was
  // running.
  EXPECT_EQ(endContacts, std::vector<std::string>{"locked"});
}

TEST(PhysicsWorld, ChangesAskedForOutsideTheStepHappenAtOnce) {
  PhysicsWorld world(kSettings);
  const PhysicsHandle crate = world.createBody(dynamicAt(0, 0), kCrate);
  PhysicsFixtures::addBox(*world.body(crate), 30, 60, material());
  // With no step, walk or query under way nothing is queued, so the next line may read the result.
  world.setTransform(crate, {3, 4}, 0.25f);
  EXPECT_EQ(world.body(crate)->GetPosition(), b2Vec2(3, 4));
  EXPECT_EQ(world.body(crate)->GetAngle(), 0.25f);
  world.setEnabled(crate, false);
  EXPECT_FALSE(world.body(crate)->IsEnabled());
  b2Filter filter;
  filter.categoryBits = 8;
  filter.maskBits = 102;
  world.setFilter(crate, filter);
  EXPECT_EQ(world.body(crate)->GetFixtureList()->GetFilterData().maskBits, 102);
  world.destroyBody(crate);
  EXPECT_EQ(world.box2d().GetBodyCount(), 0);
  EXPECT_EQ(world.pendingChanges(), 0u);
}

TEST(PhysicsWorld, TheWalkSeesEveryBodyOnceWhileItsChangesWait) {
  Scene scene;
  PhysicsWorld& world = scene.world;
  // Each crate gets a mark of its own: the second is disabled, the third moved and turned, the
  // first asleep. The walk has to report each of them.
  world.setEnabled(scene.crates[1], false);
  world.setTransform(scene.crates[2], {2, -3}, 0.5f);
  world.body(scene.crates[0])->SetAwake(false);

  std::vector<PhysicsBodyState> seen;
  world.forEachBody([&](const PhysicsBodyState& b) {
    seen.push_back(b);
    // Destroying a body not yet walked must not cut the walk short.
    for (const PhysicsHandle& crate : scene.crates) world.destroyBody(crate);
    EXPECT_TRUE(world.isLocked());
  });
  // The ground and three crates, although their destruction was asked for during the first visit.
  ASSERT_EQ(seen.size(), 4u);
  int statics = 0;
  for (const PhysicsBodyState& b : seen) {
    EXPECT_EQ(PhysicsWorld::handleOf(b.body), b.handle);
    if (b.type == b2_staticBody) {
      ++statics;
      EXPECT_TRUE(b.handle.is(kGround));
      continue;
    }
    EXPECT_TRUE(b.handle.is(kCrate));
    if (b.handle == scene.crates[0]) {
      EXPECT_FALSE(b.awake);
    }
    if (b.handle == scene.crates[1]) {
      EXPECT_FALSE(b.enabled);
    }
    if (b.handle == scene.crates[2]) {
      EXPECT_TRUE(b.enabled && b.awake);
      EXPECT_EQ(b.position, b2Vec2(2, -3));
      EXPECT_EQ(b.angle, 0.5f);
    }
  }
  EXPECT_EQ(statics, 1);
  EXPECT_EQ(world.box2d().GetBodyCount(), 1) << "the crates went once the walk ended";
}

TEST(PhysicsWorld, QueriesForwardToBox2DAndHoldTheirCallbacksChanges) {
  Scene scene;
  PhysicsWorld& world = scene.world;

  // A vertical ray through the stack, never shortened: every crate and the ground report.
  std::vector<PhysicsHandle> hits;
  // No step is needed first: Box2D can find fixtures by ray as soon as they are created. The ray
  // runs downwards from above the stack to below the floor.
  world.rayCast(b2Vec2(0.1f, -10.0f), b2Vec2(0.1f, 1.0f),
                [&](const PhysicsRayHit& hit) {
                  const PhysicsHandle h = hit.handle;
                  hits.push_back(h);
                  if (h.is(kCrate)) world.destroyBody(h);
                  EXPECT_NE(world.body(h), nullptr) << "not destroyed during the cast";
                  // An answer of 1 keeps the ray at full length, so later hits are still reported.
                  // They need not come in order of distance.
                  return 1.0f;
                });
  EXPECT_EQ(hits.size(), 4u);
  EXPECT_EQ(world.box2d().GetBodyCount(), 1);

  int reported = 0;
  // Box2D's tree asserts that a ray has a length, so this one must be answered with no hits.
  world.rayCast(b2Vec2(1, 1), b2Vec2(1, 1), [&](const PhysicsRayHit&) {
    ++reported;
    return 1.0f;
  });
  EXPECT_EQ(reported, 0) << "a ray of no length";

  b2AABB box;
  box.lowerBound.Set(-1, -1);
  box.upperBound.Set(1, 1);
  // The crates went after the cast above, so only the ground is left in the box. Returning true
  // lets the query go on.
  world.queryAABB(box, [&](b2Fixture* fixture) {
    ++reported;
    EXPECT_TRUE(PhysicsWorld::handleOf(fixture).is(kGround));
    return true;
  });
  EXPECT_EQ(reported, 1);
}

TEST(PhysicsWorld, AStaleHandleReadsAsGoneAndPushesNothingOnTheBodyThatTookItsSlot) {
  PhysicsWorld world(PhysicsSettings{});
  int firstView = 1, secondView = 2;
  const PhysicsHandle first = world.createBody(dynamicAt(4, 5), kBall, &firstView);
  PhysicsFixtures::addCircle(*world.body(first), {0, 0}, 15, material());
  world.setLinearVelocity(first, {3, -1});
  EXPECT_EQ(world.position(first), b2Vec2(4, 5));
  EXPECT_EQ(world.linearVelocity(first), b2Vec2(3, -1));
  world.destroyBody(first);

  // A pooled view's body made again takes the freed slot; what kept the old handle must not reach it.
  const PhysicsHandle second = world.createBody(dynamicAt(7, 8), kBall, &secondView);
  PhysicsFixtures::addCircle(*world.body(second), {0, 0}, 15, material());
  ASSERT_EQ(second.index, first.index);
  // Put to sleep so that a push leaking through the old handle would show: it would wake the body
  // as well as move it.
  world.setAwake(second, false);

  world.setLinearVelocity(first, {9, 9});
  world.setAngularVelocity(first, 2);
  world.applyLinearImpulse(first, {50, -100}, {7, 8});
  world.setAwake(first, true);
  world.setFixedRotation(first, true);
  world.resetMassData(first);
  // Readers answer zero or false for a stale handle rather than the new body's values, which here
  // would be (7, 8).
  EXPECT_EQ(world.position(first), b2Vec2(0, 0));
  EXPECT_EQ(world.worldCenter(first), b2Vec2(0, 0));
  EXPECT_EQ(world.linearVelocity(first), b2Vec2(0, 0));
  EXPECT_EQ(world.angle(first), 0.0f);
  EXPECT_FALSE(world.isAwake(first));

  const b2Body& body = *world.body(second);
  EXPECT_EQ(body.GetLinearVelocity(), b2Vec2(0, 0));
  EXPECT_EQ(body.GetAngularVelocity(), 0.0f);
  EXPECT_FALSE(body.IsAwake());
  EXPECT_FALSE(body.IsFixedRotation());
  EXPECT_EQ(world.position(second), b2Vec2(7, 8));
  EXPECT_EQ(world.owner(second), &secondView);

  // Through its own handle the push lands, and wakes it.
  world.applyLinearImpulse(second, {0, -2}, world.worldCenter(second));
  EXPECT_TRUE(world.isAwake(second));
  EXPECT_FLOAT_EQ(world.linearVelocity(second).y, -2.0f / body.GetMass());
}

TEST(PhysicsWorld, PushesInsideTheStepActAtOnceWhileMovesAndSetUpWait) {
  Landing landing;
  PhysicsWorld& world = landing.world;
  HookListener& listener = landing.listener;
  const PhysicsHandle ball = landing.ball;

  auto build = [](b2Body& body, void*) { PhysicsFixtures::addBox(body, 30, 30, material()); };
  PhysicsHandle spawned;
  int begins = 0;
  listener.begin = [&](b2Contact*) {
    if (++begins > 1) return;
    // Queued first and still pending when the velocity is set, so the two calls show that one
    // waits and the other does not.
    world.setTransform(ball, {5, -20}, 0);
    world.setLinearVelocity(ball, {0, -7});
    EXPECT_EQ(world.linearVelocity(ball), b2Vec2(0, -7)) << "a velocity is taken at once";
    EXPECT_NE(world.position(ball), b2Vec2(5, -20)) << "a move waits for the step's end";

    spawned = world.createBody(dynamicAt(-4, -3), kCrate, nullptr, build);
    // Until the queue makes it, the new body reads as none and takes no push.
    EXPECT_EQ(world.position(spawned), b2Vec2(0, 0));
    // There is no body to push yet. The impulse and the sleep request are dropped, not queued, so
    // the body later starts at rest and awake.
    world.applyLinearImpulse(spawned, {100, 0}, {-4, -3});
    world.setAwake(spawned, false);
    EXPECT_FALSE(world.isAwake(spawned));
  };
  world.step();
  ASSERT_EQ(begins, 1);
  // Exact, because the move runs after the step has integrated the velocity.
  EXPECT_EQ(world.position(ball), b2Vec2(5, -20));
  // Gravity adds 40 / 60 = 0.67 during the step, so -7 becomes about -6.33.
  EXPECT_LT(world.linearVelocity(ball).y, -6.0f) << "the step went on from the velocity set inside it";
  EXPECT_EQ(world.position(spawned), b2Vec2(-4, -3));
  EXPECT_EQ(world.linearVelocity(spawned), b2Vec2(0, 0));
  EXPECT_TRUE(world.isAwake(spawned));
  ASSERT_NE(world.body(spawned)->GetFixtureList(), nullptr);
  EXPECT_GT(world.body(spawned)->GetMass(), 0.0f) << "built by the queue, then given its mass";
}

TEST(PhysicsWorld, ARayCastThroughTheBridgeReportsWhatBox2DReports) {
  Scene scene;
  PhysicsWorld& world = scene.world;
  const PhysicsHandle ball = world.createBody(dynamicAt(1.2f, -1.0f), kBall);
  PhysicsFixtures::addCircle(*world.body(ball), {0, 0}, 12, material());

  // One reported hit; the defaulted comparison is exact, so both casts must agree to the last bit
  // and in the same order.
  struct Hit {
    PhysicsHandle handle;
    b2BodyType type;
    b2Vec2 point, normal;
    float fraction;
    bool operator==(const Hit&) const = default;
  };
  // Box2D's own answer, straight from the b2World, for every way a callback may answer.
  struct Record : b2RayCastCallback {
    std::vector<Hit> hits;
    float answer = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
      hits.push_back({PhysicsWorld::handleOf(f), f->GetBody()->GetType(), p, n, fraction});
      // Box2D reads the answer so: -1 skips this fixture, 0 ends the cast, a fraction shortens the
      // ray to it and 1 goes on unchanged. The value 2 never reaches Box2D; it stands for the
      // hit's own fraction.
      return answer < 0 ? answer : answer == 2 ? fraction : answer;
    }
  };
  const b2Vec2 from(-2.0f, -3.2f), to(3.0f, 0.4f);
  for (float answer : {1.0f, 0.0f, -1.0f, 2.0f}) {  // 2: clip the ray at each hit, as a nearest-hit search
    Record bare;
    bare.answer = answer;
    world.box2d().RayCast(&bare, from, to);
    std::vector<Hit> bridged;
    world.rayCast(from, to, [&](const PhysicsRayHit& h) {
      bridged.push_back({h.handle, h.type, h.point, h.normal, h.fraction});
      EXPECT_EQ(PhysicsWorld::handleOf(h.fixture), h.handle);
      // Must give the same answers as Record, or the two casts would part after the first hit.
      return answer < 0 ? answer : answer == 2 ? h.fraction : answer;
    });
    // At full length the ray meets the middle crate, the ball and the floor. The other answers may
    // stop or shorten it, so only one hit is certain.
    EXPECT_GE(bare.hits.size(), answer == 1 ? 3u : 1u) << answer;
    EXPECT_EQ(bridged, bare.hits) << "answering " << answer;
  }
  // The ground is reported as the static body it is.
  bool sawGround = false;
  // A short ray 5 m to the left of the stack crosses only the floor.
  world.rayCast(b2Vec2(-5, -0.1f), b2Vec2(-5, 0.1f), [&](const PhysicsRayHit& h) {
    sawGround = h.handle.is(kGround) && h.type == b2_staticBody;
    return 1.0f;
  });
  EXPECT_TRUE(sawGround);
}
