#include "engine/app/Engine.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/app/HeadlessPlatform.h"
#include "engine/app/SdlPlatform.h"
#include "engine/display/Stage.h"
#include "engine/display/StillBackdrop.h"
#include "engine/input/Keyboard.h"
#include "engine/input/KeyboardEvent.h"
#include "engine/input/TouchProcessor.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/TextureRegistry.h"

namespace engine {

namespace {
Engine* g_engine = nullptr;
constexpr int kDefaultHeadlessWidth = 720;
constexpr int kDefaultHeadlessHeight = 480;

// Pictures are buffers of megabytes that come and go with the screens' asset groups. glibc raises its
// mmap threshold each time such a buffer is freed, after which the next ones come from the heap, and
// what they leave behind when freed stays with the process (tens of megabytes over a tour of the menu).
// A fixed threshold keeps every large buffer in a mapping of its own, handed back when it is freed.
// Fixing it also fixes the trim threshold at its 128 KB default, below what a GL driver's frame takes
// and gives back (about 1 MB): the heap's top would be handed back and faulted in again every frame,
// so the top keeps two megabytes, and grows by half a megabyte at a time.
void handLargeBuffersBack() {
#if defined(__GLIBC__)
  static const bool fixed = mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 2 << 20) == 1 &&
                            mallopt(M_TOP_PAD, 512 << 10) == 1;
  (void)fixed;
#endif
}
}  // namespace

Engine::Engine(EngineConfig config, std::unique_ptr<Platform> platform) : config_(std::move(config)) {
  handLargeBuffersBack();
  runtime_ = std::make_unique<Runtime>(config_.clock ? config_.clock : std::make_shared<RealClock>());
  if (platform) {
    platform_ = std::move(platform);
  } else if (config_.headless) {
    bool sized = config_.width > 0 && config_.height > 0;
    platform_ = std::make_unique<HeadlessPlatform>(sized ? config_.width : kDefaultHeadlessWidth,
                                                   sized ? config_.height : kDefaultHeadlessHeight);
  } else {
    platform_ = std::make_unique<SdlPlatform>(config_);
  }
  stage_ = std::make_shared<Stage>(platform_->width(), platform_->height(), config_.stageColor);
  touches_ = std::make_unique<TouchProcessor>(stage_);
  backend_ = platform_->createBackend();
  if (backend_) {
    RenderBackend::setCurrent(backend_.get());
    painter_ = std::make_unique<Painter>(*backend_);
  }

  runtime_->addFrameHandler(Runtime::Phase::Input, [this](double passed) { inputPhase(passed); });
  runtime_->addFrameHandler(Runtime::Phase::EnterFrame, [this](double passed) {
    if (started_) stage_->broadcastEnterFrame(passed);
  });
  runtime_->addFrameHandler(Runtime::Phase::Animation, [this](double passed) {
    if (started_) juggler_.advanceTime(passed);
  });
  runtime_->addFrameHandler(Runtime::Phase::Render, [this](double) { renderPhase(); });
  g_engine = this;
}

Engine::~Engine() {
  if (g_engine == this) g_engine = nullptr;
  juggler_.purge();
  backdrop_.reset();
  painter_.reset();
  if (backend_ && RenderBackend::current() == backend_.get()) RenderBackend::setCurrent(nullptr);
  backend_.reset();
}

Engine* Engine::current() { return g_engine; }

HeadlessPlatform& Engine::headless() {
  auto* headless = dynamic_cast<HeadlessPlatform*>(platform_.get());
  if (!headless) throw std::logic_error("Engine: the platform is not headless");
  return *headless;
}

std::string Engine::driverName() const { return backend_ ? backend_->driverName() : "none"; }

void Engine::inputPhase(double passedSeconds) {
  if (runtime_->keepAwake() != keepAwakeApplied_) {
    keepAwakeApplied_ = runtime_->keepAwake();
    platform_->setKeepAwake(keepAwakeApplied_);
  }
  platform_->pollEvents(*this);
  if (!started_) return;
  // Touches change what is drawn through the handlers they reach, and a hover or press
  // may change a button's look: draw the frame that follows any input.
  if (touches_->hasQueuedInput()) requestRedraw();
  touches_->advanceTime(passedSeconds);
}

void Engine::renderPhase() {
  if (!painter_ || !started_) return;
  if (drawnOnce_ && DisplayObject::changeCount() == drawnChanges_) {
    ++framesSkipped_;
    return;
  }
  if (backdrop_) {
    backdrop_->renderFrame(*painter_, *stage_);
  } else {
    painter_->beginFrame(stage_->color());
    stage_->renderWithState(*painter_);
    painter_->endFrame();
  }
  // Read after drawing: a text laid out while drawn must not count as a new change.
  drawnChanges_ = DisplayObject::changeCount();
  drawnOnce_ = true;
  ++framesDrawn_;
}

void Engine::requestRedraw() { DisplayObject::markAllChanged(); }

void Engine::keepStillBelow(const std::shared_ptr<DisplayObject>& layer) {
  if (backdrop_ && layer && backdrop_->layer().lock() == layer) return;
  backdrop_.reset();
  if (layer) backdrop_ = std::make_unique<StillBackdrop>(layer);
}

void Engine::start() {
  if (!started_) requestRedraw();
  started_ = true;
}

void Engine::run() {
  using namespace std::chrono;
  Clock& clock = runtime_->clock();
  double nextFrame = clock.nowMs();
  while (!runtime_->exitRequested()) {
    runtime_->runFrame();
    if (runtime_->exitRequested()) break;
    nextFrame += Runtime::FRAME_MS;
    double now = clock.nowMs();
    if (now >= nextFrame) {
      nextFrame = now;  // late: go on at once, without making up the lost frames
      continue;
    }
    std::this_thread::sleep_for(duration<double, std::milli>(nextFrame - now));
  }
}

void Engine::dispatchKey(int keyCode, bool down) {
  if (keyInterceptor_) {
    // A copy: taking the key may end what set it.
    KeyInterceptor interceptor = keyInterceptor_;
    if (interceptor(keyCode, down)) return;
  }
  KeyboardEvent event(down ? EventType::KEY_DOWN : EventType::KEY_UP, keyCode);
  stage_->dispatchEvent(event);
  if (down && keyCode == Keyboard::BACK && !event.isDefaultPrevented()) runtime_->requestExit();
}

void Engine::handleActivate() {
  // The system may have thrown the window's picture away meanwhile.
  requestRedraw();
  runtime_->activate();
}

void Engine::handleDeactivate() {
  touches_->cancelTouches();
  runtime_->deactivate();
}

void Engine::handleDeviceReset() {
  if (backdrop_) backdrop_->forgetPicture();
  if (backend_) TextureRegistry::restoreAll(*backend_);
  requestRedraw();
  dispatchEventWith(EventType::CONTEXT3D_CREATE);
}

void Engine::handleResize(int width, int height) {
  if (width > 0 && height > 0) stage_->setStageSize(width, height);
}

}  // namespace engine
