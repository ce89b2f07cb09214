#pragma once

#include <cstdint>
#include <vector>

#include "engine/geom/Geom.h"
#include "engine/render/Painter.h"

namespace engine {

class Texture;

// Collects the triangles of a mesh (Polygon, Polyline) and draws them in pieces
// that 16-bit indices can address.
class MeshBuilder {
public:
  struct ColoredPoint {
    Point position;
    std::uint32_t color = 0xffffff;
    double alpha = 1.0;
  };
  struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;  // relative to the first vertex of their chunk
    struct Chunk {
      std::size_t firstVertex = 0, firstIndex = 0;
    };
    std::vector<Chunk> chunks;
    void clear();
  };

  explicit MeshBuilder(Mesh& mesh);

  // A plain-coloured triangle.
  void addTriangle(const ColoredPoint& a, const ColoredPoint& b, const ColoredPoint& c);
  // A triangle covered by a texture repeated every (tileW x tileH): it is cut at the
  // tile edges, since the back ends cannot wrap texture coordinates inside an atlas.
  void addTiledTriangle(const ColoredPoint& a, const ColoredPoint& b, const ColoredPoint& c,
                        const Texture& texture, double tileW, double tileH);
  // A quad given top-left, top-right, bottom-left, bottom-right, already filled.
  void addQuad(const Vertex quad[4]);

  static Vertex makeVertex(const Point& p, std::uint32_t color, double alpha);
  static void draw(Painter& painter, const Texture* texture, const Mesh& mesh);

private:
  // Makes room for `count` more vertices in the current chunk; returns the index of
  // the next vertex within it.
  std::uint16_t reserve(std::size_t count);

  Mesh& mesh_;
};

}  // namespace engine
