/*
 * Adds named pivot alignment and whole-pixel placement to the engine's button, with no state of
 * its own.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/display/Button.h"

namespace quorrin {

class Button : public engine::Button {
public:
  explicit Button(std::shared_ptr<engine::Texture> upState, std::string text = {},
                  std::shared_ptr<engine::Texture> downState = nullptr,
                  std::shared_ptr<engine::Texture> overState = nullptr,
                  std::shared_ptr<engine::Texture> disabledState = nullptr);
  // Either name can be left out; the default centres that axis.
  void align(const std::string& hAlign = "center", const std::string& vAlign = "center");
  void place(double x, double y);
};

}  // namespace quorrin
