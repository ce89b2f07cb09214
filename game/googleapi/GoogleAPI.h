#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/native/ExtensionContext.h"
#include "game/googleapi/Analytics.h"
#include "game/googleapi/gameservices/GameServices.h"

namespace quorrin {

// The wrapper over the maker's native extension: opens its one context and builds game
// services, analytics and the ad manager on it. One object per run, made by the services
// facade; its statics live exactly as long as it does.
class GoogleAPI {
public:
  static constexpr const char* EXTENSION_ID = "rar.edurezeverezad.ovuzodire";

  // None when the extension cannot be created; every operation then does nothing.
  static std::shared_ptr<engine::ExtensionContext> context;
  static std::unique_ptr<GameServices> gameServices;
  static std::unique_ptr<Analytics> analytics;

  GoogleAPI();
  ~GoogleAPI();
  GoogleAPI(const GoogleAPI&) = delete;
  GoogleAPI& operator=(const GoogleAPI&) = delete;

  void initGameServices(std::function<void()> signInSuccessListener = {},
                        std::function<void()> signInFailListener = {});
  void initAnalytics(const std::string& trackerID);
  // `monitorHost`: the web host whose answers tell the ad manager that the internet is there.
  void initAdvertising(const std::string& monitorHost = {});

  std::string getDeviceId();
  bool isNetworkConnected();
  void openFacebookPage(const std::string& pageId, const std::string& pageUsername);

private:
  static engine::NativeValue call(const std::string& name, const engine::NativeArgs& args);
};

}  // namespace quorrin
