#pragma once

#include "engine/core/EventDispatcher.h"
#include "game/interfaces/IModel.h"

namespace quorrin {

// Base of every model: an event dispatcher whose view listens for UPDATE (see ModelUpdateProtocol).
class Model : public engine::EventDispatcher, public IModel {
public:
  static constexpr const char* UPDATE = "MODEL_UPDATE";

  // Dispatches UPDATE without data; the view's update() runs before this returns.
  void updateView();
};

}  // namespace quorrin
