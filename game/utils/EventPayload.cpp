/*
 * Builds and throws the error for an event whose data is missing or of another type, with both
 * type names in readable form.
 */
#include "game/utils/EventPayload.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace quorrin {

namespace {
std::string readableName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence free as the deleter; if it fails, the
  // raw type name is used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
}  // namespace

void EventPayload::fail(const engine::Event& event, const std::type_info& wanted) {
  const std::string carried = event.data().has_value() ? readableName(event.data().type()) : "nothing";
  throw EventPayloadError("event \"" + event.type() + "\" carries " + carried + " where " +
                          readableName(wanted) + " was expected");
}

}  // namespace quorrin
