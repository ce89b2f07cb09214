#include "game/environment/Ground.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/physics/PhysicsScale.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Painter.h"
#include "engine/render/RootTexture.h"
#include "engine/render/Texture.h"
#include "game/utils/Numbers.h"

namespace quorrin {

Ground::Ground(std::shared_ptr<engine::Texture> groundTexture,
               std::shared_ptr<engine::Texture> surfaceTexture, std::optional<engine::Point> startPoint)
    : groundFill(std::make_shared<engine::Polygon>()),
      surfaceStroke(std::make_shared<engine::Polyline>()),
      surfaceThickness_(surfaceTexture ? surfaceTexture->height() : 1),
      surfaceOffsetY_(Numbers::roundToInt32(0.45 * surfaceThickness_)) {
  groundTexture_ = groundTexture;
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
  for (const engine::Point& p : bodyPoints_)
    metres.push_back({engine::PhysicsScale::toMetresDouble(p.x), engine::PhysicsScale::toMetresDouble(p.y)});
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

namespace {

constexpr int PICTURE_WIDTH = 256;  // screen pixels: a size every renderer takes, short bands on slopes

// The fill and the line of one stretch, drawn as the screen would draw them, into a transparent picture.
engine::Bitmap drawStretch(engine::HeadlessBackend& backend, const engine::Polygon& fill,
                           const engine::Polyline& line, const engine::Matrix& placement) {
  engine::Painter painter(backend);
  painter.beginFrame(0, 0.0);
  painter.transform(placement, 1.f, engine::BlendMode::Auto);
  const_cast<engine::Polygon&>(fill).render(painter);
  const_cast<engine::Polyline&>(line).render(painter);
  painter.endFrame();
  engine::Bitmap out;
  backend.readPixels(out);
  return out;
}

}  // namespace

void Ground::drawIntoPictures(double scale) {
  if (!(scale > 0.0) || !hasEnd_ || !groundTexture_) return;
  pictures = std::make_shared<engine::Sprite>();
  pictures->setTouchable(false);
  const engine::Rectangle line = surfaceStroke->getBounds(surfaceStroke.get());
  // The pictures' edges and the fill's lie on one grid of screen pixels (world multiples of 1 / scale), so
  // that wherever the camera stands they move to whole pixels together and meet without a gap; an edge
  // of the fill goes to the grid line past the last pixel centre it covers, as its triangles would.
  const auto onGrid = [scale](double v) { return std::ceil(v * scale - 0.5) / scale; };
  const double leftPx = std::floor(std::min(line.left(), static_cast<double>(startX_)) * scale);
  const double right = std::max(line.right(), static_cast<double>(endX_));
  const int widthPx = static_cast<int>(std::ceil(right * scale - leftPx));
  const double fillLeft = onGrid(startX_), fillRight = onGrid(endX_), fillBottom = onGrid(depth);
  // The band of each stretch runs from the line's highest edge to its lowest, as drawn, with the
  // samples just outside the stretch, whose segments cross into it.
  std::vector<engine::Point> upper, lower;
  surfaceStroke->edges(upper, lower);
  const double reach = 30 + surfaceThickness_;
  const double cellW = groundTexture_->width(), cellH = groundTexture_->height();
  auto backend = std::make_shared<engine::HeadlessBackend>(PICTURE_WIDTH, 1);
  for (int x0 = 0; x0 < widthPx; x0 += PICTURE_WIDTH) {
    const int w = std::min(PICTURE_WIDTH, widthPx - x0);
    const double wl = (leftPx + x0) / scale, wr = (leftPx + x0 + w) / scale;
    double top = depth, bottom = -depth;
    for (const auto* edge : {&upper, &lower})
      for (const engine::Point& p : *edge) {
        if (p.x < wl - reach || p.x > wr + reach) continue;
        top = std::min(top, p.y - 1);
        bottom = std::max(bottom, p.y + 1);
      }
    if (bottom < top) continue;  // the line does not come here
    bottom = std::min(depth, bottom);
    const double topPx = std::floor(top * scale), bottomPx = std::ceil(bottom * scale);
    const int h = static_cast<int>(bottomPx - topPx);
    const double bandTop = topPx / scale, bandBottom = bottomPx / scale;
    if (h > 0) {
      engine::Matrix placement;
      placement.a = scale;
      placement.d = scale;
      placement.tx = -wl * scale;
      placement.ty = -topPx;
      backend->resize(w, h);
      auto band = std::make_shared<const engine::Bitmap>(drawStretch(*backend, *groundFill, *surfaceStroke, placement));
      // Read again by drawing again, so that a renderer holding its own copy lets ours go.
      std::weak_ptr<engine::Polygon> fill = groundFill;
      std::weak_ptr<engine::Polyline> stroke = surfaceStroke;
      auto texture = std::make_shared<engine::RootTexture>(
          std::move(band), scale, engine::RenderBackend::current(), [fill, stroke, placement, w, h] {
            auto f = fill.lock();
            auto s = stroke.lock();
            if (!f || !s) throw std::runtime_error("the ground is gone");
            engine::HeadlessBackend again(w, h);
            return drawStretch(again, *f, *s, placement);
          });
      auto image = std::make_shared<engine::Image>(std::move(texture));
      image->setPosition(wl, bandTop);
      image->setTouchable(false);
      pictures->addChild(image);
    }
    // Below the band the fill is the ground texture repeated from the origin: its cells, cut to the stretch.
    const double il = std::max(wl, fillLeft), ir = std::min(wr, fillRight);
    if (ir <= il || bandBottom >= fillBottom) continue;
    for (double cy = std::floor(bandBottom / cellH) * cellH; cy < fillBottom; cy += cellH)
      for (double cx = std::floor(il / cellW) * cellW; cx < ir; cx += cellW) {
        // Cells meet each other at the very same coordinates, which move to the same pixels.
        const double l = std::max(cx, il), r = std::min(cx + cellW, ir);
        const double t = std::max(cy, bandBottom), b = std::min(cy + cellH, fillBottom);
        if (r - l <= 1e-9 || b - t <= 1e-9) continue;
        auto cell = std::make_shared<engine::Image>(
            engine::Texture::fromTexture(groundTexture_, {l - cx, t - cy, r - l, b - t}));
        cell->setPosition(l, t);
        cell->setTouchable(false);
        pictures->addChild(cell);
      }
  }
  groundFill->setVisible(false);
  surfaceStroke->setVisible(false);
}

void Ground::addToParent(engine::DisplayObjectContainer& parent) {
  parent.addChild(groundFill);
  parent.addChild(surfaceStroke);  // over the fill
  if (pictures) parent.addChild(pictures);
}

void Ground::removeFromParent() {
  groundFill->removeFromParent();
  surfaceStroke->removeFromParent();
  if (pictures) pictures->removeFromParent();
}

void Ground::destroyBody() {
  if (!bodies_) return;
  GroundBodies* bodies = bodies_;
  // Cleared first, so a nested or repeated call finds nothing to destroy.
  bodies_ = nullptr;
  bodies->destroyGroundBody(*this);
}

}  // namespace quorrin
