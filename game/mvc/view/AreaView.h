#pragma once

#include <memory>
#include <vector>

#include "engine/display/Quad.h"
#include "game/display/Button.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"
#include "game/mvc/model/AreaModel.h"
#include "game/mvc/view/ScreenView.h"

namespace quorrin {

class UnlockAreaView;

// Menu sub-screen 1: one card per area on a film that the player drags; the card that stops in the
// middle is the selected area. Attack (or a tap on the selected card) starts the battle there, or opens
// the unlock window for a locked area.
//
// While the unlock window is open, and for good once the attack is accepted, the film stands still and
// the selection does not change: the window and the battle act on the card the player chose.
class AreaView : public ScreenView<AreaModel> {
public:
  static constexpr double CARD_GAP = 20;       // between cards, times sx
  static constexpr double END_OVERDRAG = 100;  // how far an end card may pass the centre, times sx
  static constexpr double EASE = 0.1;          // the film covers this part of the way each frame
  static constexpr double FOCUS_FADE = 0.05;   // cover alpha per frame in the focus band
  static constexpr double OUTSIDE_FADE = 0.1;  // cover alpha per frame outside it
  static constexpr double COVER_MAX = 0.7;

  bool goBack() override;
  void update(engine::Event& event) override;

  const std::shared_ptr<Sprite>& levelFilm() const { return levelFilm_; }
  const std::vector<std::shared_ptr<Sprite>>& levelSprites() const { return levelSprites_; }
  const std::shared_ptr<Button>& backButton() const { return backButton_; }
  const std::shared_ptr<Button>& attackButton() const { return attackButton_; }
  const std::shared_ptr<UnlockAreaView>& unlockWindow() const { return unlockWindow_; }
  double levelFilmLeftLimit() const { return levelFilmLeftLimit_; }
  double levelFilmRightLimit() const { return levelFilmRightLimit_; }
  double levelFilmDestination() const { return levelFilmDestinationX_; }
  // The screen x of a card's centre.
  double cardCentre(const Sprite& card) const;
  // Whether the film follows touches and eases.
  bool filmActive() const { return filmActive_; }

private:
  void unwire() override;
  void draw();
  std::shared_ptr<Sprite> makeCard(std::size_t index);
  void onFilmTouch(engine::Event& event);
  void onFrame();
  void showSelectedUnlocked();
  void freezeForBattle();

  std::shared_ptr<Sprite> mainLayer_, overlayLayer_, levelFilm_;
  std::vector<std::shared_ptr<Sprite>> levelSprites_;
  std::shared_ptr<Button> backButton_, attackButton_;
  std::shared_ptr<UnlockAreaView> unlockWindow_;

  double cardWidth_ = 0;
  double stageHW_ = 0, stageLeftLimit_ = 0, stageRightLimit_ = 0;
  double levelFilmLeftLimit_ = 0, levelFilmRightLimit_ = 0;
  double levelFilmDestinationX_ = 0;
  double levelFilmStartPositionX_ = 0, levelFilmCurrentPositionX_ = 0;
  bool allowDrag_ = false, filmMoved_ = false, touchStop_ = false;
  bool filmActive_ = false;
  bool battleFrozen_ = false;
};

}  // namespace quorrin
