#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/MeshBuilder.h"
#include "engine/render/Painter.h"

namespace engine {

class Texture;

// A filled simple polygon (convex or not, either winding) with a colour per outline
// vertex and an optional texture repeated over the plane: one copy of the texture
// covers (texture width x textureScale) by (texture height x textureScale) of the
// polygon's own coordinates, aligned to its origin, so neighbouring polygons in one
// layer join seamlessly. The mesh is rebuilt only when the polygon changes.
class Polygon : public DisplayObject {
public:
  explicit Polygon(std::vector<Point> outline = {}, std::uint32_t color = 0xffffff);

  const std::vector<Point>& outline() const { return outline_; }
  void setOutline(std::vector<Point> outline);
  void addVertex(double x, double y);
  int numVertices() const { return static_cast<int>(outline_.size()); }

  // Colours every vertex, now and the ones added later.
  void setColor(std::uint32_t color, double alpha = 1.0);
  // Throws std::out_of_range for an index outside the outline.
  void setVertexColor(int index, std::uint32_t color, double alpha = 1.0);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // A scale <= 0 throws std::invalid_argument.
  void setTexture(std::shared_ptr<Texture> texture, double textureScale = 1.0);
  double textureScale() const { return textureScale_; }

  // Ear clipping: triangles as index triples into `outline`. Collinear vertices are
  // passed over; a degenerate or self-crossing outline gives what can be cut and
  // never fails.
  static std::vector<int> triangulate(const std::vector<Point>& outline);

  Rectangle getBounds(const DisplayObject* targetSpace) const override;
  // Inside the outline (even-odd rule).
  DisplayObject* hitTest(const Point& localPoint) override;
  void render(Painter& painter) override;

  // The mesh as drawn (for tests).
  const MeshBuilder::Mesh& mesh() const;

private:
  struct Rgba {
    std::uint32_t color;
    double alpha;
  };
  void rebuild() const;

  std::vector<Point> outline_;
  std::vector<Rgba> colors_;
  Rgba defaultColor_;
  std::shared_ptr<Texture> texture_;
  double textureScale_ = 1.0;
  mutable bool dirty_ = true;
  mutable MeshBuilder::Mesh mesh_;
};

}  // namespace engine
