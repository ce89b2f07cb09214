/*
 * Extends the base description with the location switch and the test device list; both are read
 * when the descriptor is built, so changes show in the next load or show.
 */
#include "game/googleapi/ads/adapter/AdMobAdapter.h"

#include "game/googleapi/ads/data/AdNetworkType.h"

namespace quorrin {

AdMobAdapter::AdMobAdapter(std::string adUnitId)
    : AbstractAdapter(AdNetworkType::ADMOB, std::move(adUnitId)) {}

void AdMobAdapter::describe(Properties& out) const {
  AbstractAdapter::describe(out);
  out.add("enableLocation", "boolean", enableLocation);
  out.add("testDevices", "array_string", engine::NativeValue::textList(testDevices));
}

}  // namespace quorrin
