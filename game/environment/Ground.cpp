/*
 * Collects a chunk's points and turns them into a fill outline, a surface line and physics edges.
 * addPoint feeds three separate lists, since the surface line can have an extra start point and
 * the body sits higher than the drawing. createGround then closes the shapes and asks for the
 * body, and destroyBody gives it back through the same object.
 */
#include "game/environment/Ground.h"

#include <stdexcept>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/render/Texture.h"
#include "game/utils/Numbers.h"

namespace quorrin {

// surfaceOffsetY_ is computed from surfaceThickness_, so their declaration order in the class
// matters. A 20 px texture gives offset 9; without one the thickness is 1 and the offset 0.
Ground::Ground(std::shared_ptr<engine::Texture> groundTexture,
               std::shared_ptr<engine::Texture> surfaceTexture, std::optional<engine::Point> startPoint)
    : groundFill(std::make_shared<engine::Polygon>()),
      surfaceStroke(std::make_shared<engine::Polyline>()),
      surfaceThickness_(surfaceTexture ? surfaceTexture->height() : 1),
      surfaceOffsetY_(Numbers::roundToInt32(0.45 * surfaceThickness_)) {
  if (groundTexture) groundFill->setTexture(std::move(groundTexture));
  surfaceStroke->setThickness(surfaceThickness_);
  if (surfaceTexture) surfaceStroke->setTexture(std::move(surfaceTexture));
  groundFill->setTouchable(false);
  surfaceStroke->setTouchable(false);
  if (startPoint) surfacePoints_.push_back(*startPoint);
}

Ground::~Ground() { destroyBody(); }

void Ground::addPoint(const engine::Point& point, const engine::Point& nextPoint) {
  fillPoints_.push_back(point);
  surfacePoints_.push_back(point);
  bodyPoints_.push_back({point.x, point.y - bodyLift});
  if (fillPoints_.size() == 1) startX_ = Numbers::toInt32(point.x);
  // Only the latest nextPoint is kept, as the chunk's end; if more points follow, it needs its own
  // addPoint call.
  endX_ = Numbers::toInt32(nextPoint.x);
  endY_ = Numbers::toInt32(nextPoint.y);
  hasEnd_ = true;
}

// Call once, after the last addPoint: each call appends the end to the body's points again.
void Ground::createGround(GroundBodies* bodies) {
  if (!hasEnd_) throw std::logic_error("Ground: createGround before any point");
  std::vector<engine::Point> outline = fillPoints_;
  outline.push_back({static_cast<double>(endX_), static_cast<double>(endY_)});
  outline.push_back({static_cast<double>(endX_), depth});
  outline.push_back({static_cast<double>(startX_), depth});
  groundFill->setOutline(std::move(outline));

  surfaceStroke->clear();
  for (const engine::Point& p : surfacePoints_) surfaceStroke->addPoint(p.x, p.y + surfaceOffsetY_);
  surfaceStroke->addPoint(endX_, endY_ + surfaceOffsetY_);

  bodyPoints_.push_back({static_cast<double>(endX_), endY_ - bodyLift});
  if (bodies) {
    bodies->createGroundBody(*this, edgesInMetres());
    // Stored after the call, so a throwing createGroundBody leaves no body to destroy.
    bodies_ = bodies;
  }
}

std::vector<engine::Point> Ground::physicsVertices() const {
  std::vector<engine::Point> metres;
  metres.reserve(bodyPoints_.size());
  for (const engine::Point& p : bodyPoints_) metres.push_back({p.x / worldScale, p.y / worldScale});
  return metres;
}

namespace {
std::vector<GroundEdge> consecutivePairs(const std::vector<engine::Point>& points) {
  std::vector<GroundEdge> edges;
  // Starting at 1 gives n - 1 edges for n points, and none for an empty list.
  for (std::size_t i = 1; i < points.size(); ++i) edges.push_back({points[i - 1], points[i]});
  return edges;
}
}  // namespace

std::vector<GroundEdge> Ground::edgesInPixels() const { return consecutivePairs(bodyPoints_); }

std::vector<GroundEdge> Ground::edgesInMetres() const { return consecutivePairs(physicsVertices()); }

void Ground::addToParent(engine::DisplayObjectContainer& parent) {
  parent.addChild(groundFill);
  parent.addChild(surfaceStroke);  // over the fill
}

void Ground::removeFromParent() {
  groundFill->removeFromParent();
  surfaceStroke->removeFromParent();
}

void Ground::destroyBody() {
  if (!bodies_) return;
  GroundBodies* bodies = bodies_;
  // Cleared first, so a nested or repeated call finds nothing to destroy.
  bodies_ = nullptr;
  bodies->destroyGroundBody(*this);
}

}  // namespace quorrin
