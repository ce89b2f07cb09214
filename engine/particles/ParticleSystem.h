#pragma once

// A particle emitter: one display object that draws all its particles as one batch
// of textured quads, and an animatable that a juggler (or the caller) advances.
//
//   auto fx = std::make_shared<ParticleSystem>(ParticleConfig::parse(xml, "dust.pex"), texture);
//   fx->setPosition(x, y);          // the display transform moves, scales, turns it
//   fx->setEmitAngle(radians);      // replaces the configuration's angle
//   fx->setStartColor({1, 0, 0, 1});
//   juggler.add(fx);  parent.addChild(fx);
//   fx->start(0.1);                 // emits for 0.1 s (no argument: the configured duration)
//   ... fx->isEmitting(), fx->numParticles(); "complete" once both are over ...
//   fx->stop(true);                 // stops, and with true drops the living particles
//
// Particles live in the emitter's own space around its emitter point (0, 0 unless
// moved by setEmitterPosition). Storage for maxParticles is made once; advancing and
// drawing allocate nothing. The emitter always draws with its configuration's blend
// factors, whatever blend mode its display object has. Random numbers come from an
// injectable source (uniform in [0, 1)).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/IAnimatable.h"
#include "engine/display/DisplayObject.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/render/Painter.h"

namespace engine {

class Texture;

class ParticleSystem : public DisplayObject, public IAnimatable {
public:
  using RandomSource = std::function<double()>;

  // A null texture throws std::invalid_argument.
  ParticleSystem(const ParticleConfig& config, std::shared_ptr<Texture> texture);

  void start(double duration);
  void start() { start(config_.duration); }
  void stop(bool clearParticles = false);
  void clear();
  bool isEmitting() const { return emitting_; }
  int numParticles() const { return count_; }
  int capacity() const { return static_cast<int>(particles_.size()); }

  // The emit angle in radians (0 right, pi/2 down).
  double emitAngle() const;
  void setEmitAngle(double radians);
  const ParticleColor& startColor() const { return config_.startColor; }
  void setStartColor(const ParticleColor& color) { config_.startColor = color; }
  const ParticleColor& endColor() const { return config_.finishColor; }
  void setEndColor(const ParticleColor& color) { config_.finishColor = color; }
  void setEmitterPosition(double x, double y) {
    emitterX_ = x;
    emitterY_ = y;
  }
  const ParticleConfig& config() const { return config_; }
  // The blend mode the particles are drawn with.
  BlendMode particleBlendMode() const { return particleBlend_; }

  void setRandom(RandomSource random) { random_ = std::move(random); }

  void advanceTime(double seconds) override;
  // The bounds of the living particles (the emitter point when there are none).
  Rectangle getBounds(const DisplayObject* targetSpace) const override;
  void render(Painter& painter) override;

private:
  struct Particle {
    double x, y, startX, startY;
    double velocityX, velocityY;
    double radialAcceleration, tangentialAcceleration;
    double emitRadius, emitRadiusDelta, emitRotation, emitRotationDelta;
    double rotation, rotationDelta;
    double size, sizeDelta;
    ParticleColor color, colorDelta;
    double timeLeft;
  };
  double random01();
  double spread();  // uniform in [-1, 1)
  void spawn();
  void move(Particle& p, double seconds) const;

  ParticleConfig config_;
  std::shared_ptr<Texture> texture_;
  BlendMode particleBlend_;
  std::vector<Particle> particles_;
  std::vector<Vertex> vertices_;
  std::vector<std::uint16_t> indices_;
  int count_ = 0;
  bool emitting_ = false;
  bool completeSent_ = true;
  double emissionTime_ = 0.0;
  double frameTime_ = 0.0;
  double emitterX_ = 0.0, emitterY_ = 0.0;
  RandomSource random_;
  std::uint64_t seed_ = 0x9E3779B97F4A7C15ull;
  float uv_[4][2] = {};
};

}  // namespace engine
