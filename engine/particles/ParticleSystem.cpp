/*
 * Simulates and draws particles held in a fixed array, of which the first count_ entries are
 * alive. start opens an emission period; each advanceTime then ages and moves the living, spawns
 * new ones, and finally checks whether to send COMPLETE. spawn fixes a particle's random choices
 * and per-second changes at birth, so move only adds them up. render rebuilds the vertices from
 * the living particles and reuses indices made once in the constructor.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "engine/core/Event.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
constexpr double DEG = std::numbers::pi / 180.0;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// A colour the game set to NaN draws as 0 rather than as whatever the cast makes of it.
std::uint8_t toByte(double v) {
  // Written as a negated test because NaN fails each comparison. In between, values round to
  // nearest: 0.5 gives 127.5 and so 128.
  if (!(v > 0.0)) return 0;
  return v >= 1.0 ? 255 : static_cast<std::uint8_t>(std::lround(v * 255.0));
}

// Runs in the initialiser list, so a null texture throws before the constructor body uses it.
const std::shared_ptr<Texture>& checked(const std::shared_ptr<Texture>& texture) {
  if (!texture) throw std::invalid_argument("ParticleSystem: the texture is null");
  return texture;
}
}  // namespace

ParticleSystem::ParticleSystem(const ParticleConfig& config, std::shared_ptr<Texture> texture)
    : config_(config), texture_(checked(texture)), particleBlend_(config.blendMode()) {
  // A configuration built in code has not passed the reader's checks, so the count is clamped
  // again. The limit also keeps indices within 16 bits: 10000 quads end at vertex 39999.
  const std::size_t capacity =
      static_cast<std::size_t>(std::clamp(config.maxParticles, 0, ParticleConfig::MAX_PARTICLES_LIMIT));
  particles_.resize(capacity);
  vertices_.resize(capacity * 4);
  indices_.resize(capacity * 6);
  for (std::size_t q = 0; q < capacity; ++q) {
    const std::uint16_t quad[6] = {0, 1, 2, 1, 3, 2};
    // Two triangles share the edge between corners 1 and 2; quad 1 gets 4, 5, 6 and 5, 7, 6.
    for (std::size_t i = 0; i < 6; ++i) indices_[q * 6 + i] = static_cast<std::uint16_t>(q * 4 + quad[i]);
  }
  Vertex quad[4];
  texture_->setQuadUVs(quad);
  for (int i = 0; i < 4; ++i) {
    uv_[i][0] = quad[i].u;
    uv_[i][1] = quad[i].v;
  }
}

double ParticleSystem::random01() {
  if (random_) return random_();
  // xorshift64*: cheap, and the same sequence on every machine.
  seed_ ^= seed_ >> 12;
  // The state must never be 0, since these steps would then keep it at 0; the non-zero start value
  // guarantees that.
  seed_ ^= seed_ << 25;
  seed_ ^= seed_ >> 27;
  // The shift keeps the top 53 bits, which a double holds exactly, and the factor is 2^-53, so the
  // result stays below 1.
  return static_cast<double>((seed_ * 0x2545F4914F6CDD1Dull) >> 11) * (1.0 / 9007199254740992.0);
}

double ParticleSystem::spread() { return random01() * 2.0 - 1.0; }

double ParticleSystem::emitAngle() const { return config_.angle * DEG; }

void ParticleSystem::setEmitAngle(double radians) {
  // NaN and infinity are ignored, leaving the old angle. Living particles keep their course, as
  // only spawn reads this value.
  if (std::isfinite(radians)) config_.angle = radians / DEG;
}

void ParticleSystem::start(double duration) {
  emitting_ = true;
  completeSent_ = false;
  // Infinity stays infinite however much time is subtracted, so such an emission ends only by
  // stop. A duration of 0 emits nothing and ends at the next advance.
  emissionTime_ = duration < 0.0 ? std::numeric_limits<double>::infinity() : duration;
  frameTime_ = 0.0;
}

// Sends no event itself: COMPLETE follows from an advanceTime that finds no particle left.
void ParticleSystem::stop(bool clearParticles) {
  emitting_ = false;
  emissionTime_ = 0.0;
  if (clearParticles) clear();
}

void ParticleSystem::clear() { count_ = 0; }

// The caller must make sure that count_ is below the capacity.
void ParticleSystem::spawn() {
  const ParticleConfig& c = config_;
  const double life = c.lifespan + c.lifespanVariance * spread();
  // Tested before a slot is taken, so a variance larger than the life span just skips this birth.
  // The divisions by life below rely on it.
  if (!(life > 0.0)) return;
  Particle& p = particles_[static_cast<std::size_t>(count_++)];
  p.timeLeft = life;
  // The emitter point is stored per particle, so moving the emitter later does not drag living
  // particles along.
  p.startX = emitterX_;
  p.startY = emitterY_;
  p.x = emitterX_ + c.sourceVarianceX * spread();
  p.y = emitterY_ + c.sourceVarianceY * spread();
  const double angle = (c.angle + c.angleVariance * spread()) * DEG;
  const double speed = c.speed + c.speedVariance * spread();
  p.velocityX = std::cos(angle) * speed;
  p.velocityY = std::sin(angle) * speed;
  p.radialAcceleration = c.radialAcceleration + c.radialAccelerationVariance * spread();
  p.tangentialAcceleration = c.tangentialAcceleration + c.tangentialAccelerationVariance * spread();
  p.emitRadius = c.maxRadius + c.maxRadiusVariance * spread();
  // Change per second towards the end value: from radius 100 to 20 over 2 s gives -40.
  p.emitRadiusDelta = (c.minRadius + c.minRadiusVariance * spread() - p.emitRadius) / life;
  p.emitRotation = angle;
  p.emitRotationDelta = (c.rotatePerSecond + c.rotatePerSecondVariance * spread()) * DEG;
  // Replaces the scattered start position, since a radial particle's place follows from its angle
  // and radius alone.
  if (c.type == ParticleConfig::Type::Radial) {
    p.x = p.startX + std::cos(p.emitRotation) * p.emitRadius;
    p.y = p.startY + std::sin(p.emitRotation) * p.emitRadius;
  }
  const double startSize = std::max(0.0, c.startSize + c.startSizeVariance * spread());
  const double endSize = std::max(0.0, c.finishSize + c.finishSizeVariance * spread());
  p.size = startSize;
  p.sizeDelta = (endSize - startSize) / life;
  const double startRotation = (c.rotationStart + c.rotationStartVariance * spread()) * DEG;
  const double endRotation = (c.rotationEnd + c.rotationEndVariance * spread()) * DEG;
  p.rotation = startRotation;
  p.rotationDelta = (endRotation - startRotation) / life;
  auto pick = [&](const ParticleColor& base, const ParticleColor& variance) {
    // Braces evaluate left to right, so the random draws go to red, green, blue and alpha in a
    // fixed order; a function call would not promise that.
    return ParticleColor{clamp01(base.r + variance.r * spread()), clamp01(base.g + variance.g * spread()),
                         clamp01(base.b + variance.b * spread()), clamp01(base.a + variance.a * spread())};
  };
  const ParticleColor from = pick(c.startColor, c.startColorVariance);
  const ParticleColor to = pick(c.finishColor, c.finishColorVariance);
  p.color = from;
  p.colorDelta = {(to.r - from.r) / life, (to.g - from.g) / life, (to.b - from.b) / life,
                  (to.a - from.a) / life};
}

void ParticleSystem::move(Particle& p, double dt) const {
  const ParticleConfig& c = config_;
  if (c.type == ParticleConfig::Type::Radial) {
    // The position is recomputed from angle and radius, so errors in x and y do not build up.
    p.emitRotation += p.emitRotationDelta * dt;
    p.emitRadius += p.emitRadiusDelta * dt;
    p.x = p.startX + std::cos(p.emitRotation) * p.emitRadius;
    p.y = p.startY + std::sin(p.emitRotation) * p.emitRadius;
  } else {
    const double dx = p.x - p.startX, dy = p.y - p.startY;
    const double distance = std::sqrt(dx * dx + dy * dy);
    double ux = 0.0, uy = 0.0;
    // Near the emitter point the direction is undefined, so only gravity acts there and no
    // division by zero occurs.
    if (distance > 0.01) ux = dx / distance, uy = dy / distance;
    // Radial pushes away from the emitter point, tangential turns clockwise around it.
    const double ax = c.gravityX + ux * p.radialAcceleration - uy * p.tangentialAcceleration;
    // Right of the emitter ux is 1 and uy is 0, so a tangential 10 adds 10 to ay: downwards, thus
    // clockwise.
    const double ay = c.gravityY + uy * p.radialAcceleration + ux * p.tangentialAcceleration;
    p.velocityX += ax * dt;
    p.velocityY += ay * dt;
    p.x += p.velocityX * dt;
    p.y += p.velocityY * dt;
  }
  p.size = std::max(0.0, p.size + p.sizeDelta * dt);
  p.rotation += p.rotationDelta * dt;
  p.color.r += p.colorDelta.r * dt;
  p.color.g += p.colorDelta.g * dt;
  p.color.b += p.colorDelta.b * dt;
  p.color.a += p.colorDelta.a * dt;
}

// Newborns come after the moving loop, so they are first aged and moved by the next call.
void ParticleSystem::advanceTime(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0) return;
  // Moving particles change what is drawn without a display setter: the frame must be drawn.
  if (count_ > 0 || emitting_) markChanged();
  for (int i = 0; i < count_;) {
    Particle& p = particles_[static_cast<std::size_t>(i)];
    p.timeLeft -= seconds;
    if (p.timeLeft > 0.0) {
      move(p, seconds);
      ++i;
    } else {
      // The last living particle fills the gap and i stays put so that it gets its turn too. With
      // three alive and number 0 dying, number 2 moves to slot 0 and count_ becomes 2. Order in
      // the array is not kept.
      p = particles_[static_cast<std::size_t>(--count_)];
    }
  }
  if (emitting_) {
    const double rate = config_.emissionRate();
    if (rate > 0.0) {
      const double interval = 1.0 / rate;
      // Only time inside the emission period counts: a 0.5 s step with 0.1 s left adds 0.1.
      frameTime_ += std::min(seconds, emissionTime_);
      // Each birth costs one interval and the overdraft carries over. At 50 per second a 0.05 s
      // step runs 0.05, 0.03, 0.01, giving three births, and leaves -0.01 for the next step.
      while (frameTime_ > 0.0) {
        // A full array skips the birth but still spends its interval, so no burst follows once
        // slots free up.
        if (count_ < capacity()) spawn();
        frameTime_ -= interval;
      }
    }
    emissionTime_ -= seconds;
    if (emissionTime_ <= 0.0) {
      emitting_ = false;
      frameTime_ = 0.0;
    }
  }
  if (!emitting_ && count_ == 0 && !completeSent_) {
    // Set before dispatching, so a listener that calls start() and clears the flag does not have
    // it overwritten.
    completeSent_ = true;
    if (hasEventListener(EventType::COMPLETE)) dispatchEventWith(EventType::COMPLETE);
  }
}

Rectangle ParticleSystem::getBounds(const DisplayObject* targetSpace) const {
  // Without particles the extreme start values below would make an inside-out box.
  if (count_ == 0) return localRectBounds({emitterX_, emitterY_, 0.0, 0.0}, targetSpace);
  double l = std::numeric_limits<double>::max(), t = l, r = -l, b = -l;
  for (int i = 0; i < count_; ++i) {
    const Particle& p = particles_[static_cast<std::size_t>(i)];
    const double h = p.size / 2.0;
    l = std::min(l, p.x - h);
    r = std::max(r, p.x + h);
    t = std::min(t, p.y - h);
    b = std::max(b, p.y + h);
  }
  return localRectBounds({l, t, r - l, b - t}, targetSpace);
}

void ParticleSystem::render(Painter& painter) {
  if (count_ == 0) return;
  // A particle's size is its width; the height follows the texture, so size 16 on a 64 by 32
  // texture draws 16 by 8.
  const double aspect = texture_->width() > 0.0 ? texture_->height() / texture_->width() : 1.0;
  int drawn = 0;
  for (int i = 0; i < count_; ++i) {
    const Particle& p = particles_[static_cast<std::size_t>(i)];
    if (p.size <= 0.0) continue;
    const double hw = p.size / 2.0, hh = hw * aspect;
    const double cs = std::cos(p.rotation), sn = std::sin(p.rotation);
    const double cx[4] = {-hw, hw, -hw, hw}, cy[4] = {-hh, -hh, hh, hh};
    const std::uint8_t r = toByte(p.color.r), g = toByte(p.color.g), b = toByte(p.color.b),
                       a = toByte(p.color.a);
    // Indexed by drawn, not i: skipped particles leave no gap, and the first drawn quads match the
    // prepared indices.
    Vertex* v = &vertices_[static_cast<std::size_t>(drawn) * 4];
    for (int k = 0; k < 4; ++k) {
      // Turns the corner around the particle's centre, then shifts it there; cx and cy use the
      // corner order of the stored UVs.
      v[k].x = static_cast<float>(p.x + cx[k] * cs - cy[k] * sn);
      v[k].y = static_cast<float>(p.y + cx[k] * sn + cy[k] * cs);
      v[k].u = uv_[k][0];
      v[k].v = uv_[k][1];
      v[k].r = r;
      v[k].g = g;
      v[k].b = b;
      v[k].a = a;
    }
    ++drawn;
  }
  if (drawn == 0) return;
  // The configuration's factors, not the display's own mode (which the caller's state pops).
  painter.state().blendMode = particleBlend_;
  painter.drawTriangles(texture_.get(), vertices_.data(), static_cast<std::size_t>(drawn) * 4,
                        indices_.data(), static_cast<std::size_t>(drawn) * 6);
}

}  // namespace engine
