#pragma once

#include <memory>

#include "game/googleapi/ads/adapter/AbstractAdapter.h"

namespace quorrin {

// One entry of an ad's network list.
struct AdSetting {
  int priority = -1;
  int weight = 1;
  int currentWeight = 0;
  std::shared_ptr<AbstractAdapter> adapter;
};

}  // namespace quorrin
