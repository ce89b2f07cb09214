#pragma once

#include <string>

#include "game/googleapi/ads/core/Ad.h"
#include "game/googleapi/ads/data/AdPosition.h"

namespace quorrin {

class AdBanner : public Ad {
public:
  AdBanner(const AdSettings& setting, std::string id, std::string size = AdSize::BANNER);

  // refresh: seconds between refreshes; -1 takes the default (30 s), 0 keeps the period it had.
  void show(const std::string& position = AdPosition::BOTTOM, int refresh = -1, int offsetX = 0,
            int offsetY = 0);

  const std::string& position() const { return position_; }
  int offsetX() const { return offsetX_; }
  int offsetY() const { return offsetY_; }

protected:
  void afterTurn() override;

private:
  friend class Advertising;
  // The wait is over (its load came, or the network came back): shown where it was asked
  // for, with its own refresh period.
  void showAgain();

  std::string position_ = AdPosition::BOTTOM;
  int offsetX_ = 0;
  int offsetY_ = 0;
};

}  // namespace quorrin
