#pragma once

#include <memory>
#include <string>

#include "engine/native/NativeExtension.h"
#include "platform/desktop/DesktopAds.h"
#include "platform/desktop/DesktopAnalytics.h"
#include "platform/desktop/DesktopGameServices.h"

namespace desktop {

class DesktopHost;

// The maker's extension as the desktop answers it: every call of the game's call table
// with the result kinds it expects, and the statuses it waits for.
class DesktopNativeSide : public engine::NativeExtension {
public:
  static constexpr const char* EXTENSION_ID = "rar.edurezeverezad.ovuzodire";
  static constexpr const char* SOCIAL_PANEL = "social";

  explicit DesktopNativeSide(std::shared_ptr<DesktopHost> host);

  engine::NativeValue call(const std::string& name, const engine::NativeArgs& args) override;
  void dispose() override;

  DesktopAds& ads() { return *ads_; }
  DesktopGameServices& gameServices() { return gameServices_; }
  DesktopAnalytics& analytics() { return analytics_; }

  // The page that "openFacebookPage" opens.
  static std::string socialPageUrl(const std::string& pageId, const std::string& pageUsername);

private:
  void openSocialPage(const std::string& pageId, const std::string& pageUsername);

  std::shared_ptr<DesktopHost> host_;
  std::shared_ptr<DesktopAds> ads_;
  DesktopGameServices gameServices_;
  DesktopAnalytics analytics_;
};

}  // namespace desktop
