#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/native/NativeEventSource.h"

namespace engine {

// Watches whether the internet can be reached, by polling a web host. Dispatches "status"
// (a plain event) when the availability changes. Made from the registered provider;
// without one it is a monitor that never reaches anything.
class ReachabilityMonitor : public NativeEventSource {
public:
  static constexpr const char* STATUS = "status";

  using Factory = std::function<std::shared_ptr<ReachabilityMonitor>(const std::string& host, double pollMs)>;
  static void registerProvider(Factory factory);
  static void unregisterProvider();
  static std::shared_ptr<ReachabilityMonitor> create(const std::string& host, double pollMs);

  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool available() const = 0;
};

}  // namespace engine
