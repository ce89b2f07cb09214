#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Timer.h"
#include "engine/geom/Geom.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"

namespace quorrin {

class Image;
class UnitController;
class UnitModel;

// The bar over a unit: health in green, the damage just taken in red shrinking away; it asks the unit
// to hide it a second after the last change.
class HealthBarView : public Sprite, public IView {
public:
  HealthBarView(std::shared_ptr<UnitController> controller, std::shared_ptr<UnitModel> model);
  ~HealthBarView() override;

  // The next time the bar reaches the stage it draws the damage not yet shown and starts its wait.
  void arm();
  engine::Point backgroundSize() const;
  bool goBack() override { return false; }
  void update(engine::Event&) override {}

private:
  void onAddedToStage();
  void build();
  void onEnterFrame();
  void tweenBar(double damage);
  void onShowTimer();
  void stop();

  std::shared_ptr<UnitModel> model_;
  std::shared_ptr<Image> background_, green_, red_;
  double fullWidth_ = 0;
  std::unique_ptr<engine::Timer> showTimer_;
  engine::ListenerId frameListener_ = 0;
  bool built_ = false;
  bool armed_ = true;
};

}  // namespace quorrin
