#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/geom/Geom.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderBackend.h"

namespace engine {

// A texture is either a root (pixels on the back end, with the source pixels kept
// for a restore after a lost device) or a region of another texture (an atlas
// sub-texture). Sizes are in points: pixels divided by the texture's scale.
// A trimmed sub-texture has a frame: the untrimmed picture's rectangle relative to
// the region, so frame.x and frame.y are zero or negative.
class Texture {
public:
  virtual ~Texture() = default;

  // Size of the (untrimmed) picture in points.
  virtual double width() const = 0;
  virtual double height() const = 0;
  // Size of the stored region in points (without trimming).
  virtual double regionWidth() const = 0;
  virtual double regionHeight() const = 0;
  virtual double scale() const = 0;
  virtual const std::optional<Rectangle>& frame() const = 0;

  // The root texture that holds the pixels; `this` for a root.
  virtual const Texture* root() const = 0;
  virtual TextureHandle handle() const = 0;

  // Fills the texture coordinates of a quad's four vertices, in the order top-left,
  // top-right, bottom-left, bottom-right of the region, minding rotation.
  virtual void setQuadUVs(Vertex quad[4]) const = 0;
  // Maps a point of the region given as 0..1 to root texture coordinates.
  virtual Point mapUV(double u, double v) const = 0;
};

}  // namespace engine
