/*
 * Remembers where and how a banner was last asked for, so that a network turn or the end of a wait
 * can repeat the request.
 */
#include "game/googleapi/ads/core/AdBanner.h"

#include "game/googleapi/ads/core/Advertising.h"

namespace quorrin {

AdBanner::AdBanner(const AdSettings& setting, std::string id, std::string size)
    : Ad(setting, std::move(id), std::move(size)) {}

void AdBanner::show(const std::string& position, int refresh, int offsetX, int offsetY) {
  position_ = position.empty() ? std::string(AdPosition::BOTTOM) : position;
  offsetX_ = offsetX;
  offsetY_ = offsetY;
  if (refresh == -1) refresh = Advertising::defaultBannerRefresh;
  // The ad counts in milliseconds, so 30 seconds becomes 30000.
  if (refresh > 0) setRefresh(refresh * 1000);
  showGate(position_, offsetX_, offsetY_);
}

void AdBanner::showAgain() { showGate(position_, offsetX_, offsetY_); }

void AdBanner::afterTurn() {
  // A visible banner goes through the gate again, so offline it is hidden and waits.
  if (visible())
    showGate(position_, offsetX_, offsetY_);
  else
    load();
}

}  // namespace quorrin
