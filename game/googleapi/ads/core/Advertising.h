#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/Timer.h"
#include "engine/native/ExtensionContext.h"
#include "engine/native/ReachabilityMonitor.h"
#include "engine/native/RuntimeWatch.h"
#include "game/googleapi/ads/core/AdBanner.h"
#include "game/googleapi/ads/core/AdInterstitial.h"

namespace quorrin {

// The game's one ad manager. It keeps the ads by id, sends their native calls with the
// chosen network's descriptor, turns the ad statuses into state changes of the ads, drives
// banner refresh and load time-outs from a 500 ms timer, and watches the network. Every
// static operation does nothing (or answers none) without an extension context.
class Advertising : public engine::EventDispatcher {
public:
  static constexpr const char* TAG = "[Advertising]";
  static constexpr double TICK_MS = 500;
  static constexpr double MONITOR_POLL_MS = 4000;
  static constexpr double DISMISS_RELOAD_MS = 500;

  static inline bool isAndroid = false;
  static inline bool isIOS = false;
  static inline bool isKindleStore = false;
  static inline int defaultBannerRefresh = 30;
  static inline int logLevel = 0;
  // Where the debug traces go; standard error unless replaced.
  static inline std::function<void(const std::string&)> traceWriter;

  // Load time-out: read in milliseconds, set in seconds.
  static double timeout() { return timeoutMs_; }
  static void setTimeout(double seconds) { timeoutMs_ = seconds * 1000; }
  static bool testMode() { return testMode_; }
  static void setTestMode(bool on);

  // Makes the single manager (replacing an earlier one) and answers it.
  static Advertising* create(std::shared_ptr<engine::ExtensionContext> context,
                             const std::string& monitorHost = {});
  static Advertising* getInstance();
  static bool isSupported();

  // An invalid size throws, even for an id that exists.
  static std::shared_ptr<AdBanner> getBanner(const std::string& id, const std::string& size = AdSize::BANNER,
                                             const AdSettings* setting = nullptr);
  static std::shared_ptr<AdInterstitial> getInterstitial(const std::string& id = {},
                                                         const AdSettings* setting = nullptr);
  static void showBanner(const std::string& id, const std::string& position, int refresh = -1,
                         int offsetX = 0, int offsetY = 0);
  static void removeBanner(const std::string& id);
  static void removeAllBanner();
  static void showInterstitial(const std::string& id, unsigned frequency = 1, unsigned maxCount = 0);
  static void removeInterstitial();
  static void destroyBanner(const std::string& id);
  static void destroyInterstitial(const std::string& id);
  static void destroyAllBanner();
  static void destroyAllInterstitial();

  // Stops everything, destroys every ad, disposes the context and drops the single manager.
  void dispose();

  Advertising(std::shared_ptr<engine::ExtensionContext> context, const std::string& monitorHost);
  ~Advertising() override;

  // For the ad layer.
  static bool internetAvailabile();
  void extLoad(Ad& ad);
  void extShow(Ad& ad, const std::string& position, int x = 0, int y = 0);
  void extRemove(Ad& ad);
  void extDestroy(Ad& ad);
  static void log(int level, std::initializer_list<std::string> parts);

private:
  // The banner of that id, or null after tracing that there is none.
  static std::shared_ptr<AdBanner> bannerOrTrace(const std::string& id);
  void onStatus(const engine::Event& event);
  void onTick();
  void onNetworkStatus();
  void onActivate();
  void onDeactivate();
  std::string unitIdFor(const AbstractAdapter& adapter) const;
  engine::NativeValue call(const std::string& name, const engine::NativeArgs& args);
  template <class T, class... A>
  static std::shared_ptr<T> make(A&&... args);

  static inline double timeoutMs_ = 30000;
  static inline bool testMode_ = false;

  std::shared_ptr<engine::ExtensionContext> context_;
  std::map<std::string, std::shared_ptr<AdBanner>> banners_;
  std::map<std::string, std::shared_ptr<AdInterstitial>> interstitials_;
  std::vector<std::shared_ptr<AdBanner>> tickBanners_;
  std::string currentInterstitialId_;
  std::unique_ptr<engine::Timer> refreshTimer_;
  double lastTick_ = 0;
  std::shared_ptr<engine::ReachabilityMonitor> monitor_;
  engine::RuntimeWatch runtime_;
};

}  // namespace quorrin
