#pragma once

#include "game/generic/PoolFlags.h"

namespace quorrin {

// What a unit model reaches of the view that shows it (UnitView is one): the pool flags that `init`
// clears and a kill reads, and the selection that a kill in the enemy's turn ends.
class UnitModelView : public PoolFlags {
public:
  bool selectedUnit = false;
  virtual void deselectUnit(bool temporarily = false) = 0;

protected:
  ~UnitModelView() = default;
};

}  // namespace quorrin
