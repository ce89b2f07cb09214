/*
 * Keeps one replaceable factory in a function static and calls it anew for each create, so nothing
 * is cached between shares.
 */
#include "engine/native/ShareService.h"

namespace engine {

namespace {
ShareService::Factory& provider() {
  static ShareService::Factory factory;
  return factory;
}
}  // namespace

void ShareService::registerProvider(Factory factory) { provider() = std::move(factory); }

void ShareService::unregisterProvider() { provider() = nullptr; }

std::shared_ptr<ShareService> ShareService::create() { return provider() ? provider()() : nullptr; }

}  // namespace engine
