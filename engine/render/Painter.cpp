/*
 * Turns triangles in object space into screen-space batches for a RenderBackend. Each
 * drawTriangles call takes transform, alpha, blend mode and clip from the top of the state stack;
 * pushState copies that top, so later changes last until the matching popState. Vertices are
 * transformed as they arrive and gather in one pending batch, which is flushed by a draw with
 * other settings, by drawTargetPicture, or at the end of the frame or target. beginFrame and
 * beginTarget discard whatever is pending and start a fresh stack.
 */
#include "engine/render/Painter.h"

#include <cmath>

#include "engine/render/RenderBackend.h"
#include "engine/render/Texture.h"

namespace engine {

struct Painter::Batch {
  TextureHandle texture = 0;
  BlendMode blendMode = BlendMode::Normal;
  bool smoothing = true;
  bool clipped = false;
  Rectangle clip;
  std::vector<ScreenVertex> vertices;
  std::vector<int> indices;

  // Matrix and alpha are not compared because they are already worked into the vertices, so
  // objects with different transforms can share a batch. The clip rectangle counts only when
  // clipping is on.
  bool matches(TextureHandle t, BlendMode m, bool s, const State& st) const {
    return t == texture && m == blendMode && s == smoothing && st.clipped == clipped &&
           (!clipped || st.clip == clip);
  }
};

namespace {
// Clip edges land on whole pixels, as the back ends' scissor rectangles do.
Rectangle snapToPixels(const Rectangle& r) {
  // Each edge is rounded by itself, so neighbouring clips that share an edge still meet: 10.4 to
  // 20.6 becomes 10 to 21. A strip from 10.1 to 10.4 rounds to no width and gives the default
  // rectangle.
  double l = std::floor(r.x + 0.5), t = std::floor(r.y + 0.5);
  double rr = std::floor(r.right() + 0.5), b = std::floor(r.bottom() + 0.5);
  if (rr <= l || b <= t) return {};
  return {l, t, rr - l, b - t};
}
}  // namespace

Painter::Painter(RenderBackend& backend) : backend_(backend), batch_(std::make_unique<Batch>()) {
  stack_.emplace_back();
}

Painter::~Painter() = default;

void Painter::beginFrame(std::uint32_t clearColor, double clearAlpha) {
  stack_.clear();
  stack_.emplace_back();
  batch_->vertices.clear();
  batch_->indices.clear();
  drawCalls_ = 0;
  backend_.beginFrame(clearColor, clearAlpha);
}

void Painter::endFrame() {
  flush();
  backend_.endFrame();
}

// The stack and batch are reset even when the back end refuses the target. drawCalls_ is not, so a
// target's draws add to the running count until the next beginFrame.
bool Painter::beginTarget(TextureHandle target, std::uint32_t clearColor, double clearAlpha) {
  stack_.clear();
  stack_.emplace_back();
  batch_->vertices.clear();
  batch_->indices.clear();
  return backend_.beginTarget(target, clearColor, clearAlpha);
}

void Painter::endTarget() {
  flush();
  backend_.endTarget();
}

void Painter::drawTargetPicture(TextureHandle target, int width, int height) {
  // Pending triangles go out first, because this picture must cover them. The quad bypasses the
  // state stack, so no transform, alpha or clip applies to it.
  flush();
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const ScreenVertex quad[4] = {{0.f, 0.f, 0.f, 0.f, 255, 255, 255, 255},
                                {w, 0.f, 1.f, 0.f, 255, 255, 255, 255},
                                {0.f, h, 0.f, 1.f, 255, 255, 255, 255},
                                {w, h, 1.f, 1.f, 255, 255, 255, 255}};
  static constexpr int QUAD[6] = {0, 1, 2, 1, 3, 2};
  backend_.drawTriangles(target, BlendMode::None, nullptr, false, quad, 4, QUAD, 6);
  ++drawCalls_;
}

void Painter::pushState() { stack_.push_back(stack_.back()); }

void Painter::popState() {
  if (stack_.size() > 1) stack_.pop_back();
}

Painter::State& Painter::state() { return stack_.back(); }

void Painter::transform(const Matrix& local, float alpha, BlendMode mode) {
  State& s = stack_.back();
  Matrix m = local;
  // The local matrix acts first and the inherited one after it, which takes the child's space
  // through its parent's to the screen. Alpha multiplies down the tree: 0.5 inside 0.5 gives 0.25.
  m.concat(s.matrix);
  s.matrix = m;
  s.alpha *= alpha;
  if (mode != BlendMode::Auto) s.blendMode = mode;
}

void Painter::pushClip(const Rectangle& localRect) {
  State& s = stack_.back();
  const Matrix& m = s.matrix;
  // All four corners are needed, since a rotation or flip can make any of them the outermost. A
  // 100 by 100 square turned by 45 degrees clips to bounds about 141 wide.
  Point p[4] = {
      m.transform(localRect.left(), localRect.top()), m.transform(localRect.right(), localRect.top()),
      m.transform(localRect.left(), localRect.bottom()), m.transform(localRect.right(), localRect.bottom())};
  double l = p[0].x, r = p[0].x, t = p[0].y, b = p[0].y;
  for (const Point& q : p) {
    l = std::min(l, q.x);
    r = std::max(r, q.x);
    t = std::min(t, q.y);
    b = std::max(b, q.y);
  }
  Rectangle screen = snapToPixels({l, t, r - l, b - t});
  s.clip = s.clipped ? s.clip.intersection(screen) : screen;
  // Set even when the intersection is empty: drawTriangles then skips its draws, whereas an
  // unclipped state would show them everywhere.
  s.clipped = true;
}

void Painter::drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                            const std::uint16_t* indices, std::size_t indexCount, bool smoothing) {
  if (vertexCount == 0 || indexCount < 3) return;
  const State& s = stack_.back();
  if (s.alpha <= 0.f) return;
  if (s.clipped && s.clip.isEmpty()) return;
  TextureHandle handle = 0;
  if (texture) {
    handle = texture->handleFor(backend_);
    if (handle == 0) return;
  }
  // Sampling only matters with a texture; plain colour batches ignore it.
  if (!texture) smoothing = true;

  const BlendMode mode = s.blendMode == BlendMode::Auto ? BlendMode::Normal : s.blendMode;

  Batch& batch = *batch_;
  if (!batch.indices.empty() && !batch.matches(handle, mode, smoothing, s)) flush();
  // The first draw after a flush sets the batch's settings. Emptiness is judged by the indices: a
  // call whose triangles were all dropped leaves only vertices, and base below still counts them.
  if (batch.indices.empty()) {
    batch.texture = handle;
    batch.blendMode = mode;
    batch.smoothing = smoothing;
    batch.clipped = s.clipped;
    batch.clip = s.clip;
  }

  const int base = static_cast<int>(batch.vertices.size());
  const Matrix& m = s.matrix;
  const float alpha = s.alpha;
  const float a = static_cast<float>(m.a), b = static_cast<float>(m.b), c = static_cast<float>(m.c),
              d = static_cast<float>(m.d), tx = static_cast<float>(m.tx), ty = static_cast<float>(m.ty);
  for (std::size_t i = 0; i < vertexCount; ++i) {
    const Vertex& v = vertices[i];
    ScreenVertex sv;
    sv.x = a * v.x + c * v.y + tx;
    sv.y = b * v.x + d * v.y + ty;
    sv.u = v.u;
    sv.v = v.v;
    sv.r = v.r;
    sv.g = v.g;
    sv.b = v.b;
    // Rounds to nearest: 255 at alpha 0.5 gives 128. From 1 upwards the vertex's own alpha is
    // used, so the product cannot pass 255 in the cast.
    sv.a = alpha >= 1.f ? v.a : static_cast<std::uint8_t>(v.a * alpha + 0.5f);
    batch.vertices.push_back(sv);
  }
  const std::size_t whole = indexCount - indexCount % 3;
  for (std::size_t i = 0; i < whole; ++i) {
    // An index past the vertices would read outside the batch: such a triangle is dropped.
    if (i % 3 == 0 &&
        (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount)) {
      // With the loop's own increment this lands on the next triangle's first index.
      i += 2;
      continue;
    }
    // Moves the index past the vertices already in the batch: index 3 of a second quad becomes 7.
    batch.indices.push_back(base + indices[i]);
  }
}

void Painter::drawQuad(const Texture* texture, const Vertex quad[4], bool smoothing) {
  static constexpr std::uint16_t QUAD[6] = {0, 1, 2, 1, 3, 2};
  drawTriangles(texture, quad, 4, QUAD, 6, smoothing);
}

void Painter::flush() {
  Batch& batch = *batch_;
  // Vertices without indices would draw nothing, so they are discarded without a back-end call or
  // a count.
  if (batch.indices.empty()) {
    batch.vertices.clear();
    return;
  }
  backend_.drawTriangles(batch.texture, batch.blendMode, batch.clipped ? &batch.clip : nullptr,
                         batch.smoothing, batch.vertices.data(), batch.vertices.size(), batch.indices.data(),
                         batch.indices.size());
  ++drawCalls_;
  batch.vertices.clear();
  batch.indices.clear();
}

}  // namespace engine
