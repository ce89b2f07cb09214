#include "engine/render/BlendMode.h"

#include <array>
#include <utility>

namespace engine {

namespace {
constexpr std::array<std::pair<BlendMode, const char*>, 7> NAMES{{
    {BlendMode::Auto, "auto"},
    {BlendMode::Normal, "normal"},
    {BlendMode::Add, "add"},
    {BlendMode::Multiply, "multiply"},
    {BlendMode::Screen, "screen"},
    {BlendMode::Erase, "erase"},
    {BlendMode::None, "none"},
}};
}  // namespace

BlendMode blendModeFromName(const std::string& name) {
  for (const auto& [mode, text] : NAMES)
    if (name == text) return mode;
  return BlendMode::Normal;
}

const char* blendModeName(BlendMode mode) {
  for (const auto& [m, text] : NAMES)
    if (m == mode) return text;
  return "normal";
}

}  // namespace engine
