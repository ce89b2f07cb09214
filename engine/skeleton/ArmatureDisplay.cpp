#include "engine/skeleton/ArmatureDisplay.h"

#include <algorithm>
#include <limits>

#include "engine/render/Texture.h"

namespace engine {

namespace {
// Quad indices for as many slots as an armature can hold in one call.
constexpr std::size_t MAX_QUADS = 16384;

// Built once and shared by all displays. 16384 quads use 65536 vertices, so the highest index is
// 65535, the most 16 bits can hold. Quad 2 becomes 8, 9, 10 and 9, 11, 10.
const std::uint16_t* quadIndices() {
  static const std::vector<std::uint16_t> indices = [] {
    std::vector<std::uint16_t> out(MAX_QUADS * 6);
    for (std::size_t q = 0; q < MAX_QUADS; ++q) {
      const auto base = static_cast<std::uint16_t>(q * 4);
      const std::uint16_t quad[6] = {0, 1, 2, 1, 3, 2};
      for (int i = 0; i < 6; ++i)
        out[q * 6 + static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(base + quad[i]);
    }
    return out;
  }();
  return indices.data();
}
}  // namespace

ArmatureDisplay::ArmatureDisplay(int slotCount)
    : vertices_(static_cast<std::size_t>(slotCount) * 4),
      textures_(static_cast<std::size_t>(slotCount), nullptr),
      keep_(static_cast<std::size_t>(slotCount)) {
  // Builds the table at construction so that the first draw does not pay for it.
  quadIndices();
}

Rectangle ArmatureDisplay::getBounds(const DisplayObject* targetSpace) const {
  const Matrix m = getTransformationMatrix(targetSpace);
  // Starts inverted, so the first corner sets all four sides.
  double l = std::numeric_limits<double>::max(), t = l, r = -l, b = -l;
  bool any = false;
  for (std::size_t s = 0; s < textures_.size(); ++s) {
    if (!textures_[s]) continue;
    for (std::size_t i = 0; i < 4; ++i) {
      const Vertex& v = vertices_[s * 4 + i];
      Point p = m.transform(v.x, v.y);
      l = std::min(l, p.x);
      r = std::max(r, p.x);
      t = std::min(t, p.y);
      b = std::max(b, p.y);
      any = true;
    }
  }
  // With no visible slot the result is an empty rectangle at the display's own origin, not the
  // inverted limits.
  if (!any) {
    Point o = m.transform(0.0, 0.0);
    return {o.x, o.y, 0.0, 0.0};
  }
  return {l, t, r - l, b - t};
}

void ArmatureDisplay::makeGlow(std::uint32_t color, double blur, double strength) {
  if (glow_)
    glow_->setStyle(color, blur, strength);
  else
    glow_ = std::make_unique<ArmatureGlow>(color, blur, strength);
  glow_->update(vertices_, textures_);
  if (glowShown_) markChanged();
}

void ArmatureDisplay::showGlow(bool shown) {
  shown = shown && glow_;
  // Nothing else may change in the frame that shows or hides it: the frame must still be drawn.
  if (shown != glowShown_) markChanged();
  glowShown_ = shown;
  if (!glow_) return;
  if (shown)
    glow_->show();
  else
    glow_->hide();
}

void ArmatureDisplay::render(Painter& painter) {
  if (glowShown_) {
    glow_->update(vertices_, textures_);
    glow_->render(painter);
  }
  drawRuns(painter, vertices_.data());
}

void ArmatureDisplay::drawRuns(Painter& painter, const Vertex* vertices) {
  const std::uint16_t* indices = quadIndices();
  const std::size_t slots = textures_.size();
  std::size_t s = 0;
  while (s < slots) {
    if (!textures_[s]) {
      ++s;
      continue;
    }
    // A run of slots on the same atlas page goes out in one call.
    const Texture* root = textures_[s]->root();
    std::size_t end = s + 1;
    while (end < slots && textures_[end] && textures_[end]->root() == root && end - s < MAX_QUADS) ++end;
    const std::size_t quads = end - s;
    // Indices count from the first vertex passed, so the same table fits a run starting anywhere.
    // Slots 3 and 4 go out as 8 vertices from vertex 12 on, with 12 indices. A hidden slot ends
    // the run, since its vertices lie in between.
    painter.drawTriangles(textures_[s], &vertices[s * 4], quads * 4, indices, quads * 6);
    s = end;
  }
}

}  // namespace engine
