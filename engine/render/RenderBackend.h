#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/geom/Geom.h"
#include "engine/render/Bitmap.h"
#include "engine/render/BlendMode.h"

namespace engine {

// A vertex in screen pixels, ready for the back end (straight colour).
struct ScreenVertex {
  float x, y;
  float u, v;
  std::uint8_t r, g, b, a;
};

// A texture as the back end holds it. The Texture object can give the pixels it was
// made from again (kept, or read again from their file) for an upload after a lost device.
using TextureHandle = std::uint32_t;

// Blending works on straight-alpha sources over the target:
//   Normal   c = s*a + d*(1-a)          Add     c = s*a + d
//   Multiply c = s*a*d + d*(1-a)        Screen  c = s*a + d*(1-s*a)
//   Erase    c = d*(1-a)                None    c = s (the source replaces the target)
class RenderBackend {
public:
  RenderBackend() = default;
  // Detaches every texture uploaded here, so that textures outliving the back end
  // never reach a dead one.
  virtual ~RenderBackend();
  RenderBackend(const RenderBackend&) = delete;
  RenderBackend& operator=(const RenderBackend&) = delete;

  // The process-wide back end that new textures are uploaded to when none is given;
  // set by the engine, null in pure logic tests. A back end that dies unsets itself.
  static RenderBackend* current();
  static void setCurrent(RenderBackend* backend);

  virtual std::string driverName() const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;

  // 0 means the upload failed.
  virtual TextureHandle createTexture(const Bitmap& pixels) = 0;
  // Back ends that can read the kept source pixels directly avoid a copy.
  virtual TextureHandle createSharedTexture(std::shared_ptr<const Bitmap> pixels) {
    return createTexture(*pixels);
  }
  // The same for pixels that nobody else holds: the back end may take them over and change them
  // (a software back end premultiplies them where they lie rather than beside them).
  virtual TextureHandle adoptTexture(std::shared_ptr<Bitmap> pixels) {
    return createSharedTexture(std::move(pixels));
  }
  virtual void destroyTexture(TextureHandle handle) = 0;
  // Replaces a texture's pixels with ones of the same size, in place, for pictures redrawn while
  // shown (a glow). `pixels` are the texture's own when it was made with createSharedTexture. False
  // when the back end cannot: the caller then makes a new texture.
  virtual bool updateTexture(TextureHandle /*handle*/, const Bitmap& /*pixels*/) { return false; }
  // Whether textures made with createSharedTexture hold on to the given pixels (rather
  // than copying them to the device), so that the caller gains nothing by dropping its own.
  virtual bool keepsPixels() const { return false; }

  // `clearColor` is 0xRRGGBB; `clearAlpha` 0..1 (off-screen targets may start transparent).
  virtual void beginFrame(std::uint32_t clearColor, double clearAlpha = 1.0) = 0;
  // `texture` 0 draws plain vertex colours. `clip` (screen pixels, edges rounded to whole
  // pixels) may be null. `smoothing` picks bilinear over nearest sampling.
  virtual void drawTriangles(TextureHandle texture, BlendMode mode, const Rectangle* clip, bool smoothing,
                             const ScreenVertex* vertices, std::size_t vertexCount, const int* indices,
                             std::size_t indexCount) = 0;
  virtual void endFrame() = 0;
  // The draws between drawStill(true) and drawStill(false) are of layers that stand still in the scene
  // (a battle's sky, trees and ground): their pictures keep their drawn size from frame to frame but for
  // a zoom, so a back end may keep what it made of them at that size.
  virtual void drawStill(bool on) { (void)on; }

  // A picture of `width` x `height` pixels to draw into, whose handle then draws like a texture's
  // (destroyTexture frees it); 0 where the back end has none. Between beginTarget and endTarget,
  // outside a frame, draws go into it, starting from a clear as beginFrame's. Its pixels are those
  // the screen would show for the same draws, so a part of a frame can be drawn once and shown again.
  virtual TextureHandle createTarget(int width, int height) {
    (void)width, (void)height;
    return 0;
  }
  virtual bool beginTarget(TextureHandle target, std::uint32_t clearColor, double clearAlpha = 1.0) {
    (void)target, (void)clearColor, (void)clearAlpha;
    return false;
  }
  virtual void endTarget() {}

  // The last finished frame, when the back end can read it back (the headless one can).
  virtual bool readPixels(Bitmap& out) = 0;
};

}  // namespace engine
