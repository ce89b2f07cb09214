#pragma once

#include <memory>

#include "engine/display/Quad.h"

namespace engine {

class Texture;

// A quad showing a texture, tinted by its colour (white leaves the texture as it
// is). Its size is the texture's untrimmed size: a trimmed atlas region is drawn at
// its offset inside that frame, so trimming never shows in layout or bounds.
class Image : public Quad {
public:
  // A null texture throws std::invalid_argument.
  explicit Image(std::shared_ptr<Texture> texture);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // Keeps the current size; call readjustSize() to take the new texture's size.
  void setTexture(std::shared_ptr<Texture> texture);
  // Sets the unscaled size to the texture's size.
  void readjustSize();
  using Quad::readjustSize;

protected:
  void buildVertices(Vertex out[4]) const override;
  const Texture* renderTexture() const override;

private:
  std::shared_ptr<Texture> texture_;
};

}  // namespace engine
