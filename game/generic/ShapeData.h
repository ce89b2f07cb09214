#pragma once

#include <functional>
#include <string>
#include <vector>

#include <box2d/b2_fixture.h>

#include "engine/geom/Geom.h"

namespace quorrin {

// Outlines of the battle bodies that are neither boxes nor circles: lists of convex polygons in
// metres (y down), centred on the picture each body carries. Rebuilt from the authored points at
// every construction, so centring never accumulates.
class ShapeData {
public:
  using Polygon = std::vector<engine::Point>;
  using Shape = std::vector<Polygon>;
  // A picture's drawn size in battle pixels, by texture name.
  using PictureSize = std::function<engine::Point(const std::string& textureName)>;

  // Pixels per metre at which the outlines were authored (not the world's PhysicsScale).
  static constexpr double ptm_ratio = 32;

  static Shape rockData;
  static Shape arrowData;
  static Shape crossbowArrowData;
  static Shape triangleBlockData;

  // Centres on the battle textures (their reported size times the HD transform); a missing texture
  // throws AssetError naming it.
  ShapeData();
  explicit ShapeData(const PictureSize& pictureSize);

  // Empties the tables (end of a battle, tests).
  static void reset();

  // One fixture of `material` (density, restitution, friction, filter) per polygon of `outline`.
  static void addFixtures(b2Body& body, const Shape& outline, const b2FixtureDef& material);
};

}  // namespace quorrin
