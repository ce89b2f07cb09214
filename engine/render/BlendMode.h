#pragma once

#include <cstdint>
#include <string>

namespace engine {

// "auto" inherits the parent's mode; "none" copies the source over the target.
// Besides the named modes, a mode can be made of two blend factors (see
// blendModeFromFactors); such a mode has a value outside the named ones.
enum class BlendMode { Auto, Normal, Add, Multiply, Screen, Erase, None };

BlendMode blendModeFromName(const std::string& name);  // unknown names give Normal
const char* blendModeName(BlendMode mode);             // "custom" for a factor pair

// The factors of c = source * sourceFactor + target * targetFactor, on straight
// (not premultiplied) source colours, as OpenGL's glBlendFunc takes them. The target's
// alpha composes as "over" (a + da * (1 - a)), so an opaque target stays opaque.
enum class BlendFactor : std::uint8_t {
  Zero,
  One,
  SourceColor,
  OneMinusSourceColor,
  SourceAlpha,
  OneMinusSourceAlpha,
  TargetAlpha,
  OneMinusTargetAlpha,
  TargetColor,
  OneMinusTargetColor,
};

// A pair that one of the named modes draws gives that mode ((source alpha, one minus
// source alpha) is Normal, (source alpha, one) Add, (one, zero) None); any other pair
// gives a custom mode that carries the factors.
BlendMode blendModeFromFactors(BlendFactor source, BlendFactor target);
bool isCustomBlendMode(BlendMode mode);
// The factors of a custom mode (those of Normal for any other mode).
BlendFactor sourceFactor(BlendMode mode);
BlendFactor targetFactor(BlendMode mode);
// OpenGL's enum values (0, 1, 0x300 to 0x307); false for anything else.
bool blendFactorFromGl(std::uint32_t glValue, BlendFactor& out);

}  // namespace engine
