/*
 * Describes the back-fill network by its pictures in several sizes. The links are left out of the
 * description, because Advertising::unitIdFor picks one and sends it as the unit id.
 */
#include "game/googleapi/ads/adapter/BackFillAdapter.h"

#include "game/googleapi/ads/data/AdNetworkType.h"

namespace quorrin {

BackFillAdapter::BackFillAdapter(std::string link, std::string banner)
    : AbstractAdapter(AdNetworkType::BACKFILL), link(std::move(link)), banner(std::move(banner)) {}

void BackFillAdapter::describe(Properties& out) const {
  AbstractAdapter::describe(out);
  out.add("interstitial", "string", interstitial);
  out.add("interstitialCloseButton", "string", interstitialCloseButton);
  out.add("banner", "string", banner);
  out.add("full_banner", "string", full_banner);
  out.add("leaderboard", "string", leaderboard);
  out.add("medium_rectangle", "string", medium_rectangle);
}

}  // namespace quorrin
