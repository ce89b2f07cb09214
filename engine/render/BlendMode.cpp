/*
 * Converts blend modes to and from names and factor pairs. A named mode is its small enum value,
 * while a custom mode is a flag bit with its two factors packed below it, so it travels in the
 * same type and needs no table. blendModeFromFactors packs the pair; sourceFactor and targetFactor
 * unpack it.
 */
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

// A custom mode packs its two factors above the named modes' values.
constexpr int CUSTOM_FLAG = 0x100;
}  // namespace

BlendMode blendModeFromName(const std::string& name) {
  for (const auto& [mode, text] : NAMES)
    if (name == text) return mode;
  return BlendMode::Normal;
}

const char* blendModeName(BlendMode mode) {
  if (isCustomBlendMode(mode)) return "custom";
  for (const auto& [m, text] : NAMES)
    if (m == mode) return text;
  return "normal";
}

BlendMode blendModeFromFactors(BlendFactor source, BlendFactor target) {
  using F = BlendFactor;
  // Tested before packing so that these pairs compare equal to the named modes. The painter's
  // batch compares modes by value and would otherwise split between two equal ways of blending.
  if (source == F::SourceAlpha && target == F::OneMinusSourceAlpha) return BlendMode::Normal;
  if (source == F::SourceAlpha && target == F::One) return BlendMode::Add;
  if (source == F::One && target == F::Zero) return BlendMode::None;
  // Source One and target One, both 1, give 0x100 | 0x10 | 0x1 = 0x111. Four bits hold a factor,
  // as the largest is 9.
  return static_cast<BlendMode>(CUSTOM_FLAG | (static_cast<int>(source) << 4) | static_cast<int>(target));
}

bool isCustomBlendMode(BlendMode mode) { return (static_cast<int>(mode) & CUSTOM_FLAG) != 0; }

BlendFactor sourceFactor(BlendMode mode) {
  if (!isCustomBlendMode(mode)) return BlendFactor::SourceAlpha;
  return static_cast<BlendFactor>((static_cast<int>(mode) >> 4) & 0xF);
}

BlendFactor targetFactor(BlendMode mode) {
  if (!isCustomBlendMode(mode)) return BlendFactor::OneMinusSourceAlpha;
  return static_cast<BlendFactor>(static_cast<int>(mode) & 0xF);
}

bool blendFactorFromGl(std::uint32_t glValue, BlendFactor& out) {
  if (glValue == 0) {
    out = BlendFactor::Zero;
    return true;
  }
  if (glValue == 1) {
    out = BlendFactor::One;
    return true;
  }
  // GL_SRC_COLOR 0x300 .. GL_ONE_MINUS_DST_COLOR 0x307, in the order of BlendFactor.
  if (glValue < 0x300 || glValue > 0x307) return false;
  // The target's alpha comes before its colour, as in OpenGL's numbering: 0x304 is entry 4,
  // TargetAlpha.
  static constexpr BlendFactor ORDER[8] = {BlendFactor::SourceColor, BlendFactor::OneMinusSourceColor,
                                           BlendFactor::SourceAlpha, BlendFactor::OneMinusSourceAlpha,
                                           BlendFactor::TargetAlpha, BlendFactor::OneMinusTargetAlpha,
                                           BlendFactor::TargetColor, BlendFactor::OneMinusTargetColor};
  out = ORDER[glValue - 0x300];
  return true;
}

}  // namespace engine
