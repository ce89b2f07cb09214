#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/native/NativeEventSource.h"
#include "engine/native/NativeExtension.h"
#include "engine/native/StatusPoster.h"

namespace engine {

// The game's end of a native extension: made by the extension's id, it sends calls by name
// with plain arguments and gets an immediate result back; later answers arrive as
// StatusEvent ("status") on the main thread between frames, in the order the native side
// posted them. Native sides register a factory per id; without one the context cannot be
// created and `create` answers nullptr.
class ExtensionContext : public NativeEventSource {
public:
  using Factory =
      std::function<std::shared_ptr<NativeExtension>(const std::string& contextType, StatusPoster poster)>;

  static void registerExtension(const std::string& id, Factory factory);
  static void unregisterExtension(const std::string& id);
  static bool isRegistered(const std::string& id);

  // nullptr when no native side is registered for `id` or its factory makes none.
  static std::shared_ptr<ExtensionContext> create(const std::string& id, const std::string& contextType = {});

  ~ExtensionContext() override;

  const std::string& id() const { return id_; }
  const std::string& contextType() const { return contextType_; }

  // After dispose every call answers None and nothing more is delivered.
  NativeValue call(const std::string& name, const NativeArgs& args = {});
  void dispose();
  bool disposed() const { return !native_; }

  ExtensionContext(std::string id, std::string contextType);

private:
  std::string id_;
  std::string contextType_;
  std::shared_ptr<NativeExtension> native_;
};

}  // namespace engine
