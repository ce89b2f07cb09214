#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/geom/Geom.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"

namespace quorrin {

class Image;
class UnitController;
class UnitModel;

// The drag overlay of the aiming unit: the range, the fixed orb on the aiming bone and the handle that
// follows the drag, green while the shot is valid.
class AimView : public Sprite, public IView {
public:
  AimView(std::shared_ptr<UnitController> controller, std::shared_ptr<UnitModel> model);
  ~AimView() override;

  engine::Point getUnitOrbPosition() const;
  // The range image's size: the overlay's own size, whatever the orbs add.
  engine::Point rangeSize() const;
  // The next time the overlay reaches the stage its handle starts over on the orb and follows the drag.
  void arm();
  void disposeView();
  bool goBack() override { return false; }
  void update(engine::Event&) override {}

private:
  void onAddedToStage();
  void onEnterFrame();

  std::shared_ptr<UnitModel> model_;
  std::shared_ptr<Image> aimRange_, unitOrb_, playerOrb_;
  engine::ListenerId frameListener_ = 0;
  bool armed_ = false;
};

}  // namespace quorrin
