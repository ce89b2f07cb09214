/*
 * Renders one object through a temporary back end and reads the pixels back. The calls depend on
 * their order: the frame is opened, the placement applied, the object rendered and the frame ended
 * before readPixels() collects the result.
 */
#include "engine/files/DisplayCapture.h"

#include <stdexcept>

#include "engine/display/DisplayObject.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Painter.h"

namespace engine {

Bitmap DisplayCapture::draw(DisplayObject& object, int width, int height, const Matrix& placement,
                            std::uint32_t clearColor, double clearAlpha) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("a capture needs a positive size");
  HeadlessBackend backend(width, height);
  Painter painter(backend);
  painter.beginFrame(clearColor, clearAlpha);
  painter.transform(placement, 1.0f, object.blendMode());
  object.render(painter);
  painter.endFrame();
  Bitmap out;
  backend.readPixels(out);
  return out;
}

}  // namespace engine
