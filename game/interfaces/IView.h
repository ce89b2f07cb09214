#pragma once

#include "engine/core/Event.h"

namespace quorrin {

// Every view, window and battle-object view.
class IView {
public:
  virtual ~IView() = default;

  // The back key. True when the view acted on it itself (closed its open window, went back); false
  // when its owner is to act (the menu opens its quit window, the battle its pause window). A view with
  // a window or sub-screen open passes the call on and returns that answer.
  virtual bool goBack() = 0;

  // The handler of the model's "MODEL_UPDATE".
  virtual void update(engine::Event& event) = 0;
};

}  // namespace quorrin
