#pragma once

#include <string>

#include "engine/core/EventDispatcher.h"
#include "game/mvc/view/PopupView.h"

namespace quorrin {

// A notice window hosted by Game on its pop-up layer: a touch that ends anywhere on the screen, or the
// back key, closes it with a click.
class ComingSoonView : public PopupView {
public:
  ComingSoonView(std::string title, std::string message);
  ~ComingSoonView() override;

protected:
  void draw() override;
  void closingStarted() override;
  void closed() override;

private:
  void stopListening();

  std::string title_, message_;
  engine::ListenerId keyListener_ = 0;
};

}  // namespace quorrin
