/*
 * Describes the AdMob network to the native side, with location off and no test devices until the
 * owner sets them.
 */
#pragma once

#include <string>
#include <vector>

#include "game/googleapi/ads/adapter/AbstractAdapter.h"

namespace quorrin {

class AdMobAdapter : public AbstractAdapter {
public:
  explicit AdMobAdapter(std::string adUnitId = {});

  bool enableLocation = false;
  std::vector<std::string> testDevices;

protected:
  void describe(Properties& out) const override;
};

}  // namespace quorrin
