#pragma once

#include <string>

#include "game/googleapi/ads/adapter/AbstractAdapter.h"

namespace quorrin {

// The house network: pictures and links of our own, shown even offline. Its unit id stays
// empty; the ad manager passes one of its links in its place.
class BackFillAdapter : public AbstractAdapter {
public:
  explicit BackFillAdapter(std::string link = {}, std::string banner = {});

  std::string link;
  std::string iosLink;
  std::string androidLink;
  std::string kindleLink;
  std::string interstitial;
  std::string interstitialCloseButton = "close_button.png";
  std::string banner;
  std::string full_banner;
  std::string leaderboard;
  std::string medium_rectangle;

protected:
  void describe(Properties& out) const override;
};

}  // namespace quorrin
