/*
 * Shows the army's slots and turns a tap on one into a recruit or upgrade window. The row is drawn
 * when the assets arrive, and each later update refreshes the button faces from GameData::units. A
 * tap doesn't open the window itself: it records the slot and asks the model, and the update that
 * finds the OPEN state builds the window from what was recorded.
 */
#include "game/mvc/view/UnitsView.h"

#include "engine/app/Engine.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/interfaces/ModelUpdateProtocol.h"
#include "game/main/Game.h"
#include "game/mvc/model/MainModel.h"
#include "game/mvc/view/MainView.h"
#include "game/mvc/view/MenuArt.h"
#include "game/mvc/view/SoldierRecruitView.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"

namespace quorrin {

void UnitsView::unwire() {
  // The buttons are null until draw has run.
  for (const auto& b : buttons_)
    if (b) b->removeEventListenersOf(this);
}

void UnitsView::draw() {
  drawn_ = true;
  const double W = Quorrin::stageFullW, H = Quorrin::stageFullH;
  const double sx = Quorrin::scaleFactor.x, sy = Quorrin::scaleFactor.y;
  mainLayer_ = addChild(std::make_shared<Sprite>());
  overlayLayer_ = addChild(std::make_shared<Sprite>());

  row_ = mainLayer_->addChild(std::make_shared<Sprite>());
  const double gap = Numbers::roundHalfUp(SLOT_GAP * sx);
  double x = 0;
  for (int k = 0; k < GameData::UNIT_SLOTS; ++k) {
    auto frame = row_->addChild(MenuArt::image("Slot"));
    frame->setTouchable(false);
    frame->setPosition(x, 0);
    auto empty = MenuArt::texture("EmptySlot");
    auto button = row_->addChild(std::make_shared<Button>(empty, std::string{}, empty));
    button->align();
    // Centred on its frame, less a small shift: in a frame 100 wide with sx = 1 the button is
    // placed 48 from the frame's left edge.
    button->place(x + frame->width() * 0.5 - BUTTON_SHIFT * sx, frame->height() * 0.5 - BUTTON_SHIFT * sy);
    frames_[k] = frame;
    buttons_[k] = button;
    x += frame->width() + gap;
  }

  double frameHeight = H;
  if (MainModel::instance) {
    // The row is centred in the main view's frame, not the whole stage. A frame at y = 60 and 400
    // high puts the row at 200 inside the layer, which itself starts at 60.
    mainLayer_->setY(MainModel::instance->mainViewFrame.y);
    frameHeight = MainModel::instance->mainViewFrame.height;
  }
  row_->align();
  row_->place(W * 0.5 + ROW_SHIFT * sx, frameHeight * 0.5);
  applySlotStates();

  fadeIn();
  for (int k = 0; k < GameData::UNIT_SLOTS; ++k)
    buttons_[k]->addEventListener(
        engine::EventType::TRIGGERED, [this, k](engine::Event&) { onSlot(k); }, this);
  handBackMenuButtons();
}

void UnitsView::applySlotStates() {
  for (int k = 0; k < GameData::UNIT_SLOTS; ++k) {
    const std::int32_t n = GameData::units[k];
    const auto& button = buttons_[k];
    if (n > 0) {
      const std::string base = "Level" + std::to_string(n);
      button->setUpState(MenuArt::texture(base + "Idle"));
      button->setDownState(MenuArt::texture(base + "Pushed"));
    } else if (UnitsModel::recruitable(k)) {
      button->setUpState(MenuArt::texture("RecruitIdle"));
      button->setDownState(MenuArt::texture("RecruitPushed"));
      // Not reset when no slot can be recruited, so it then keeps its earlier value.
      recruitSlot = k;
    } else {
      auto empty = MenuArt::texture("EmptySlot");
      button->setUpState(empty);
      button->setDownState(empty);
    }
  }
}

void UnitsView::onSlot(int slot) {
  // Recorded before the model is asked, since update passes both values to the new window. Taps on
  // a soldier of the top level, or on an empty slot that isn't on offer, are recorded too but open
  // nothing.
  slotClicked = slot;
  slotLevelClicked = GameData::units[slot];
  if (slotLevelClicked >= GameData::MAX_SOLDIER_LEVEL) return;
  if (slotLevelClicked <= 0 && slot != recruitSlot) return;
  MSFX::play(Effects::buttonClick);
  model_->openRecruitWindow();
}

void UnitsView::update(engine::Event&) {
  using namespace ModelUpdateProtocol;
  if (assetsArrived()) draw();
  if (!drawn_) return;
  const std::string state = takeWindowState(model_->soldierRecruitViewState);
  if (state == WindowState::OPEN && !window_) {
    window_ = std::make_shared<SoldierRecruitView>(this, model_, slotClicked, slotLevelClicked);
    overlayLayer_->addChild(window_);
  } else if (state == WindowState::CLOSE && window_) {
    // Moved out first, so window_ is already null during the removal and goBack no longer reaches
    // the closing window.
    auto window = std::move(window_);
    overlayLayer_->removeChild(window, true);
  }
  // Runs on each update once drawn, so a bought soldier shows up without a redraw.
  applySlotStates();
}

bool UnitsView::goBack() {
  if (window_) return window_->goBack();
  return false;
}

}  // namespace quorrin
