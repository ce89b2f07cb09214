#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geom/Geom.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderBackend.h"

namespace engine {

// A texture is either a root (pixels on the back end, with a way to have the source
// pixels again for a restore after a lost device; see RootTexture) or a region of
// another texture (an atlas sub-texture). Sizes are in points: pixels divided by the texture's scale.
// A trimmed sub-texture has a frame: the untrimmed picture's rectangle relative to
// the region, so frame.x and frame.y are zero or negative.
//
// Textures are shared: a sub-texture keeps its parent alive. Creation needs a back
// end; a null `backend` argument means RenderBackend::current(), and without any
// back end a root texture keeps its pixels and size with handle 0 (uploaded on first
// draw). Reading a file that is missing or not a valid PNG throws
// std::runtime_error naming the file.
class Texture {
public:
  virtual ~Texture() = default;

  static std::shared_ptr<Texture> fromFile(const std::string& path, double scale = 1.0,
                                           RenderBackend* backend = nullptr);
  // PNG bytes already in memory; `sourceName` names them in errors.
  static std::shared_ptr<Texture> fromPngData(const std::vector<std::uint8_t>& png,
                                              const std::string& sourceName, double scale = 1.0,
                                              RenderBackend* backend = nullptr);
  static std::shared_ptr<Texture> fromBitmap(Bitmap pixels, double scale = 1.0,
                                             RenderBackend* backend = nullptr);
  // A picture of `width` x `height` points filled with one colour (0xRRGGBBAA).
  static std::shared_ptr<Texture> empty(double width, double height, double scale = 1.0,
                                        std::uint32_t rgba = 0, RenderBackend* backend = nullptr);
  // A region of `parent` in the parent's points; see SubTexture.
  static std::shared_ptr<Texture> fromTexture(std::shared_ptr<const Texture> parent, const Rectangle& region,
                                              std::optional<Rectangle> frame = std::nullopt,
                                              bool rotated = false);

  // Size of the (untrimmed) picture in points.
  virtual double width() const = 0;
  virtual double height() const = 0;
  // Size of the stored region in points (without trimming), as drawn: a rotated
  // region reports its width and height turned back upright.
  virtual double regionWidth() const = 0;
  virtual double regionHeight() const = 0;
  virtual double scale() const = 0;
  virtual const std::optional<Rectangle>& frame() const = 0;

  // The root texture that holds the pixels; `this` for a root.
  virtual const Texture* root() const = 0;
  // The handle on the back end the root was made with (0 without one).
  virtual TextureHandle handle() const = 0;
  // The root's handle on `backend`, uploading the source pixels there first if needed
  // (drawing on a second back end, such as an off-screen one, needs this).
  virtual TextureHandle handleFor(RenderBackend& backend) const { return root()->handleFor(backend); }

  // Fills the texture coordinates of a quad's four vertices, in the order top-left,
  // top-right, bottom-left, bottom-right of the region, minding rotation.
  virtual void setQuadUVs(Vertex quad[4]) const = 0;
  // Maps a point of the region given as 0..1 to root texture coordinates.
  virtual Point mapUV(double u, double v) const = 0;
};

}  // namespace engine
