#pragma once

#include <memory>
#include <string>

namespace engine {

class Engine;
class RenderBackend;

// What the engine needs of the machine it runs on: a screen size, a render back end,
// and the input and lifecycle events, which pollEvents() hands to the engine
// (Engine::touches(), Engine::dispatchKey(), Engine::runtime().activate() ...).
class Platform {
public:
  virtual ~Platform() = default;

  virtual int width() const = 0;
  virtual int height() const = 0;
  // Null when the platform cannot draw (the engine then skips drawing).
  virtual std::unique_ptr<RenderBackend> createBackend() = 0;
  // Called once per frame at the start of the input phase.
  virtual void pollEvents(Engine& engine) = 0;
  // Keeps the screen from dimming or locking while the game runs.
  virtual void setKeepAwake(bool on) = 0;
  virtual std::string name() const = 0;
};

}  // namespace engine
