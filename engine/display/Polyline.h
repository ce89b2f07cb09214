#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/MeshBuilder.h"

namespace engine {

class Texture;

// A thick line through a list of points, with mitred joins (a very sharp join is
// cut off at MITER_LIMIT half-thicknesses). A texture runs along the line: its
// height spans the thickness (top edge on the line's left-hand side seen along
// its direction, which is the upper side of a line drawn left to right) and it
// repeats every (texture width x textureScale) of length, continuing across joins.
class Polyline : public DisplayObject {
public:
  static constexpr double MITER_LIMIT = 3.0;

  explicit Polyline(double thickness = 1.0, std::uint32_t color = 0xffffff);

  // A point with thickness < 0 takes the line's thickness. A point equal to the
  // one before it is ignored.
  void addPoint(double x, double y, double thickness = -1.0);
  void clear();
  int numPoints() const { return static_cast<int>(points_.size()); }
  Point point(int index) const;

  double thickness() const { return thickness_; }
  void setThickness(double thickness);
  std::uint32_t color() const { return color_; }
  void setColor(std::uint32_t color, double alpha = 1.0);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // A scale <= 0 throws std::invalid_argument.
  void setTexture(std::shared_ptr<Texture> texture, double textureScale = 1.0);
  double textureScale() const { return textureScale_; }

  Rectangle getBounds(const DisplayObject* targetSpace) const override;
  void render(Painter& painter) override;

  const MeshBuilder::Mesh& mesh() const;

  // The line's two outer edges at each point, as it is drawn (joins mitred up to MITER_LIMIT).
  void edges(std::vector<Point>& left, std::vector<Point>& right) const;

private:
  struct LinePoint {
    Point p;
    double thickness;  // < 0: the line's
  };
  void rebuild() const;
  // The two edge points at each line point: left (upper) and right (lower).

  std::vector<LinePoint> points_;
  double thickness_;
  std::uint32_t color_;
  double alpha_ = 1.0;
  std::shared_ptr<Texture> texture_;
  double textureScale_ = 1.0;
  mutable bool dirty_ = true;
  mutable MeshBuilder::Mesh mesh_;
};

}  // namespace engine
