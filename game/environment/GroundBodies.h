#pragma once

#include <vector>

#include "engine/geom/Geom.h"

namespace quorrin {

class Ground;

// One two-sided edge of a ground body, in metres.
struct GroundEdge {
  engine::Point a, b;
  bool operator==(const GroundEdge&) const = default;
};

// Where a ground chunk gets its physics body: the battle implements it on the physics bridge. The body
// is static at the origin with the chunk as its user data and one edge fixture per segment (separate
// edges, not a chain), each with the ground's category and mask and the engine's default density,
// friction and restitution. A chunk asks for its body to go before it is freed.
class GroundBodies {
public:
  virtual ~GroundBodies() = default;
  virtual void createGroundBody(Ground& chunk, const std::vector<GroundEdge>& edges) = 0;
  virtual void destroyGroundBody(Ground& chunk) = 0;
};

}  // namespace quorrin
