#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geom/Geom.h"
#include "engine/render/BlendMode.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Texture;
class RenderBackend;

// One vertex as display objects hand it to the painter: position in the object's
// own space, texture coordinates (0..1 of the root texture; ignored without a
// texture) and a straight (not premultiplied) colour with alpha.
struct Vertex {
  float x = 0.f, y = 0.f;
  float u = 0.f, v = 0.f;
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// The painter walks with the display tree while it draws: it keeps the current
// transform, alpha, blend mode and clip, transforms vertices to the screen and
// batches consecutive triangles that share a texture, blend mode, sampling and clip
// into one back-end draw call.
class Painter {
public:
  explicit Painter(RenderBackend& backend);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  struct State {
    Matrix matrix;      // object space -> screen pixels
    float alpha = 1.f;  // multiplied into every vertex
    BlendMode blendMode = BlendMode::Normal;
    bool clipped = false;
    Rectangle clip;  // in screen pixels, when clipped
  };

  // Starts a frame with one fresh state; `clearColor` is 0xRRGGBB.
  void beginFrame(std::uint32_t clearColor, double clearAlpha = 1.0);
  void endFrame();  // flushes and presents
  // The same into an off-screen target of the back end (RenderBackend::createTarget); false when
  // it cannot be drawn into.
  bool beginTarget(TextureHandle target, std::uint32_t clearColor, double clearAlpha = 1.0);
  void endTarget();
  // A target's whole picture over the whole screen, replacing what is there, pixel for pixel.
  void drawTargetPicture(TextureHandle target, int width, int height);

  void pushState();
  void popState();  // the bottom state is never popped
  State& state();
  // Prepends a child's transform; multiplies alpha; `mode` Auto keeps the current mode.
  void transform(const Matrix& local, float alpha, BlendMode mode);
  // Intersects the current state's clip with a rectangle given in the current object
  // space (its axis-aligned screen bounds). Undone by the enclosing popState().
  void pushClip(const Rectangle& localRect);

  // Adds triangles; `indices` index into `vertices`. `texture` may be null for plain
  // colour; a texture that could not be uploaded draws nothing. `smoothing` picks
  // bilinear over nearest sampling.
  void drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                     const std::uint16_t* indices, std::size_t indexCount, bool smoothing = true);
  // A quad given top-left, top-right, bottom-left, bottom-right.
  void drawQuad(const Texture* texture, const Vertex quad[4], bool smoothing = true);
  // Sends the pending batch to the back end now.
  void flush();

  // Draw calls sent to the back end since beginFrame (for tests and benchmarks).
  int drawCallCount() const { return drawCalls_; }
  RenderBackend& backend() { return backend_; }

private:
  RenderBackend& backend_;
  std::vector<State> stack_;
  struct Batch;
  std::unique_ptr<Batch> batch_;
  int drawCalls_ = 0;
};

}  // namespace engine
