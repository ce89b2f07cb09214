#pragma once

#include <any>
#include <string>
#include <string_view>

namespace engine {

class EventDispatcher;

// Common event types of the runtime and the display tree.
namespace EventType {
inline constexpr const char* ADDED = "added";
inline constexpr const char* ADDED_TO_STAGE = "addedToStage";
inline constexpr const char* REMOVED = "removed";
inline constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
inline constexpr const char* ENTER_FRAME = "enterFrame";
inline constexpr const char* TRIGGERED = "triggered";
inline constexpr const char* BUTTON_DOWN = "buttonDown";
inline constexpr const char* BUTTON_UP = "buttonUp";
inline constexpr const char* COMPLETE = "complete";
inline constexpr const char* CHANGE = "change";
inline constexpr const char* TOUCH = "touch";
inline constexpr const char* KEY_DOWN = "keyDown";
inline constexpr const char* KEY_UP = "keyUp";
inline constexpr const char* ACTIVATE = "activate";
inline constexpr const char* DEACTIVATE = "deactivate";
inline constexpr const char* RESIZE = "resize";
inline constexpr const char* CONTEXT3D_CREATE = "context3DCreate";
inline constexpr const char* TEXTURES_RESTORED = "texturesRestored";
inline constexpr const char* TIMER = "timer";
inline constexpr const char* TIMER_COMPLETE = "timerComplete";
inline constexpr const char* IO_ERROR = "ioError";
inline constexpr const char* PROGRESS = "progress";
// The same types as strings that live for the whole run (null for any other type):
// an event can name one without copying it.
const std::string* lasting(std::string_view type);
}  // namespace EventType

// A synchronous event: dispatched inside the dispatching call, optionally bubbling
// up the display tree. `data` carries whatever the sender attaches.
class Event {
public:
  explicit Event(std::string type, bool bubbles = false, std::any data = {})
      : ownType_(std::move(type)), type_(&ownType_), bubbles_(bubbles), data_(std::move(data)) {}
  // Names a type that outlives the event (one of EventType::lasting) without a copy.
  struct LastingType {};
  Event(const std::string& type, LastingType, bool bubbles = false, std::any data = {})
      : type_(&type), bubbles_(bubbles), data_(std::move(data)) {}
  virtual ~Event() = default;
  Event(const Event& other) : ownType_(other.ownType_) { copyFrom(other); }
  Event& operator=(const Event& other) {
    if (this != &other) {
      ownType_ = other.ownType_;
      copyFrom(other);
    }
    return *this;
  }

  const std::string& type() const { return *type_; }
  bool bubbles() const { return bubbles_; }
  const std::any& data() const { return data_; }
  void setData(std::any data) { data_ = std::move(data); }

  // Convenience for the common case of a typed payload; nullptr when absent or another type.
  template <class T>
  const T* dataAs() const {
    return std::any_cast<T>(&data_);
  }

  EventDispatcher* target() const { return target_; }
  EventDispatcher* currentTarget() const { return currentTarget_; }

  void stopPropagation() { stopsPropagation_ = true; }
  void stopImmediatePropagation() {
    stopsPropagation_ = true;
    stopsImmediatePropagation_ = true;
  }
  bool stopsPropagation() const { return stopsPropagation_; }
  bool stopsImmediatePropagation() const { return stopsImmediatePropagation_; }

  void preventDefault() { defaultPrevented_ = true; }
  bool isDefaultPrevented() const { return defaultPrevented_; }

protected:
  // Asked before each dispatcher of a chain hears the event; an event sent to several
  // targets (touches) answers false for a dispatcher it has already reached.
  virtual bool enterDispatcher(const EventDispatcher*) { return true; }

private:
  friend class EventDispatcher;
  void copyFrom(const Event& other) {
    type_ = other.type_ == &other.ownType_ ? &ownType_ : other.type_;
    bubbles_ = other.bubbles_;
    data_ = other.data_;
    target_ = other.target_;
    currentTarget_ = other.currentTarget_;
    stopsPropagation_ = other.stopsPropagation_;
    stopsImmediatePropagation_ = other.stopsImmediatePropagation_;
    defaultPrevented_ = other.defaultPrevented_;
  }

  std::string ownType_;
  const std::string* type_;
  bool bubbles_;
  std::any data_;
  EventDispatcher* target_ = nullptr;
  EventDispatcher* currentTarget_ = nullptr;
  bool stopsPropagation_ = false;
  bool stopsImmediatePropagation_ = false;
  bool defaultPrevented_ = false;
};

}  // namespace engine
