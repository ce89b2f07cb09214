/*
 * Keeps one network object and the factory that makes it in function statics, and turns the
 * network's outcomes into posted events. The first instance() call settles which object is used,
 * falling back to one whose calls do nothing.
 */
#include "engine/native/RewardedVideoNetwork.h"

namespace engine {

namespace {
class SilentNetwork final : public RewardedVideoNetwork {
public:
  void initRewardedVideo(const std::string&, const std::string&) override {}
  void showRewardedVideo(const std::string&) override {}
};

RewardedVideoNetwork::Factory& provider() {
  static RewardedVideoNetwork::Factory factory;
  return factory;
}

std::shared_ptr<RewardedVideoNetwork>& single() {
  static std::shared_ptr<RewardedVideoNetwork> network;
  return network;
}
}  // namespace

void RewardedVideoNetwork::registerProvider(Factory factory) { provider() = std::move(factory); }

void RewardedVideoNetwork::unregisterProvider() { provider() = nullptr; }

RewardedVideoNetwork& RewardedVideoNetwork::instance() {
  auto& network = single();
  // The object is kept once made, the silent one too: a provider registered later takes effect
  // only after resetInstance.
  if (!network && provider()) network = provider()();
  if (!network) network = std::make_shared<SilentNetwork>();
  return *network;
}

bool RewardedVideoNetwork::hasInstance() { return single() != nullptr; }

// instance() hands out a plain reference that does not own the object, so do not keep one across
// this call.
void RewardedVideoNetwork::resetInstance() { single().reset(); }

void RewardedVideoNetwork::postInitSuccess() { postEvent(std::make_unique<Event>(INIT_SUCCESS)); }

void RewardedVideoNetwork::postAvailabilityChanged(bool available) {
  postEvent(std::make_unique<Event>(AVAILABILITY_CHANGED, false, std::string(available ? "true" : "false")));
}

void RewardedVideoNetwork::postRewarded() { postEvent(std::make_unique<Event>(REWARDED)); }

}  // namespace engine
