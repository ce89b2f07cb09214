#pragma once

#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"

namespace quorrin {

// Stands in for a menu sub-screen that is not built yet: it draws nothing, gives the shell its buttons
// back at once, and answers the back key as that screen will (the shop and the more screen go back,
// the others leave the key to the shell).
class EmptySubView : public Sprite, public IView {
public:
  explicit EmptySubView(int view);
  ~EmptySubView() override;

  bool goBack() override;
  void update(engine::Event&) override {}

private:
  int view_;
};

}  // namespace quorrin
