#pragma once

#include <box2d/b2_math.h>

#include "engine/geom/Geom.h"

namespace engine {

// The scale between the scene, in pixels, and the physics world, in metres: 30 pixels a metre.
// Both share their axes (y down) and their angles (radians). Conversions run in double and give
// Box2D its floats at the end. They divide rather than multiply by 1/30: the two differ in the
// last bit, and the battle's pinned runs were made dividing.
struct PhysicsScale {
  static constexpr double PIXELS_PER_METRE = 30.0;

  static constexpr double toMetresDouble(double pixels) { return pixels / PIXELS_PER_METRE; }
  static constexpr float toMetres(double pixels) { return static_cast<float>(toMetresDouble(pixels)); }
  static constexpr double toPixels(double metres) { return metres * PIXELS_PER_METRE; }

  static b2Vec2 toMetres(double xPixels, double yPixels) { return {toMetres(xPixels), toMetres(yPixels)}; }
  static b2Vec2 toMetres(const Point& pixels) { return toMetres(pixels.x, pixels.y); }
  static Point toPixels(const b2Vec2& metres) { return {toPixels(metres.x), toPixels(metres.y)}; }
};

}  // namespace engine
