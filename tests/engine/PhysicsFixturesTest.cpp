/*
 * Checks the helpers that turn pixel sizes into Box2D fixtures at 30 px to the metre. Each test
 * makes a body through PhysicsWorld, adds fixtures to it and reads the resulting shapes back from
 * Box2D. Bad outlines must throw std::invalid_argument, and changes made from a contact callback
 * must throw std::logic_error. Resizing alters a shape only; the body's mass follows when the
 * world is asked to reset it.
 */
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// The values differ from Box2D's defaults, so a definition lost on the way would show. The mask
// 110 = 64 + 32 + 8 + 4 + 2 contains category 4, so two fixtures of this material do collide; the
// tests that wait for a contact depend on it.
b2FixtureDef material() {
  b2FixtureDef def;
  def.density = 30.0f;
  def.friction = 10.0f;
  def.filter.categoryBits = 4;
  def.filter.maskBits = 110;
  return def;
}

// Runs the hook for every contact that begins, while Box2D is inside its step. The hook must be
// set before the first contact, since calling an empty std::function throws.
struct BeginHook : b2ContactListener {
  std::function<void()> hook;
  void BeginContact(b2Contact*) override { hook(); }
};

}  // namespace

TEST(PhysicsFixtures, BuildsShapesFromPixels) {
  PhysicsWorld world(PhysicsSettings{});
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body& body = *world.body(world.createBody(def, 1));

  const b2Fixture* box = PhysicsFixtures::addBox(body, 60, 30, material());
  const auto* polygon = static_cast<const b2PolygonShape*>(box->GetShape());
  ASSERT_EQ(polygon->m_count, 4);
  // SetAsBox lists the corners from (-hx, -hy) round to (-hx, hy), so index 2 is (+hx, +hy): half
  // of 60 px is 1 m and half of 30 px is 0.5 m.
  EXPECT_FLOAT_EQ(polygon->m_vertices[2].x, 1.0f);
  EXPECT_FLOAT_EQ(polygon->m_vertices[2].y, 0.5f);
  EXPECT_EQ(box->GetDensity(), 30.0f);
  EXPECT_EQ(box->GetFriction(), 10.0f);
  EXPECT_EQ(box->GetFilterData().maskBits, 110);

  const b2Fixture* edge = PhysicsFixtures::addEdge(body, {0, -2}, {30, 28}, material());
  const auto* e = static_cast<const b2EdgeShape*>(edge->GetShape());
  EXPECT_FLOAT_EQ(e->m_vertex1.y, -2.0f / 30.0f);
  EXPECT_FLOAT_EQ(e->m_vertex2.x, 1.0f);
  // A two-sided edge collides from both sides, whichever way its end points are given.
  EXPECT_FALSE(e->m_oneSided);

  const b2Fixture* circle = PhysicsFixtures::addCircle(body, {0, 45}, 15, material());
  EXPECT_FLOAT_EQ(circle->GetShape()->m_radius, 0.5f);
  EXPECT_FLOAT_EQ(static_cast<const b2CircleShape*>(circle->GetShape())->m_p.y, 1.5f);

  const std::vector<Point> triangle = {{0, 0}, {30, 0}, {0, 30}};
  // The element type picks the overload: Point is in pixels, b2Vec2 in metres. Box2D may reorder
  // the corners when it builds the hull, so the two results are compared with each other and not
  // with the input.
  const auto* fromPixels =
      static_cast<const b2PolygonShape*>(PhysicsFixtures::addPolygon(body, triangle, material())->GetShape());
  const std::vector<b2Vec2> inMetres = {{0, 0}, {1, 0}, {0, 1}};
  const auto* fromMetres =
      static_cast<const b2PolygonShape*>(PhysicsFixtures::addPolygon(body, inMetres, material())->GetShape());
  ASSERT_EQ(fromPixels->m_count, 3);
  ASSERT_EQ(fromMetres->m_count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(fromPixels->m_vertices[i].x, fromMetres->m_vertices[i].x);
    EXPECT_FLOAT_EQ(fromPixels->m_vertices[i].y, fromMetres->m_vertices[i].y);
  }
}

TEST(PhysicsFixtures, RefusesOutlinesBox2DWouldMangleAndFixturesInsideAStep) {
  PhysicsWorld world(PhysicsSettings{.gravity = {0, 10}});
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body& body = *world.body(world.createBody(def, 1));

  const std::vector<std::vector<Point>> badPolygons = {
      {{0, 0}, {30, 0}},                                                            // too few points
      {{0, 0}, {10, 0}, {20, 0}},                                                   // flat
      {{0, 0}, {1, 0}, {2, 1}, {3, 3}, {2, 5}, {0, 6}, {-2, 5}, {-3, 3}, {-2, 1}},  // too many
  };
  for (const auto& points : badPolygons) {
    EXPECT_THROW(PhysicsFixtures::addPolygon(body, points, material()), std::invalid_argument)
        << points.size();
  }
  const std::vector<b2Vec2> flatInMetres = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  EXPECT_THROW(PhysicsFixtures::addPolygon(body, flatInMetres, material()), std::invalid_argument);
  EXPECT_THROW(PhysicsFixtures::addBox(body, 0, 10, material()), std::invalid_argument);
  EXPECT_THROW(PhysicsFixtures::addEdge(body, {5, 5}, {5, 5}, material()), std::invalid_argument);
  EXPECT_THROW(PhysicsFixtures::addCircle(body, {0, 0}, -1, material()), std::invalid_argument);
  // A refused shape must leave no half-made fixture on the body.
  EXPECT_EQ(body.GetFixtureList(), nullptr);

  // Box2D cannot take a fixture while it steps.
  PhysicsFixtures::addBox(body, 30, 30, material());
  b2BodyDef groundDef;
  b2Body& ground = *world.body(world.createBody(groundDef, 2));
  // The 30 px box reaches down to y = 15 px, exactly where this edge lies, so the contact begins
  // in the first step.
  PhysicsFixtures::addEdge(ground, {-90, 15}, {90, 15}, material());
  BeginHook hook;
  int tried = 0;
  hook.hook = [&] {
    ++tried;
    EXPECT_THROW(PhysicsFixtures::addBox(body, 10, 10, material()), std::logic_error);
  };
  world.setContactListener(&hook);
  world.step();
  EXPECT_EQ(tried, 1);
  // The hook is declared after the world and so destroyed before it; the world lets go of its
  // address first, then steps once more without a listener.
  world.setContactListener(nullptr);
  world.step();
}

TEST(PhysicsFixtures, BuildsOffCentreBoxesAndEdgesInMetresAndReadsTheMaterialsWord) {
  PhysicsWorld world(PhysicsSettings{});
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body& body = *world.body(world.createBody(def, 1));

  b2FixtureDef tagged = material();
  static const char torso[] = "Torso";
  // Box2D carries this word along without reading it. The array is static, so the address stays
  // valid for as long as the fixture holds it.
  tagged.userData.pointer = reinterpret_cast<std::uintptr_t>(torso);
  const b2Fixture* box = PhysicsFixtures::addBox(body, 18, 60, {3, 15}, tagged);
  const auto* polygon = static_cast<const b2PolygonShape*>(box->GetShape());
  b2PolygonShape expected;
  // The size and the centre are both in pixels: 18 x 60 gives half sizes 0.3 and 1 m, and (3, 15)
  // gives (0.1, 0.5) m.
  expected.SetAsBox(9.0f / 30.0f, 1.0f, b2Vec2(0.1f, 0.5f), 0.0f);
  ASSERT_EQ(polygon->m_count, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(polygon->m_vertices[i].x, expected.m_vertices[i].x) << i;
    EXPECT_FLOAT_EQ(polygon->m_vertices[i].y, expected.m_vertices[i].y) << i;
  }
  EXPECT_FLOAT_EQ(polygon->m_centroid.y, 0.5f);
  EXPECT_EQ(reinterpret_cast<const char*>(PhysicsFixtures::userData(box)), torso);
  EXPECT_EQ(PhysicsFixtures::userData(nullptr), 0u);

  // The end points are divided as doubles and only then narrowed to float, because they are
  // compared below for exact equality with what addEdge computes.
  const auto* inMetres = static_cast<const b2EdgeShape*>(
      PhysicsFixtures::addEdgeInMetres(body, b2Vec2(0, static_cast<float>(-2 / 30.0)),
                                       b2Vec2(1, static_cast<float>(28 / 30.0)), material())->GetShape());
  const auto* inPixels =
      static_cast<const b2EdgeShape*>(PhysicsFixtures::addEdge(body, {0, -2}, {30, 28}, material())->GetShape());
  EXPECT_EQ(inMetres->m_vertex1, inPixels->m_vertex1);
  EXPECT_EQ(inMetres->m_vertex2, inPixels->m_vertex2);
  EXPECT_FALSE(inMetres->m_oneSided);
  EXPECT_THROW(PhysicsFixtures::addEdgeInMetres(body, b2Vec2(1, 1), b2Vec2(1, 1), material()), std::invalid_argument);
}

TEST(PhysicsFixtures, ResizesABoxInPlaceAndItsMassFollowsOnlyWhenReset) {
  PhysicsWorld world(PhysicsSettings{.gravity = {0, 10}});
  b2BodyDef def;
  def.type = b2_dynamicBody;
  const PhysicsHandle handle = world.createBody(def, 1);
  b2Body& body = *world.body(handle);
  PhysicsFixtures::addBox(body, 2, 2, material());
  const float standIn = body.GetMass();

  ASSERT_TRUE(PhysicsFixtures::resizeBox(body, 60, 30));
  const auto* box = static_cast<const b2PolygonShape*>(body.GetFixtureList()->GetShape());
  EXPECT_FLOAT_EQ(box->m_vertices[2].x, 1.0f);
  EXPECT_FLOAT_EQ(box->m_vertices[2].y, 0.5f);
  EXPECT_EQ(body.GetMass(), standIn) << "the shape changed, the mass waits";
  world.resetMassData(handle);
  // Density times area: 60 x 30 px is 2 x 1 m, so 30 * 2 = 60.
  EXPECT_FLOAT_EQ(body.GetMass(), 30.0f * 2.0f * 1.0f);
  EXPECT_THROW(PhysicsFixtures::resizeBox(body, -1, 30), std::invalid_argument);

  b2Body& ball = *world.body(world.createBody(def, 1));
  PhysicsFixtures::addCircle(ball, {0, 0}, 15, material());
  // A shape that is not a box gives false and stays as it was, while a bad size throws.
  EXPECT_FALSE(PhysicsFixtures::resizeBox(ball, 60, 30)) << "not a box";
  EXPECT_EQ(ball.GetFixtureList()->GetShape()->m_radius, 0.5f);

  // Reshaping during a step is refused as adding is.
  b2Body& ground = *world.body(world.createBody(b2BodyDef(), 2));
  // The box is 1 m high, so at y = -0.4 its lower side is 0.1 m past the edge at y = 0 and they
  // touch at once.
  world.setTransform(handle, {0, -0.4f}, 0);
  PhysicsFixtures::addEdge(ground, {-90, 0}, {90, 0}, material());
  BeginHook hook;
  int tried = 0;
  hook.hook = [&] {
    // The ball at the origin overlaps both the box and the edge, so several contacts may begin;
    // one attempt is enough, hence the lower bound on the count below.
    if (tried++ == 0) {
      EXPECT_THROW(PhysicsFixtures::resizeBox(body, 10, 10), std::logic_error);
    }
  };
  world.setContactListener(&hook);
  world.step();
  EXPECT_GE(tried, 1);
  world.setContactListener(nullptr);
}
