/*
 * Declares the layer of read-outs, buttons and windows that lies over the battle. GameView creates
 * it once the assets are loaded, hands it the controller and model it uses itself, and places it
 * in UILayer, above the scene and below the fader. Windows are kept as a stack in slot_, whose
 * last entry is the one that view() and viewKind() report. Listener ids, the fill tween and the
 * delayed call are members, so that work started in one method can be reached from another.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/display/MovieClip.h"
#include "engine/display/Quad.h"
#include "game/display/Button.h"
#include "game/display/Image.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"
#include "game/text/TextField.h"

namespace engine {
class Tween;
class DelayedCall;
}  // namespace engine

namespace quorrin {

class GameController;
class GameModel;

// The battle's heads-up display: ability power, level and victories, coins, the sound switches, the
// pause, forward and upgrade buttons, the ability row with its cooldowns, the level-up banner and the
// loading circle. It also hosts every battle window and routes the back key.
class GameUIView : public Sprite, public IView {
public:
  static constexpr double LEVEL_UP_HOLD_MS = 1300;

  // The battle windows the HUD can hold.
  enum class Window { None, Pause, AbilityPower, AbilityCast, AreaComplete, Hero };

  // Both pointers are shared with GameView, so the HUD keeps the controller and the model alive
  // for as long as it holds them.
  GameUIView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model);
  ~GameUIView() override;

  void update(engine::Event& event) override;
  void update();
  bool goBack() override { return false; }
  // GameView::tweenOutView() calls this while the fader is still darkening. The HUD stays in the
  // display tree during that fade, so its display objects must remain fit to draw afterwards.
  void disposeView();
  void showLoadingCircle(bool show);

  // The window on top of the slot, and which one it is.
  engine::DisplayObject* view() const { return slot_.empty() ? nullptr : slot_.back().object.get(); }
  // An empty slot gives None here and null from view(), so the two agree. With Pause opened below
  // Hero, the answer is Hero.
  Window viewKind() const { return slot_.empty() ? Window::None : slot_.back().kind; }
  std::size_t windowsHeld() const { return slot_.size(); }

  int castingAbilityIndex = 0;
  std::int32_t maxAbilityPowerCost = 0;
  std::int32_t totalPower = 0;
  std::shared_ptr<engine::MovieClip> loadingCircle;

  // For the battle's own tests and pictures.
  const std::shared_ptr<Sprite>& mainLayer() const { return mainLayer_; }
  const std::shared_ptr<Sprite>& overlayLayer() const { return overlayLayer_; }
  const std::shared_ptr<Image>& powerBar() const { return powerBar_; }
  const std::shared_ptr<Image>& powerFill() const { return powerFill_; }
  const std::shared_ptr<Sprite>& powerFillClip() const { return powerFillClip_; }
  double filledLength() const { return filled_; }
  // A reference to the live vector, not a copy: it ends with the HUD, and iterators into it break
  // if the vector grows.
  const std::vector<std::shared_ptr<engine::Quad>>& markers() const { return markers_; }
  const std::shared_ptr<TextField>& powerText() const { return powerText_; }
  const std::shared_ptr<TextField>& heroLevelText() const { return heroLevel_; }
  const std::shared_ptr<TextField>& levelProgressText() const { return levelProgress_; }
  const std::shared_ptr<TextField>& bestBattlesText() const { return bestBattles_; }
  const std::shared_ptr<TextField>& coinsText() const { return coins_; }
  const std::shared_ptr<Button>& addPowerButton() const { return addPower_; }
  const std::shared_ptr<Button>& pauseButton() const { return pause_; }
  const std::shared_ptr<Button>& musicButton() const { return music_; }
  const std::shared_ptr<Button>& effectsButton() const { return effects_; }
  const std::shared_ptr<Button>& forwardButton() const { return forward_; }
  const std::shared_ptr<Button>& upgradeButton() const { return upgrade_; }
  const std::shared_ptr<Image>& upgradeGlow() const { return glow_; }
  const std::shared_ptr<Image>& levelUpBanner() const { return levelUp_; }
  int abilityButtonsCount() const { return static_cast<int>(abilityButtons_.size()); }
  const std::vector<std::shared_ptr<Button>>& abilityButtons() const { return abilityButtons_; }
  const std::vector<std::shared_ptr<Sprite>>& cooldownOverlays() const { return cooldowns_; }
  // The overlay's downward offset (its clip's y).
  double cooldownOffset(int buttonIndex) const;
  bool glowRunning() const { return glowRunning_; }

private:
  // One entry of the stack. The shared pointer owns the window, while the IView pointer owns
  // nothing, so it may be used only while that window lives.
  struct Held {
    Window kind;
    std::shared_ptr<engine::DisplayObject> object;
    IView* window;
  };

  void onAddedToStage();
  void build();
  void buildAbilityRow();
  void wireButtons();
  void loadModelData();
  void layOutTexts();
  void refreshPowerBar();
  void showPowerNumber();
  void placeMarkers();
  void startCooldown(int abilityIndex);
  void cooldownStep();
  // Takes a position in the ability row, whereas startCooldown() takes an ability index.
  // buttonFor() goes from the second to the first, so the two must not be mixed up.
  void endCooldown(std::size_t buttonIndex);
  void runLevelUpBanner();
  void startGlow();
  void glowPulse();
  void routeBackKey();
  int buttonFor(int abilityIndex) const;

  // Only declared here, so it can be instantiated only where its body is visible.
  template <class W>
  void open(Window kind, std::shared_ptr<W> window);
  bool close(Window kind);
  void onButton(const std::shared_ptr<Button>& button, std::function<void()> action);

  std::shared_ptr<GameController> controller_;
  std::shared_ptr<GameModel> model_;
  std::shared_ptr<Sprite> mainLayer_, overlayLayer_, loadingLayer_;
  std::vector<Held> slot_;

  std::shared_ptr<Image> powerBar_, powerFill_, powerIcon_, upgradeArrow_, victoriesIcon_, coinIcon_, glow_,
      levelUp_;
  std::shared_ptr<Sprite> powerFillClip_;
  std::shared_ptr<Button> addPower_, pause_, effects_, music_, forward_, upgrade_;
  std::vector<std::shared_ptr<engine::Quad>> markers_;
  std::shared_ptr<TextField> powerText_, levelLabel_, heroLevel_, bestBattles_, levelProgress_, coins_;
  std::vector<std::shared_ptr<Button>> abilityButtons_;
  std::vector<std::shared_ptr<Sprite>> cooldowns_;
  std::vector<double> cooldownOffsets_;
  std::shared_ptr<Sprite> fillTweenTarget_;
  double filled_ = 0;
  // Starts at -1 while totalPower starts at 0, so the two differ until a number has been stored
  // here.
  std::int32_t shownPower_ = -1;
  bool built_ = false;
  bool listening_ = false;
  bool glowRunning_ = false;
  bool bannerRunning_ = false;
  // Zero stands for no listener, the same convention that GameView uses for its ids.
  engine::ListenerId modelListener_ = 0;
  engine::ListenerId keyListener_ = 0;
  std::shared_ptr<engine::Tween> fillTween_;
  std::shared_ptr<engine::DelayedCall> bannerHold_;
};

}  // namespace quorrin
