#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Polygon.h"
#include "engine/display/Polyline.h"
#include "engine/geom/Geom.h"
#include "game/environment/GroundBodies.h"

namespace engine {
class DisplayObjectContainer;
class Sprite;
class Texture;
}  // namespace engine

namespace quorrin {

// One chunk of landscape, one per battle area: a textured fill down to y = 1080, a textured surface
// line along its top and a static body of edges 2 px above the drawn line (world pixels, y down).
class Ground {
public:
  static constexpr double depth = 1080;
  // The body's surface stands this far above the drawn line.
  static constexpr double bodyLift = 2;

  // A start point begins the surface line only, so a later chunk's line joins the one before.
  Ground(std::shared_ptr<engine::Texture> groundTexture, std::shared_ptr<engine::Texture> surfaceTexture,
         std::optional<engine::Point> startPoint = std::nullopt);
  ~Ground();
  Ground(const Ground&) = delete;
  Ground& operator=(const Ground&) = delete;

  void addPoint(const engine::Point& point, const engine::Point& nextPoint);
  // Builds the meshes and, through `bodies` when given, the body.
  void createGround(GroundBodies* bodies);
  // Draws the fill and the line once into pictures for a camera at `scale` (screen pixels per world
  // pixel): a band of pictures along the line, and below it the ground texture's own cells, all
  // upright, which every renderer copies fast. The meshes stay, hidden, for what reads them.
  void drawIntoPictures(double scale);
  void addToParent(engine::DisplayObjectContainer& parent);
  void removeFromParent();
  // Asks for the body to go (once); the battle calls it before it lets the chunk go, and the destructor
  // calls it for a chunk still holding one, so the bodies seam must outlive every chunk.
  void destroyBody();
  bool hasBody() const { return bodies_ != nullptr; }

  // The body's vertices in metres, and its edges in pixels and in metres.
  std::vector<engine::Point> physicsVertices() const;
  std::vector<GroundEdge> edgesInPixels() const;
  std::vector<GroundEdge> edgesInMetres() const;

  int startX() const { return startX_; }
  int endX() const { return endX_; }
  int endY() const { return endY_; }
  double surfaceThickness() const { return surfaceThickness_; }
  int surfaceOffsetY() const { return surfaceOffsetY_; }

  std::shared_ptr<engine::Polygon> groundFill;
  std::shared_ptr<engine::Polyline> surfaceStroke;
  // The pictures that show the chunk instead of the meshes, once drawn (drawIntoPictures).
  std::shared_ptr<engine::Sprite> pictures;

private:
  std::shared_ptr<engine::Texture> groundTexture_;
  std::vector<engine::Point> fillPoints_;
  std::vector<engine::Point> surfacePoints_;
  std::vector<engine::Point> bodyPoints_;  // pixels, already lifted
  double surfaceThickness_;
  int surfaceOffsetY_;
  int startX_ = 0;
  int endX_ = 0, endY_ = 0;
  bool hasEnd_ = false;
  GroundBodies* bodies_ = nullptr;
};

}  // namespace quorrin
