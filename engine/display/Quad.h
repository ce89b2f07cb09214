#pragma once

#include <array>
#include <cstdint>

#include "engine/display/DisplayObject.h"
#include "engine/render/Painter.h"

namespace engine {

// A rectangle of (width x height) at the origin with a colour per corner. Corner
// indices: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right; a corner index
// outside 0..3 throws std::out_of_range.
class Quad : public DisplayObject {
public:
  Quad(double width, double height, std::uint32_t color = 0xffffff);

  // The top-left corner's colour; setting it colours all four corners.
  std::uint32_t color() const { return colors_[0]; }
  void setColor(std::uint32_t color);
  std::uint32_t vertexColor(int corner) const;
  void setVertexColor(int corner, std::uint32_t color);
  // 0..1, multiplied with the object's alpha.
  double vertexAlpha(int corner) const;
  void setVertexAlpha(int corner, double alpha);

  // The unscaled size; width() and height() include the scale.
  double quadWidth() const { return quadWidth_; }
  double quadHeight() const { return quadHeight_; }
  void readjustSize(double width, double height);

  Rectangle getBounds(const DisplayObject* targetSpace) const override;
  void render(Painter& painter) override;

protected:
  // Fills the four corners' positions and colours; Image adds texture coordinates.
  virtual void buildVertices(Vertex out[4]) const;
  virtual const Texture* renderTexture() const { return nullptr; }

private:
  static int checkedCorner(int corner);

  double quadWidth_;
  double quadHeight_;
  std::array<std::uint32_t, 4> colors_;
  std::array<double, 4> alphas_{1.0, 1.0, 1.0, 1.0};
};

}  // namespace engine
