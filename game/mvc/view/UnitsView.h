#pragma once

#include <array>
#include <memory>

#include "game/display/Button.h"
#include "game/display/Image.h"
#include "game/display/Sprite.h"
#include "game/generic/GameData.h"
#include "game/interfaces/IView.h"
#include "game/mvc/model/UnitsModel.h"
#include "game/mvc/view/ScreenView.h"

namespace quorrin {

class SoldierRecruitView;

// Menu sub-screen 4: the army's four soldier slots. A filled slot shows its soldier and opens the upgrade
// window; the next free slot shows the recruit button; the slots after it stay empty and ignore taps.
class UnitsView : public ScreenView<UnitsModel> {
public:
  static constexpr double SLOT_GAP = 10;     // between the frames, times sx
  static constexpr double BUTTON_SHIFT = 2;  // the button left of and above the frame's centre, times sx / sy
  static constexpr double ROW_SHIFT = 2;     // the row right of the screen's centre, times sx

  // The slot offered for recruiting (the last one the rule chose; -1 before the first drawing).
  int recruitSlot = -1;
  // The slot tapped last and its level at the tap.
  int slotClicked = -1;
  int slotLevelClicked = 0;

  bool goBack() override;
  void update(engine::Event& event) override;

  const std::shared_ptr<Button>& slotButton(int slot) const { return buttons_[slot]; }
  const std::shared_ptr<Image>& slotFrame(int slot) const { return frames_[slot]; }
  const std::shared_ptr<Sprite>& slotRow() const { return row_; }
  const std::shared_ptr<SoldierRecruitView>& window() const { return window_; }

private:
  void unwire() override;
  void draw();
  void applySlotStates();
  void onSlot(int slot);

  std::shared_ptr<Sprite> mainLayer_, overlayLayer_, row_;
  std::array<std::shared_ptr<Image>, GameData::UNIT_SLOTS> frames_;
  std::array<std::shared_ptr<Button>, GameData::UNIT_SLOTS> buttons_;
  std::shared_ptr<SoldierRecruitView> window_;
};

}  // namespace quorrin
