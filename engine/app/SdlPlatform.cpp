/*
 * Opens one SDL window and, at each poll, drains SDL's event queue and translates the events it
 * knows into calls on the engine or its touch processor. The constructor starts SDL's video and
 * event subsystems and the destructor gives them back after closing the window. Finger positions
 * are scaled by the stored window size, which the constructor reads and a size event updates. A
 * map of fingers ties the down, move and up events of one touch to a single id.
 */
#include "engine/app/SdlPlatform.h"

#include <stdexcept>
#include <string>

#include "engine/app/Engine.h"
#include "engine/input/Keyboard.h"
#include "engine/input/TouchProcessor.h"
#include "engine/render/SdlRenderBackend.h"

namespace engine {

SdlPlatform::SdlPlatform(const EngineConfig& config) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("Cannot start the display: ") + SDL_GetError());
  // SDL falls back to an invisible off-screen driver when there is no display; a
  // game nobody can see is a failure unless that driver was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  std::string name = driver ? driver : "";
  if ((name == "offscreen" || name == "dummy" || name == "evdev") && !(asked && name == asked)) {
    // The destructor does not run for an object whose constructor throws, so each failing path
    // after the successful start has to give the subsystems back itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("Cannot start the display: no display found (set DISPLAY or WAYLAND_DISPLAY)");
  }
  // Touches and the mouse are told apart by the platform, never merged by SDL.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // With this hint Android's back button arrives as an SDLK_AC_BACK key event, which handle() maps
  // to the back key.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // A 2D renderer never tests depth: a GL window without a depth buffer saves a full-screen
  // buffer (SDL asks for one of 16 bits by default).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

  Uint32 flags = SDL_WINDOW_SHOWN;
  int w = config.width, h = config.height;
  // One missing dimension discards both: 800 x 0 also opens at the desktop's size.
  if (w <= 0 || h <= 0) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
      // The message is copied before the shutdown, because later SDL calls may change SDL's error
      // text.
      std::string error = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      throw std::runtime_error("Cannot read the screen size: " + error);
    }
    w = mode.w;
    h = mode.h;
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  window_ =
      SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("Cannot open a window: " + error);
  }
  // The window may not get the size asked for, so the real one is read back.
  SDL_GetWindowSize(window_, &width_, &height_);
}

SdlPlatform::~SdlPlatform() {
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The back end receives the window but does not own it, so it has to be gone before this platform
// is. Engine declares platform_ before backend_, and members are destroyed in reverse order.
std::unique_ptr<RenderBackend> SdlPlatform::createBackend() {
  return std::make_unique<SdlRenderBackend>(window_);
}

void SdlPlatform::setKeepAwake(bool on) {
  if (on)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

void SdlPlatform::pollEvents(Engine& engine) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event, engine);
}

// Gives a finger on a device a small id that stays the same until handle() erases it at the
// finger's release. Only a finger-down passes create; otherwise an unknown finger yields -1. Ids
// count up from 1, and after 1,000,000 the count starts at 1 again.
int SdlPlatform::touchIdFor(SDL_TouchID device, SDL_FingerID finger, bool create) {
  auto key = std::make_pair(device, finger);
  auto it = fingers_.find(key);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  int id = nextFingerId_++;
  if (nextFingerId_ > 1'000'000) nextFingerId_ = 1;
  fingers_[key] = id;
  return id;
}

void SdlPlatform::handle(const SDL_Event& event, Engine& engine) {
  TouchProcessor& touches = engine.touches();
  switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      engine.runtime().requestExit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    // One switch to the background can raise several of these notices as well as the window events
    // below, so handleDeactivate() and handleActivate() must accept repeated calls.
    case SDL_APP_DIDENTERBACKGROUND:
      engine.handleDeactivate();
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      engine.handleActivate();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          engine.handleDeactivate();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          engine.handleActivate();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          width_ = event.window.data1;
          height_ = event.window.data2;
          engine.handleResize(width_, height_);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          engine.requestRedraw();
          break;
        case SDL_WINDOWEVENT_LEAVE:
          touches.enqueueMouseLeave();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET:
      engine.handleDeviceReset();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key repeats its down event; only the first one is passed on.
      if (event.key.repeat) break;
      SDL_Keycode sym = event.key.keysym.sym;
      int code = (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) ? Keyboard::BACK : static_cast<int>(sym);
      engine.dispatchKey(code, event.type == SDL_KEYDOWN);
      break;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      touches.enqueueMouseMove(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Only the left button acts as a touch.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      touches.enqueueMouseButton(event.button.x, event.button.y, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      // A flipped wheel reports the opposite sign, so a y of 1 becomes -1 here.
      double delta = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      touches.enqueueWheel(mx, my, delta);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // SDL gives finger positions as fractions of the window: 0.5 on a width of 720 is 360.
      double x = event.tfinger.x * width_, y = event.tfinger.y * height_;
      if (event.type == SDL_FINGERDOWN) {
        touches.enqueue(touchIdFor(event.tfinger.touchId, event.tfinger.fingerId, true), TouchPhase::BEGAN, x,
                        y);
      } else {
        int id = touchIdFor(event.tfinger.touchId, event.tfinger.fingerId, false);
        // A move or release without a recorded finger-down is dropped, as there is no touch to
        // continue.
        if (id < 0) break;
        if (event.type == SDL_FINGERUP) {
          touches.enqueue(id, TouchPhase::ENDED, x, y);
          // Forgetting the finger here makes its next touch start with a new id.
          fingers_.erase({event.tfinger.touchId, event.tfinger.fingerId});
        } else {
          touches.enqueue(id, TouchPhase::MOVED, x, y);
        }
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace engine
