#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/Timer.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"

namespace engine {
class DisplayObjectContainer;
class ParticleSystem;
}

namespace quorrin {

// One pooled particle emitter of one of eleven kinds: it plays once at a point and goes back to its
// pool when its last particle has died. Without a GPU nothing is built and nothing plays.
class Particle : public Sprite, public IView {
public:
  static const std::array<const char*, 11> particleNames;
  explicit Particle(const std::string& kind);
  ~Particle() override;

  // Plays at (x, y) in `parent`, or in the battle's main layer.
  void init(double x, double y, double muzzleRotation = 0, engine::DisplayObject* parent = nullptr);
  bool goBack() override { return false; }
  void update(engine::Event&) override {}

  // The pool set is going: stop, leave the clock and the parent, and never go back to a pool.
  void abandon();

  const std::string& kind() const { return kind_; }
  bool playing() const { return playing_; }
  const std::shared_ptr<engine::ParticleSystem>& emitter() const { return emitter_; }

private:
  void poll();
  void stopPlaying();

  std::string kind_;
  std::shared_ptr<engine::ParticleSystem> emitter_;
  double duration_ = 0.1;
  std::unique_ptr<engine::Timer> pollTimer_;
  bool playing_ = false;
};

}  // namespace quorrin
