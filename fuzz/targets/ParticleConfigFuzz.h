#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/particles/ParticleConfig.h"

namespace quorrinfuzz {

// Each input is a particle configuration; a readable one must give sane limits.
inline int particleConfig(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    engine::ParticleConfig c = engine::ParticleConfig::parse(text, "fuzz.pex");
    if (c.maxParticles < 0 || c.maxParticles > engine::ParticleConfig::MAX_PARTICLES_LIMIT) __builtin_trap();
    if (c.emissionRate() < 0.0) __builtin_trap();
    (void)engine::blendModeName(c.blendMode());
  } catch (const std::runtime_error&) {
  }
  return 0;
}

}  // namespace quorrinfuzz
