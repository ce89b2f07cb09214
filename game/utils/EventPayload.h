#pragma once

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/core/Event.h"

namespace quorrin {

// An event arrived without the data its listener needs, or with data of another type.
class EventPayloadError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

namespace EventPayload {

// Throws EventPayloadError naming the event, the type asked for and the type it carries.
[[noreturn]] void fail(const engine::Event& event, const std::type_info& wanted);

// The event's data as T; a missing or differently typed payload is an error that names the event,
// never a null dereference.
template <class T>
const T& get(const engine::Event& event) {
  if (const T* value = event.dataAs<T>()) return *value;
  fail(event, typeid(T));
}

}  // namespace EventPayload
}  // namespace quorrin
