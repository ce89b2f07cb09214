/*
 * An ad network that needs no settings beyond its name.
 */
#pragma once

#include "game/googleapi/ads/adapter/AbstractAdapter.h"

namespace quorrin {

class IAdAdapter : public AbstractAdapter {
public:
  IAdAdapter();
};

}  // namespace quorrin
