#pragma once

#include <string>

#include "game/googleapi/ads/core/Ad.h"

namespace quorrin {

class AdInterstitial : public Ad {
public:
  AdInterstitial(const AdSettings& setting, std::string id);

  // A frequency or count above 0 replaces the ad's; neither ever goes back to 0.
  void show(unsigned frequency = 0, unsigned maxCount = 0);
};

}  // namespace quorrin
