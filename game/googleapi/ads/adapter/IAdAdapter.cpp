/*
 * Sets the network name only; the base class supplies the whole description.
 */
#include "game/googleapi/ads/adapter/IAdAdapter.h"

#include "game/googleapi/ads/data/AdNetworkType.h"

namespace quorrin {

IAdAdapter::IAdAdapter() : AbstractAdapter(AdNetworkType::IAD) {}

}  // namespace quorrin
