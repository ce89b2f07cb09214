#include "engine/native/ReachabilityMonitor.h"

namespace engine {

namespace {
class UnreachableMonitor final : public ReachabilityMonitor {
public:
  void start() override {}
  void stop() override {}
  bool available() const override { return false; }
};

ReachabilityMonitor::Factory& provider() {
  static ReachabilityMonitor::Factory factory;
  return factory;
}
}  // namespace

void ReachabilityMonitor::registerProvider(Factory factory) { provider() = std::move(factory); }

void ReachabilityMonitor::unregisterProvider() { provider() = nullptr; }

std::shared_ptr<ReachabilityMonitor> ReachabilityMonitor::create(const std::string& host, double pollMs) {
  std::shared_ptr<ReachabilityMonitor> monitor;
  if (provider()) monitor = provider()(host, pollMs);
  // Covers a registered factory that returns null as well as a missing one, so create never
  // returns null.
  if (!monitor) monitor = std::make_shared<UnreachableMonitor>();
  return monitor;
}

}  // namespace engine
