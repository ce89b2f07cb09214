/*
 * Turns outlines in pixels or metres into Box2D shapes and attaches them to a body. The builders
 * check the outline, fill a shape on the stack and hand it to add(), which refuses a body in the
 * middle of a step. Pixel edges and polygons pass through their metre versions, so the length and
 * area limits are in metres. resizeBox() rewrites an existing shape without add(), so it makes its
 * own step check.
 */
#include "engine/physics/PhysicsFixtures.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics/PhysicsScale.h"

namespace engine {

// Asks Box2D's own lock, not PhysicsWorld's, so a builder run from the change queue passes
// although PhysicsWorld::isLocked() is true at that moment.
void PhysicsFixtures::checkNotInStep(const b2Body& body) {
  if (body.GetWorld()->IsLocked())
    throw std::logic_error("PhysicsFixtures: a fixture cannot be added or reshaped during a step");
}

b2Fixture* PhysicsFixtures::add(b2Body& body, const b2Shape& shape, const b2FixtureDef& material) {
  checkNotInStep(body);
  // CreateFixture clones the shape, so the callers' stack shapes may go out of scope afterwards.
  // The copy leaves the caller's material untouched for further fixtures.
  b2FixtureDef def = material;
  def.shape = &shape;
  return body.CreateFixture(&def);
}

b2Fixture* PhysicsFixtures::addEdge(b2Body& body, const Point& a, const Point& b,
                                    const b2FixtureDef& material) {
  return addEdgeInMetres(body, PhysicsScale::toMetres(a), PhysicsScale::toMetres(b), material);
}

b2Fixture* PhysicsFixtures::addEdgeInMetres(b2Body& body, const b2Vec2& from, const b2Vec2& to,
                                            const b2FixtureDef& material) {
  // With Box2D's usual slop of 0.005 m the limit is 0.15 pixels: ends 0.1 pixels apart are
  // refused, ends 1 pixel apart pass.
  if (b2DistanceSquared(from, to) <= b2_linearSlop * b2_linearSlop) {
    throw std::invalid_argument("PhysicsFixtures: an edge needs two distinct ends");
  }
  b2EdgeShape edge;
  edge.SetTwoSided(from, to);
  return add(body, edge, material);
}

namespace {
void checkBoxSize(double width, double height) {
  if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height)) {
    throw std::invalid_argument("PhysicsFixtures: a box needs a finite size above 0, not " +
                                std::to_string(width) + " x " + std::to_string(height));
  }
}
}  // namespace

b2Fixture* PhysicsFixtures::addBox(b2Body& body, double width, double height, const b2FixtureDef& material) {
  checkBoxSize(width, height);
  b2PolygonShape box;
  // SetAsBox takes half sizes: 60 x 30 pixels become 30 and 15, then 1.0 and 0.5 metres.
  box.SetAsBox(PhysicsScale::toMetres(width / 2.0), PhysicsScale::toMetres(height / 2.0));
  return add(body, box, material);
}

b2Fixture* PhysicsFixtures::addBox(b2Body& body, double width, double height, const Point& centre,
                                   const b2FixtureDef& material) {
  checkBoxSize(width, height);
  b2PolygonShape box;
  box.SetAsBox(PhysicsScale::toMetres(width / 2.0), PhysicsScale::toMetres(height / 2.0),
               PhysicsScale::toMetres(centre), 0.0f);
  return add(body, box, material);
}

bool PhysicsFixtures::resizeBox(b2Body& body, double width, double height) {
  checkNotInStep(body);
  checkBoxSize(width, height);
  // Only the head of the fixture list is looked at, and its type must be known before the cast
  // below. SetAsBox rewrites all vertices, so a box made around another centre would move to the
  // body's origin.
  b2Fixture* fixture = body.GetFixtureList();
  if (!fixture || fixture->GetType() != b2Shape::e_polygon) return false;
  static_cast<b2PolygonShape*>(fixture->GetShape())
      ->SetAsBox(PhysicsScale::toMetres(width / 2.0), PhysicsScale::toMetres(height / 2.0));
  return true;
}

std::uintptr_t PhysicsFixtures::userData(const b2Fixture* fixture) {
  // Box2D 2.4 reads user data through a non-const accessor only.
  return fixture ? const_cast<b2Fixture*>(fixture)->GetUserData().pointer : 0;
}

namespace {
void checkPolygonSize(std::size_t count) {
  if (count < 3 || count > static_cast<std::size_t>(b2_maxPolygonVertices)) {
    throw std::invalid_argument("PhysicsFixtures: a polygon takes 3 to " +
                                std::to_string(b2_maxPolygonVertices) + " points, not " +
                                std::to_string(count));
  }
}
}  // namespace

b2Fixture* PhysicsFixtures::addPolygon(b2Body& body, std::span<const Point> points,
                                       const b2FixtureDef& material) {
  // Must run before the copy below, which fills an array of b2_maxPolygonVertices elements.
  checkPolygonSize(points.size());
  b2Vec2 metres[b2_maxPolygonVertices];
  for (std::size_t i = 0; i < points.size(); ++i) metres[i] = PhysicsScale::toMetres(points[i]);
  return addPolygon(body, std::span<const b2Vec2>(metres, points.size()), material);
}

b2Fixture* PhysicsFixtures::addPolygon(b2Body& body, std::span<const b2Vec2> metres,
                                       const b2FixtureDef& material) {
  checkPolygonSize(metres.size());
  // Shoelace sum in double: (0,0), (1,0), (0,1) gives 0 + 1 + 0 = 1, twice the area of 0.5. The
  // sign depends on the winding, hence the absolute value below; Set() builds a hull, so either
  // winding works.
  double twiceArea = 0.0;
  for (std::size_t i = 0; i < metres.size(); ++i) {
    const b2Vec2& p = metres[i];
    const b2Vec2& q = metres[(i + 1) % metres.size()];
    twiceArea += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  // Box2D stops on a flat outline (or puts a unit box in its place when built without checks).
  if (!(std::abs(twiceArea) > 2.0 * b2_linearSlop * b2_linearSlop)) {
    throw std::invalid_argument("PhysicsFixtures: a polygon's points enclose no area");
  }
  b2PolygonShape polygon;
  polygon.Set(metres.data(), static_cast<int32>(metres.size()));
  return add(body, polygon, material);
}

b2Fixture* PhysicsFixtures::addCircle(b2Body& body, const Point& centre, double radius,
                                      const b2FixtureDef& material) {
  if (!(radius > 0.0) || !std::isfinite(radius)) {
    throw std::invalid_argument("PhysicsFixtures: a circle needs a finite radius above 0");
  }
  b2CircleShape circle;
  // Relative to the body's origin, not a position in the world.
  circle.m_p = PhysicsScale::toMetres(centre);
  circle.m_radius = PhysicsScale::toMetres(radius);
  return add(body, circle, material);
}

}  // namespace engine
