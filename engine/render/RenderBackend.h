#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/geom/Geom.h"
#include "engine/render/BlendMode.h"

namespace engine {

// Pixels in memory, 8-bit RGBA, straight alpha, rows top to bottom.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  std::uint32_t pixel(int x, int y) const;  // 0xRRGGBBAA
};

// A vertex in screen pixels, ready for the back end (straight colour).
struct ScreenVertex {
  float x, y;
  float u, v;
  std::uint8_t r, g, b, a;
};

// A texture as the back end holds it. The pixels it was made from are kept by
// the Texture object so that it can be uploaded again after a lost device.
using TextureHandle = std::uint32_t;

class RenderBackend {
public:
  virtual ~RenderBackend() = default;
  virtual std::string driverName() const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;

  virtual TextureHandle createTexture(const Bitmap& pixels) = 0;
  virtual void destroyTexture(TextureHandle handle) = 0;

  virtual void beginFrame(std::uint32_t clearColor) = 0;
  virtual void drawTriangles(TextureHandle texture /* 0 = none */, BlendMode mode, const Rectangle* clip,
                             const ScreenVertex* vertices, std::size_t vertexCount, const int* indices,
                             std::size_t indexCount) = 0;
  virtual void endFrame() = 0;

  // The last finished frame, when the back end can read it back (the headless one can).
  virtual bool readPixels(Bitmap& out) = 0;
};

}  // namespace engine
