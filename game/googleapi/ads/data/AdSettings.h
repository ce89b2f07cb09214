#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/googleapi/ads/data/AdSetting.h"

namespace quorrin {

// An ad's networks, sorted by priority (lowest first), with a weighted rotation among them
// that skips, while the internet is down, every network that needs it.
class AdSettings {
public:
  AdSettings() = default;

  // An "iad" adapter is skipped on Android.
  void add(std::shared_ptr<AbstractAdapter> adapter, int priority = -1, int weight = 1);
  // Fresh entries over the same (shared) adapters, weights used up none, index 0.
  AdSettings clone() const;

  const std::vector<AdSetting>& entries() const { return entries_; }
  std::size_t currentIndex() const { return index_; }
  std::string toString() const;

private:
  friend class Ad;
  friend class Advertising;
  friend struct AdSettingsProbe;

  void nextAdapter();
  // The rotation with the network state given (nextAdapter asks the ad manager).
  void nextAdapter(bool internetAvailable);
  // Throws "Please add any adapter" when there are no entries.
  const std::shared_ptr<AbstractAdapter>& getCurrentAdapter() const;

  std::vector<AdSetting> entries_;
  std::size_t index_ = 0;
};

}  // namespace quorrin
