#pragma once

#include <string>

#include "engine/display/Sprite.h"

namespace quorrin {

class Sprite : public engine::Sprite {
public:
  void align(const std::string& hAlign = "center", const std::string& vAlign = "center");
  void place(double x, double y);
  // The same point object at every call, holding the current position: copy it to keep it.
  engine::Point& getPoint();

private:
  engine::Point point_;
};

}  // namespace quorrin
