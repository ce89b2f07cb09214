#pragma once

#include <functional>
#include <memory>

#include "engine/anim/Juggler.h"
#include "engine/app/EngineConfig.h"
#include "engine/app/Platform.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Runtime.h"

namespace engine {

class Stage;
class TouchProcessor;
class RenderBackend;
class Painter;
class HeadlessPlatform;
class StillBackdrop;
class DisplayObject;

// The display framework as one object: it owns the runtime, the stage, the main
// juggler, the platform, the render back end and the painter, and runs them in the
// runtime's frame phases:
//   Input       platform events, then the touch processor
//   (timers)    the runtime's due timers
//   EnterFrame  "enterFrame" to the stage's listeners
//   Animation   the main juggler
//   Render      the stage through the painter (skipped without a back end)
// While stopped (stop(), e.g. in the background) only the input phase runs.
// A still screen costs nothing: when nothing that can be drawn has changed since the
// last drawn frame (DisplayObject::changeCount(), input, a device reset, a return
// from the background), the frame is neither drawn nor presented. A screen whose lower
// layers stand still while something over them moves can have them drawn from one
// picture (keepStillBelow, StillBackdrop).
//
// Events on the engine: "context3DCreate" after the graphics device was reset and
// the textures were uploaded again.
class Engine : public EventDispatcher {
public:
  // Without a platform: a HeadlessPlatform for a headless config, an SdlPlatform
  // otherwise (which throws std::runtime_error with SDL's message when no display
  // can be opened).
  explicit Engine(EngineConfig config = {}, std::unique_ptr<Platform> platform = nullptr);
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine alive at the moment, or null.
  static Engine* current();

  Runtime& runtime() { return *runtime_; }
  Stage& stage() { return *stage_; }
  const std::shared_ptr<Stage>& sharedStage() const { return stage_; }
  Juggler& juggler() { return juggler_; }
  Platform& platform() { return *platform_; }
  // Throws std::logic_error when the platform is not headless.
  HeadlessPlatform& headless();
  TouchProcessor& touches() { return *touches_; }
  // Null without a back end.
  RenderBackend* backend() { return backend_.get(); }
  Painter* painter() { return painter_.get(); }
  // The renderer's description ("software" for the software renderer), or "none".
  std::string driverName() const;

  // Runs frames at 60 Hz on the real clock until an exit is requested; the request
  // is honoured after the frame in which it was made. A long frame is followed by
  // one normal frame, never by a burst of catch-up frames.
  void run();
  // Starts and stops the display part of the frame (everything but input).
  void start();
  void stop() { started_ = false; }
  bool isStarted() const { return started_; }

  // Draws the next frame even if nothing seems to have changed (e.g. the window was
  // uncovered).
  void requestRedraw();
  // Keeps what is drawn below `layer` in a picture while it stands still (StillBackdrop);
  // null goes back to drawing every frame in full. The picture is let go with it.
  void keepStillBelow(const std::shared_ptr<DisplayObject>& layer);
  StillBackdrop* stillBackdrop() { return backdrop_.get(); }
  // Frames drawn and presented, and frames skipped as unchanged.
  std::uint64_t framesDrawn() const { return framesDrawn_; }
  std::uint64_t framesSkipped() const { return framesSkipped_; }

  // --- delivered by the platform --------------------------------------------------
  // "keyDown"/"keyUp" on the stage. An unprevented back key leaves the application.
  void dispatchKey(int keyCode, bool down);
  // What stands in front of the game (the phone's own screens, or a desktop's panels in their place)
  // sees every key first: a key it takes (true) reaches neither the stage nor the back key's exit.
  // Empty: none.
  using KeyInterceptor = std::function<bool(int keyCode, bool down)>;
  void setKeyInterceptor(KeyInterceptor interceptor) { keyInterceptor_ = std::move(interceptor); }
  void handleActivate();
  void handleDeactivate();
  // Uploads every texture again and dispatches "context3DCreate".
  void handleDeviceReset();
  void handleResize(int width, int height);

private:
  void inputPhase(double passedSeconds);
  void renderPhase();

  EngineConfig config_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<Platform> platform_;
  std::shared_ptr<Stage> stage_;
  Juggler juggler_;
  std::unique_ptr<TouchProcessor> touches_;
  std::unique_ptr<RenderBackend> backend_;
  std::unique_ptr<Painter> painter_;
  std::unique_ptr<StillBackdrop> backdrop_;
  bool started_ = true;
  bool drawnOnce_ = false;
  std::uint64_t drawnChanges_ = 0;
  std::uint64_t framesDrawn_ = 0;
  std::uint64_t framesSkipped_ = 0;
  bool keepAwakeApplied_ = false;
  KeyInterceptor keyInterceptor_;
};

}  // namespace engine
