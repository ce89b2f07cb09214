/*
 * Keeps a process-wide table of factories by extension id and ties each context to the native side
 * its factory makes. Calls go straight to that side until dispose releases it.
 */
#include "engine/native/ExtensionContext.h"

#include <map>
#include <mutex>

namespace engine {

namespace {
std::mutex g_registryMutex;
// Built on first use, so code that registers during static initialisation finds the map ready.
std::map<std::string, ExtensionContext::Factory>& registry() {
  static std::map<std::string, ExtensionContext::Factory> factories;
  return factories;
}
}  // namespace

void ExtensionContext::registerExtension(const std::string& id, Factory factory) {
  std::lock_guard lock(g_registryMutex);
  // A second registration of the same id replaces the first.
  registry()[id] = std::move(factory);
}

void ExtensionContext::unregisterExtension(const std::string& id) {
  std::lock_guard lock(g_registryMutex);
  registry().erase(id);
}

bool ExtensionContext::isRegistered(const std::string& id) {
  std::lock_guard lock(g_registryMutex);
  return registry().count(id) > 0;
}

std::shared_ptr<ExtensionContext> ExtensionContext::create(const std::string& id,
                                                           const std::string& contextType) {
  Factory factory;
  {
    std::lock_guard lock(g_registryMutex);
    auto it = registry().find(id);
    if (it == registry().end()) return nullptr;
    // Copied so that the factory runs without the lock; one that used the registry itself would
    // otherwise deadlock.
    factory = it->second;
  }
  auto context = std::make_shared<ExtensionContext>(id, contextType);
  context->native_ = factory(contextType, StatusPoster(context->queue()));
  if (!context->native_) return nullptr;
  return context;
}

ExtensionContext::ExtensionContext(std::string id, std::string contextType)
    : id_(std::move(id)), contextType_(std::move(contextType)) {}

ExtensionContext::~ExtensionContext() { dispose(); }

NativeValue ExtensionContext::call(const std::string& name, const NativeArgs& args) {
  // Keep the native side alive for the call even if it disposes this context from inside.
  auto native = native_;
  if (!native) return {};
  return native->call(name, args);
}

void ExtensionContext::dispose() {
  // The queue closes first, so whatever the native side posts while it is being disposed is
  // dropped. native_ is emptied before its dispose runs, so a nested or repeated dispose finds
  // nothing left to do.
  closeEvents();
  auto native = std::move(native_);
  native_.reset();
  if (native) native->dispose();
}

}  // namespace engine
