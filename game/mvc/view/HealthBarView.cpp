/*
 * Shows a unit's health as a green bar with a red strip for fresh damage, and asks the model to
 * hide it once a timer runs out. After arm(), the next arrival on the stage compares
 * previousHealth with health, draws the loss and starts watching frames for more. The wait starts
 * only when the red strip has finished shrinking.
 */
#include "game/mvc/view/HealthBarView.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "game/Quorrin.h"
#include "game/display/AnimationClock.h"
#include "game/display/Image.h"
#include "game/main/Assets.h"
#include "game/mvc/model/UnitModel.h"

namespace quorrin {

HealthBarView::HealthBarView(std::shared_ptr<UnitController>, std::shared_ptr<UnitModel> model)
    : model_(std::move(model)) {
  background_ = std::make_shared<Image>(Assets::getTexture("HealthBar"));
  addChild(background_);
  setTouchable(false);
  showTimer_ = std::make_unique<engine::Timer>(1000);
  showTimer_->addEventListener(engine::EventType::TIMER, [this](engine::Event&) { onShowTimer(); }, this);
  addEventListener(engine::EventType::ADDED_TO_STAGE, [this](engine::Event&) { onAddedToStage(); }, this);
}

HealthBarView::~HealthBarView() {
  stop();
  // The tween's end callback uses this view, so it must not outlive it.
  if (auto* j = juggler()) j->removeTweens(red_.get());
}

void HealthBarView::arm() {
  stop();
  if (auto* j = juggler(); j && red_) j->removeTweens(red_.get());
  armed_ = true;
}

engine::Point HealthBarView::backgroundSize() const { return {background_->width(), background_->height()}; }

void HealthBarView::onAddedToStage() {
  if (!built_) build();
  if (!armed_) return;
  armed_ = false;
  tweenBar(model_->previousHealth - model_->health);
  // Levelled after drawing, so that onEnterFrame() does not count the same loss again.
  model_->previousHealth = model_->health;
  frameListener_ =
      addEventListener(engine::EventType::ENTER_FRAME, [this](engine::Event&) { onEnterFrame(); }, this);
}

void HealthBarView::build() {
  built_ = true;
  const double x = 4.5 * Quorrin::scaleFactor.x;
  const double y = background_->height() / 2;
  green_ = std::make_shared<Image>(Assets::getTexture("GreenBar"));
  green_->align("left", "center");
  green_->place(x, y);
  fullWidth_ = green_->width();
  green_->setVisible(false);
  addChild(green_);
  red_ = std::make_shared<Image>(Assets::getTexture("RedBar"));
  red_->align("left", "center");
  red_->place(x, y);
  red_->setVisible(false);
  addChild(red_);
}

void HealthBarView::tweenBar(double damage) {
  // Health counts out of 100: a full width of 80 at health 70 gives 56. A loss of 20 makes a red
  // strip 16 wide, starting where the green ends.
  double greenWidth = fullWidth_ * model_->health / 100.0;
  if (greenWidth >= 1) {
    green_->setWidth(greenWidth);
    green_->setVisible(true);
  } else {
    // Under one pixel the green is hidden, and the red strip then starts at the bar's left end.
    green_->setWidth(1);
    green_->setVisible(false);
  }
  auto* j = juggler();
  if (damage > 0 && j) {
    j->removeTweens(red_.get());
    red_->setWidth(std::max(1.0, fullWidth_ * damage / 100.0));
    red_->setX(green_->x() + (green_->visible() ? greenWidth : 0));
    red_->setVisible(true);
    auto red = red_;
    j->tween(red, 0.5, {{"width", 1.0}}, "easeInOut")->setOnComplete([this, red] {
      red->setVisible(false);
      showTimer_->reset();
      showTimer_->start();
    });
  } else {
    red_->setVisible(false);
    showTimer_->reset();
    showTimer_->start();
  }
}

void HealthBarView::onEnterFrame() {
  double damage = model_->previousHealth - model_->health;
  if (damage <= 0) return;
  // Stops a wait already running, so that the bar is not hidden while the new strip shrinks.
  showTimer_->reset();
  tweenBar(damage);
  model_->previousHealth = model_->health;
}

void HealthBarView::onShowTimer() {
  stop();
  model_->hideHealthBar();
}

void HealthBarView::stop() {
  if (showTimer_) showTimer_->reset();
  if (frameListener_) removeEventListener(engine::EventType::ENTER_FRAME, frameListener_);
  frameListener_ = 0;
}

}  // namespace quorrin
