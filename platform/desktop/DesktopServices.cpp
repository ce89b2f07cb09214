/*
 * Registers factories with the engine that build the desktop services around one shared host, and
 * unregisters them on destruction. The host is told of the poster, video network and monitors as
 * they are made, so it can reach them later. This object keeps only weak references to the native
 * side and the video network, whose lifetime is left to their users.
 */
#include "platform/desktop/DesktopServices.h"

#include "engine/native/ExtensionContext.h"
#include "engine/native/ReachabilityMonitor.h"
#include "engine/native/RewardedVideoNetwork.h"
#include "engine/native/ShareService.h"
#include "platform/desktop/DesktopReachability.h"
#include "platform/desktop/DesktopShare.h"

namespace desktop {

DesktopServices::DesktopServices(DesktopOptions options) : DesktopServices(std::move(options), true) {}

DesktopServices::DesktopServices(DesktopOptions options, bool withExtension)
    : host_(std::make_shared<DesktopHost>(std::move(options))) {
  install(withExtension);
}

DesktopServices::~DesktopServices() {
  // Two of the factories capture this object, so they must be gone before its members are.
  engine::ExtensionContext::unregisterExtension(DesktopNativeSide::EXTENSION_ID);
  engine::RewardedVideoNetwork::unregisterProvider();
  engine::ReachabilityMonitor::unregisterProvider();
  engine::ShareService::unregisterProvider();
  host_->overlay().detach();
}

void DesktopServices::install(bool withExtension) {
  // The factories copy this pointer, and the services they build share the host's ownership.
  std::shared_ptr<DesktopHost> host = host_;
  // Without the extension, an earlier registration under the same id is removed too.
  if (withExtension)
    engine::ExtensionContext::registerExtension(
        DesktopNativeSide::EXTENSION_ID, [this, host](const std::string&, engine::StatusPoster poster) {
          // The host gets its poster before the native side is built on it.
          host->setPoster(std::move(poster));
          auto side = std::make_shared<DesktopNativeSide>(host);
          nativeSide_ = side;
          return side;
        });
  else
    engine::ExtensionContext::unregisterExtension(DesktopNativeSide::EXTENSION_ID);
  engine::RewardedVideoNetwork::registerProvider([this, host] {
    auto video = std::make_shared<DesktopRewardedVideo>(host);
    host->setVideoNetwork(video);
    video_ = video;
    return video;
  });
  engine::ReachabilityMonitor::registerProvider([host](const std::string& webHost, double pollMs) {
    auto monitor = std::make_shared<DesktopReachability>(host, webHost, pollMs);
    host->addMonitor(monitor);
    return monitor;
  });
  engine::ShareService::registerProvider([host] { return std::make_shared<DesktopShare>(host); });
}

void DesktopServices::attachOverlay(engine::Engine& engine) { host_->overlay().attach(engine); }

}  // namespace desktop
