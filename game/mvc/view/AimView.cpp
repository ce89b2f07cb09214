/*
 * Shows a drag by polling the model: on each frame the handle takes its position and colour from
 * playerOrbPos and validShot. The orbs join on the first arrival on stage, and a later arrival
 * resets the handle only if arm was called before it.
 */
#include "game/mvc/view/AimView.h"

#include "game/display/Image.h"
#include "game/main/Assets.h"
#include "game/mvc/model/UnitModel.h"

namespace quorrin {

AimView::AimView(std::shared_ptr<UnitController>, std::shared_ptr<UnitModel> model) : model_(std::move(model)) {
  aimRange_ = std::make_shared<Image>(Assets::getTexture("AimRange"));
  addChild(aimRange_);
  setTouchable(false);
  unitOrb_ = std::make_shared<Image>(Assets::getTexture("UnitOrb"));
  playerOrb_ = std::make_shared<Image>(Assets::getTexture("PlayerOrb"));
  addEventListener(engine::EventType::ADDED_TO_STAGE, [this](engine::Event&) { onAddedToStage(); }, this);
}

AimView::~AimView() { disposeView(); }

void AimView::arm() { armed_ = true; }

engine::Point AimView::rangeSize() const { return {aimRange_->width(), aimRange_->height()}; }

void AimView::onAddedToStage() {
  if (!unitOrb_->parent()) {
    unitOrb_->align();
    // The orb sits at the middle of the range's right edge: a 200 by 100 range gives (200, 50).
    unitOrb_->place(aimRange_->width(), aimRange_->height() / 2);
    addChild(unitOrb_);
    playerOrb_->align();
    addChild(playerOrb_);
  } else if (!armed_) {
    return;
  }
  armed_ = false;
  playerOrb_->place(unitOrb_->x(), unitOrb_->y());
  playerOrb_->setColor(0xFFFFFF);
  // Later arrivals keep the existing listener, so the handle is not updated twice a frame.
  if (!frameListener_)
    frameListener_ = addEventListener(engine::EventType::ENTER_FRAME, [this](engine::Event&) { onEnterFrame(); }, this);
}

engine::Point AimView::getUnitOrbPosition() const {
  // Before the first arrival the orb is unplaced, so this answers the point it will take.
  return unitOrb_->parent() ? engine::Point{unitOrb_->x(), unitOrb_->y()}
                            : engine::Point{aimRange_->width(), aimRange_->height() / 2};
}

void AimView::onEnterFrame() {
  playerOrb_->setPosition(model_->playerOrbPos.x, model_->playerOrbPos.y);
  playerOrb_->setColor(model_->validShot ? 0x00FF00 : 0xFF0000);
}

void AimView::disposeView() {
  if (frameListener_) removeEventListener(engine::EventType::ENTER_FRAME, frameListener_);
  frameListener_ = 0;
}

}  // namespace quorrin
