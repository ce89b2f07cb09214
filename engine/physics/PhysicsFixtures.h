#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <span>

#include "engine/geom/Geom.h"

namespace engine {

// Fixtures from scene pixels (y down, around the body's origin). `material` gives density,
// friction, restitution, sensor flag and filter; its shape is replaced. The body must not be
// inside a step: std::logic_error otherwise; bad outlines are std::invalid_argument.
class PhysicsFixtures {
public:
  // A two-sided edge from a to b.
  static b2Fixture* addEdge(b2Body& body, const Point& a, const Point& b, const b2FixtureDef& material);
  // The same from ends already in metres (outlines kept in metres).
  static b2Fixture* addEdgeInMetres(b2Body& body, const b2Vec2& a, const b2Vec2& b,
                                    const b2FixtureDef& material);
  // An axis-aligned box centred on the body's origin.
  static b2Fixture* addBox(b2Body& body, double width, double height, const b2FixtureDef& material);
  // An axis-aligned box centred on `centre`.
  static b2Fixture* addBox(b2Body& body, double width, double height, const Point& centre,
                           const b2FixtureDef& material);
  // A convex polygon of 3 to b2_maxPolygonVertices points that encloses some area.
  static b2Fixture* addPolygon(b2Body& body, std::span<const Point> points, const b2FixtureDef& material);
  // The same from points already in metres (outline tables authored in metres).
  static b2Fixture* addPolygon(b2Body& body, std::span<const b2Vec2> metres, const b2FixtureDef& material);
  static b2Fixture* addCircle(b2Body& body, const Point& centre, double radius, const b2FixtureDef& material);

  // Gives the body's box fixture (its only fixture, as addBox made it) a new size around the
  // body's origin, in place: the mass stays until the body's mass is reset. False when that
  // fixture is not a polygon.
  static bool resizeBox(b2Body& body, double width, double height);
  // The word a fixture's material carried in its user data; 0 for none.
  static std::uintptr_t userData(const b2Fixture* fixture);

private:
  static b2Fixture* add(b2Body& body, const b2Shape& shape, const b2FixtureDef& material);
  static void checkNotInStep(const b2Body& body);
};

}  // namespace engine
