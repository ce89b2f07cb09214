#pragma once

#include <memory>
#include <string>

#include "engine/core/EventDispatcher.h"
#include "engine/core/Timer.h"
#include "game/googleapi/ads/data/AdSettings.h"
#include "game/googleapi/ads/data/AdSize.h"

namespace quorrin {

// One ad: its own copy of its network list, its state (loading, ready, on screen, waiting
// for the network) and the gate that lets show requests through. Made only by the ad
// manager (Advertising::getBanner / getInterstitial), which routes the native statuses to
// it and drives its timing.
class Ad : public engine::EventDispatcher {
public:
  static constexpr int MAX_RETRY = 20;
  // After a failed load while online the next load waits, longer after each failure in a
  // row, until a load succeeds.
  static constexpr double FIRST_RETRY_PAUSE_MS = 2000;
  static constexpr double MAX_RETRY_PAUSE_MS = 60000;

  // Throws unless the ad manager is making the ad.
  Ad(const AdSettings& setting, std::string id, std::string size = AdSize::BANNER);
  ~Ad() override;

  const AdSettings& setting() const { return settings_; }
  const std::string& id() const { return id_; }
  const std::string& size() const { return size_; }
  bool visible() const { return visible_; }
  bool isLoading() const { return loading_; }
  bool isReady() const { return ready_; }
  std::shared_ptr<AbstractAdapter> currentAdapter() const;

  // Takes the ad off the screen; an ad hidden while it waits for the network stays hidden.
  void remove();
  void destroy();
  // Turns to the next network and loads (or, for a banner on screen, shows) again.
  void next();

  // The state the ad layer keeps, for reading.
  int refresh() const { return refresh_; }
  int frequency() const { return frequency_; }
  int maxCount() const { return maxCount_; }
  int callCount() const { return callCount_; }
  double loadingcount() const { return loadingcount_; }
  double timecount() const { return timecount_; }
  int retry() const { return retry_; }
  bool showAfterLoad() const { return showAfterLoad_; }
  // The pause of the pending reload after a failed load, 0 when none is pending.
  double pendingRetryPause() const;

protected:
  // The show gate: the network state, the frequency and the count limit.
  void showGate(const std::string& position, int x, int y);
  void load();
  // What a turn to the next network does once the network list has moved on.
  virtual void afterTurn();
  void setRefresh(int ms) { refresh_ = ms; }
  void setFrequency(int f) { frequency_ = f; }
  void setMaxCount(int n) { maxCount_ = n; }

private:
  friend class Advertising;
  static bool allowInstance;

  void timeAdvanced(double t);
  void onLoaded();
  void onFailedToLoad();
  void hide();
  void stopRetry();

  AdSettings settings_;
  std::string id_;
  std::string size_;
  bool visible_ = false;
  int refresh_ = 0;
  int frequency_ = 0;
  int maxCount_ = 0;
  int callCount_ = 0;
  double loadingcount_ = 0;
  double timecount_ = 0;
  bool ready_ = false;
  bool loading_ = false;
  int retry_ = 0;
  bool showAfterLoad_ = false;
  double retryPause_ = 0;
  std::unique_ptr<engine::Timer> retryTimer_;
};

}  // namespace quorrin
