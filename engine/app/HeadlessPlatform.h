#pragma once

#include <functional>
#include <vector>

#include "engine/app/Platform.h"

namespace engine {

// A platform without window or devices, for tests and tools. Injected input is
// queued and delivered at the next frame's input phase, like real input.
class HeadlessPlatform : public Platform {
public:
  HeadlessPlatform(int width, int height);

  int width() const override { return width_; }
  int height() const override { return height_; }
  // A HeadlessBackend of the platform's size: it lays out and can read pixels back.
  std::unique_ptr<RenderBackend> createBackend() override;
  void pollEvents(Engine& engine) override;
  void setKeepAwake(bool on) override { keepAwake_ = on; }
  std::string name() const override { return "headless"; }
  bool keepAwake() const { return keepAwake_; }

  // `phase` is "began", "moved" or "ended" (or "hover"); coordinates in stage pixels.
  void injectTouch(int id, const std::string& phase, double x, double y);
  void injectMouseMove(double x, double y);
  void injectMouseDown(double x, double y);
  void injectMouseUp(double x, double y);
  void injectWheel(double x, double y, double delta);
  void injectKey(int keyCode, bool down);
  void injectActivate();
  void injectDeactivate();
  void injectDeviceReset();
  void injectQuit();

private:
  int width_;
  int height_;
  bool keepAwake_ = false;
  std::vector<std::function<void(Engine&)>> pending_;
};

}  // namespace engine
