/*
 * Posts statuses through a weak queue reference, locked per call so that the queue cannot vanish
 * halfway through it.
 */
#include "engine/native/StatusPoster.h"

#include "engine/native/StatusEvent.h"

namespace engine {

bool StatusPoster::post(const std::string& code, const std::string& level) const {
  auto queue = queue_.lock();
  return queue && queue->post(std::make_unique<StatusEvent>(code, level));
}

bool StatusPoster::connected() const {
  auto queue = queue_.lock();
  return queue && !queue->closed();
}

}  // namespace engine
