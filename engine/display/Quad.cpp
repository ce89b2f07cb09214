/*
 * Draws a rectangle as two triangles with a colour and an alpha for each corner. The setters only
 * store values and mark the object changed; render() has buildVertices() produce fresh vertices on
 * each call and passes them on with renderTexture(). Both of these are virtual, so a subclass can
 * add texture data without replacing render().
 */
#include "engine/display/Quad.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

Quad::Quad(double width, double height, std::uint32_t color)
    : quadWidth_(width), quadHeight_(height), colors_{color, color, color, color} {}

int Quad::checkedCorner(int corner) {
  if (corner < 0 || corner > 3) throw std::out_of_range("Quad: corner index must be 0..3");
  return corner;
}

void Quad::setColor(std::uint32_t color) {
  // Corner alphas are kept separately and stay as they were.
  colors_.fill(color & 0xffffff);
  markChanged();
}

std::uint32_t Quad::vertexColor(int corner) const {
  return colors_[static_cast<std::size_t>(checkedCorner(corner))];
}

void Quad::setVertexColor(int corner, std::uint32_t color) {
  colors_[static_cast<std::size_t>(checkedCorner(corner))] = color & 0xffffff;
  markChanged();
}

double Quad::vertexAlpha(int corner) const {
  return alphas_[static_cast<std::size_t>(checkedCorner(corner))];
}

void Quad::setVertexAlpha(int corner, double alpha) {
  if (!acceptValue(alpha, "vertex alpha")) return;
  alphas_[static_cast<std::size_t>(checkedCorner(corner))] = std::clamp(alpha, 0.0, 1.0);
  markChanged();
}

void Quad::readjustSize(double width, double height) {
  quadWidth_ = width;
  quadHeight_ = height;
  markChanged();
}

Rectangle Quad::getBounds(const DisplayObject* targetSpace) const {
  return localRectBounds({0.0, 0.0, quadWidth_, quadHeight_}, targetSpace);
}

void Quad::buildVertices(Vertex out[4]) const {
  const float w = static_cast<float>(quadWidth_), h = static_cast<float>(quadHeight_);
  // The order matches the corner indices of colors_ and alphas_, and the index list in render()
  // relies on it.
  const float xs[4] = {0.f, w, 0.f, w};
  const float ys[4] = {0.f, 0.f, h, h};
  for (std::size_t i = 0; i < 4; ++i) {
    Vertex& v = out[i];
    v.x = xs[i];
    v.y = ys[i];
    v.r = static_cast<std::uint8_t>((colors_[i] >> 16) & 0xff);
    v.g = static_cast<std::uint8_t>((colors_[i] >> 8) & 0xff);
    v.b = static_cast<std::uint8_t>(colors_[i] & 0xff);
    // Rounds to the nearest step: an alpha of 0.5 gives 127.5 and is stored as 128.
    v.a = static_cast<std::uint8_t>(std::lround(alphas_[i] * 255.0));
  }
}

void Quad::render(Painter& painter) {
  // The triangles share the diagonal from corner 1 to corner 2 and wind the same way.
  static const std::uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
  Vertex vertices[4];
  buildVertices(vertices);
  painter.drawTriangles(renderTexture(), vertices, 4, indices, 6);
}

}  // namespace engine
