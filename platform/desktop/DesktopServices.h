#pragma once

#include <memory>
#include <string>

#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopNativeSide.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/desktop/DesktopRewardedVideo.h"

namespace engine {
class Engine;
}

namespace desktop {

// Puts the desktop's stand-ins in place of the phone's native sides: the maker's
// extension, the rewarded-video network, the reachability monitor and the sharing
// service. They are registered with the engine while this object lives.
class DesktopServices {
public:
  explicit DesktopServices(DesktopOptions options = DesktopOptions::fromSettings());
  virtual ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  // Draws the overlays on top of this engine's stage.
  void attachOverlay(engine::Engine& engine);

  DesktopHost& host() { return *host_; }
  DesktopOverlay& overlay() { return host_->overlay(); }
  // The native side of the context made last, while that context lives.
  std::shared_ptr<DesktopNativeSide> nativeSide() const { return nativeSide_.lock(); }
  // The video network made by the engine on first use, while it lives.
  std::shared_ptr<DesktopRewardedVideo> videoNetwork() const { return video_.lock(); }

protected:
  // Without the maker's extension the game's context cannot be created.
  DesktopServices(DesktopOptions options, bool withExtension);

private:
  void install(bool withExtension);

  std::shared_ptr<DesktopHost> host_;
  std::weak_ptr<DesktopNativeSide> nativeSide_;
  std::weak_ptr<DesktopRewardedVideo> video_;
};

}  // namespace desktop
