#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <utility>

#include "engine/app/EngineConfig.h"
#include "engine/app/Platform.h"

namespace engine {

// The desktop platform on SDL2: one window (the desktop's full screen unless the
// config gives a size), fingers and the mouse as touches (SDL's synthetic copies
// of one as the other are dropped), Escape and Android's back key as the back key,
// focus, minimising and the application's background notices as deactivate and
// activate, and the render device resets as a texture restore.
class SdlPlatform : public Platform {
public:
  // Throws std::runtime_error with SDL's message when no window can be opened.
  explicit SdlPlatform(const EngineConfig& config);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  int width() const override { return width_; }
  int height() const override { return height_; }
  // SDL's renderer on the window (GPU where the driver has one); throws
  // std::runtime_error when SDL can make no renderer.
  std::unique_ptr<RenderBackend> createBackend() override;
  void pollEvents(Engine& engine) override;
  void setKeepAwake(bool on) override;
  std::string name() const override { return "sdl"; }
  SDL_Window* window() const { return window_; }

private:
  void handle(const SDL_Event& event, Engine& engine);
  int touchIdFor(SDL_TouchID device, SDL_FingerID finger, bool create);

  SDL_Window* window_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
  int nextFingerId_ = 1;
};

}  // namespace engine
