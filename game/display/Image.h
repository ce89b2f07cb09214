/*
 * Gives the engine's image the same align and place calls as the button, adding no fields.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/display/Image.h"

namespace quorrin {

class Image : public engine::Image {
public:
  explicit Image(std::shared_ptr<engine::Texture> texture);
  void align(const std::string& hAlign = "center", const std::string& vAlign = "center");
  void place(double x, double y);
};

}  // namespace quorrin
