#pragma once

// A particle emitter's settings, read from a particle-editor configuration:
//   <particleEmitterConfig>
//     <emitterType value="0"/>  <maxParticles value="120"/>  <angle value="270"/> ...
//     <sourcePositionVariance x="4" y="4"/>  <gravity x="0" y="300"/>
//     <startColor red="1" green="0.8" blue="0.5" alpha="1"/> ...
//     <blendFuncSource value="770"/>  <blendFuncDestination value="1"/>
//   </particleEmitterConfig>
// Angles are degrees, clockwise from +x with y pointing down (the display tree's
// convention: 90 is down, 270 up); sizes, speeds and accelerations are emitter px and
// seconds; colours 0..1. Missing elements take the defaults below. A malformed
// configuration throws std::runtime_error
// "cannot read particle configuration '<file>': line <n>: <what is wrong>".

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/BlendMode.h"

namespace pugi {
class xml_document;
}

namespace engine {

struct ParticleColor {
  double r = 1.0, g = 1.0, b = 1.0, a = 1.0;
};

struct ParticleConfig {
  static constexpr int MAX_PARTICLES_LIMIT = 10000;

  enum class Type { Gravity = 0, Radial = 1 };
  Type type = Type::Gravity;
  int maxParticles = 50;
  double lifespan = 1.0, lifespanVariance = 0.0;
  double angle = 0.0, angleVariance = 0.0;  // degrees
  double speed = 0.0, speedVariance = 0.0;
  double sourceVarianceX = 0.0, sourceVarianceY = 0.0;
  double gravityX = 0.0, gravityY = 0.0;
  double radialAcceleration = 0.0, radialAccelerationVariance = 0.0;
  double tangentialAcceleration = 0.0, tangentialAccelerationVariance = 0.0;
  double startSize = 16.0, startSizeVariance = 0.0;
  double finishSize = 16.0, finishSizeVariance = 0.0;
  double rotationStart = 0.0, rotationStartVariance = 0.0;  // degrees
  double rotationEnd = 0.0, rotationEndVariance = 0.0;
  ParticleColor startColor, startColorVariance{0, 0, 0, 0};
  ParticleColor finishColor, finishColorVariance{0, 0, 0, 0};
  // Radial emitters: the distance goes from maxRadius to minRadius over a life while
  // the particle turns around the emitter by rotatePerSecond degrees per second.
  double maxRadius = 0.0, maxRadiusVariance = 0.0, minRadius = 0.0, minRadiusVariance = 0.0;
  double rotatePerSecond = 0.0, rotatePerSecondVariance = 0.0;
  // Seconds of emission for start() without a duration; negative: until stopped.
  double duration = -1.0;
  BlendFactor blendSource = BlendFactor::SourceAlpha;
  BlendFactor blendDestination = BlendFactor::OneMinusSourceAlpha;

  // Particles born per second: maxParticles / lifespan (0 without a life span).
  double emissionRate() const;
  BlendMode blendMode() const { return blendModeFromFactors(blendSource, blendDestination); }

  static ParticleConfig parse(const std::string& xml, const std::string& sourceName);
  // A document already parsed (an asset manager's XML): faults are placed by byte
  // offset, since the text is gone.
  static ParticleConfig fromDocument(const pugi::xml_document& doc, const std::string& sourceName);

private:
  static ParticleConfig read(const pugi::xml_document& doc, const std::string* xml,
                             const std::string& sourceName);
};

}  // namespace engine
