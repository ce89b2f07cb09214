/*
 * Shows a full-screen ad at the floating position through the shared gate. Limits given once stay
 * for later calls, since 0 means keep.
 */
#include "game/googleapi/ads/core/AdInterstitial.h"

#include "game/googleapi/ads/data/AdPosition.h"

namespace quorrin {

AdInterstitial::AdInterstitial(const AdSettings& setting, std::string id)
    : Ad(setting, std::move(id), AdSize::INTERSTITIAL) {}

void AdInterstitial::show(unsigned frequency, unsigned maxCount) {
  if (frequency > 0) setFrequency(static_cast<int>(frequency));
  if (maxCount > 0) setMaxCount(static_cast<int>(maxCount));
  showGate(AdPosition::FLOAT, 0, 0);
}

}  // namespace quorrin
