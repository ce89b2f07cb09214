/*
 * Turns outlines drawn in picture pixels into polygons in metres, centred on the picture, and adds
 * them to physics bodies. Constructing a ShapeData fills four static shapes that all bodies share,
 * and they last until reset() or the next construction. They must therefore be built before
 * addFixtures() is given one, since an empty shape adds no fixture.
 */
#include "game/generic/ShapeData.h"

#include <initializer_list>
#include <span>

#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsScale.h"
#include "engine/render/Texture.h"
#include "game/main/Assets.h"

namespace quorrin {

ShapeData::Shape ShapeData::rockData;
ShapeData::Shape ShapeData::arrowData;
ShapeData::Shape ShapeData::crossbowArrowData;
ShapeData::Shape ShapeData::triangleBlockData;

namespace {
using Authored = std::initializer_list<std::initializer_list<engine::Point>>;

// Authored pixels to metres, then shifted so that the picture's centre is the body's origin.
ShapeData::Shape build(Authored polygons, engine::Point pictureSize) {
  // For a picture of 40 by 20 pixels the shift is -20 and -10 pixels in metres, so the point (20,
  // 10) lands on (0, 0). The shift and the points must use the same scale, or the outline would
  // slide off its picture.
  double shiftX = engine::PhysicsScale::toMetresDouble(-pictureSize.x / 2),
         shiftY = engine::PhysicsScale::toMetresDouble(-pictureSize.y / 2);
  ShapeData::Shape shape;
  for (const auto& polygon : polygons) {
    ShapeData::Polygon& out = shape.emplace_back();
    for (const engine::Point& p : polygon)
      out.push_back({p.x / ShapeData::ptm_ratio + shiftX, p.y / ShapeData::ptm_ratio + shiftY});
  }
  return shape;
}

// With an HD scale of 0.5, a texture 128 pixels wide counts as 64. A missing texture throws, as no
// centre could be worked out without its size.
engine::Point battleTextureSize(const std::string& name) {
  auto texture = Assets::getTexture(name);
  if (!texture) throw AssetError("game group: texture \"" + name + "\" for a body outline is missing");
  double hd = Assets::getHDScaleTransform();
  return {texture->width() * hd, texture->height() * hd};
}
}  // namespace

// Measures the loaded textures; the other constructor takes any size function, so it can work
// without them.
ShapeData::ShapeData() : ShapeData(PictureSize(battleTextureSize)) {}

ShapeData::ShapeData(const PictureSize& pictureSize) {
  // Box2D polygons must be convex, so a hollow outline is split into convex pieces that meet along
  // shared edges: the first two here share the edge from (1, 10) to (35, 1).
  rockData = build({{{21, 27}, {5, 23.5}, {1, 10}, {35, 1}, {38, 6}, {35, 23.5}},
                    {{35, 1}, {1, 10}, {9, -0.5}},
                    {{1, 10}, {5, 23.5}, {1, 17}}},
                   pictureSize("Rock"));
  arrowData = build({{{7, 4}, {19, 2}, {19, 6}, {1, 8}, {1, 6}},
                     {{1, 0}, {19, 2}, {7, 4}, {1, 2}},
                     {{64, 2.5}, {64, 5}, {54, 7.5}, {50, 5.5}, {50, 1.5}, {54, -0.5}},
                     {{50, 5.5}, {19, 6}, {19, 2}, {50, 1.5}}},
                    pictureSize("Arrow"));
  crossbowArrowData = build({{{54, 8.5}, {50, 7}, {50, 2}, {54, -0.5}, {66, 3}, {66, 6}},
                             {{9, 5}, {17, 7}, {1, 9}, {1, 7}},
                             {{1, 0}, {17, 2}, {17, 7}, {9, 5}, {1, 2}},
                             {{50, 2}, {50, 7}, {17, 7}, {17, 2}}},
                            pictureSize("CrossbowArrow"));
  // Already convex, so a single polygon is enough.
  triangleBlockData =
      build({{{0, 0}, {8, 1}, {60, 34}, {60, 39}, {0, 39}}}, pictureSize("Woods Stone Triangle"));
}

void ShapeData::reset() {
  rockData.clear();
  arrowData.clear();
  crossbowArrowData.clear();
  triangleBlockData.clear();
}

void ShapeData::addFixtures(b2Body& body, const Shape& outline, const b2FixtureDef& material) {
  std::vector<b2Vec2> points;
  for (const auto& polygon : outline) {
    // One buffer serves all the polygons, so the points of the last one must go first.
    points.clear();
    for (const auto& p : polygon) points.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
    engine::PhysicsFixtures::addPolygon(body, std::span<const b2Vec2>(points), material);
  }
}

}  // namespace quorrin
