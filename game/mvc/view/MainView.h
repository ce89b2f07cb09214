#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/display/MovieClip.h"
#include "engine/display/Quad.h"
#include "game/display/Alignment.h"
#include "game/display/Button.h"
#include "game/display/Image.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"
#include "game/interfaces/ModelUpdateProtocol.h"
#include "game/mvc/controller/MainController.h"
#include "game/mvc/model/MainModel.h"
#include "game/text/TextField.h"

namespace quorrin {

class QuitView;

// The menu state's view: the welcome scene (once per run), then the main scene with its top bar, tab
// row and one sub-screen at a time, the quit window, the back-key route and the fade into a battle.
//
// Layers, bottom to top: background, welcome, main (top bar, tabs, texts, then the open sub-screen),
// overlay (loading circle, quit window), fader (a black quad over everything).
class MainView : public Sprite, public IView {
public:
  // Builds the sub-screen of one view number (1-6); it must also be an IView.
  using SubViewMaker = std::function<std::shared_ptr<engine::DisplayObject>()>;

  static constexpr double SWITCH_FADE_S = 0.15;
  static constexpr double SCENE_FADE_S = 1.0;
  static constexpr double PLAY_FADE_S = 0.3;
  static constexpr double BATTLE_FADE_S = 0.5;
  static constexpr double UNSCALED_BANNER_SPACE = 90;  // the bottom screen pixels kept for the menu banner

  // Set while the view lives, until the fade into a battle begins.
  static MainView* instance;
  // MainModel::loadHeroAssets, under the name the menu's screens use.
  static bool& loadHeroAssets;

  static void setSubViewMaker(int view, SubViewMaker maker);
  static void clearSubViewMakers();

  // How high the menu banner stands at the bottom of the screen, in screen pixels: a smart banner is
  // 32, 50 or 90 density points high by the screen's height in them, and the 720 x 480 design counts
  // as density points. Above 720 x 480 it grows past the unscaled space the frame leaves for it.
  static double menuBannerHeight();

  MainView(std::shared_ptr<MainController> controller, std::shared_ptr<MainModel> model);
  ~MainView() override;

  // The top-bar buttons and tabs take touches or not; the loading circle shows while they do not.
  void enableButtons(bool enable);
  void showButtons(bool show);
  // The tab of a view selected (1 area, 3 abilities, 4 units, any other the hero tab).
  void selectButton(int view);
  void showLoadingCircle(bool show);
  void tweenOutSubView();

  // The state's view never takes the back key from its owner.
  bool goBack() override { return false; }
  void update(engine::Event& event) override;

  // Read by the sub-screens.
  std::shared_ptr<engine::Quad> topBar;
  std::shared_ptr<Sprite> buttonsSprite = std::make_shared<Sprite>();

  // What is on the screen, for tests and tools.
  enum Tab { HERO_TAB, ABILITIES_TAB, UNITS_TAB, AREA_TAB, TAB_COUNT };
  const std::shared_ptr<Button>& tab(Tab t) const { return tabs_[t]; }
  int selectedTab() const { return selectedTab_; }
  const std::shared_ptr<Button>& coinsButton() const { return coinsButton_; }
  const std::shared_ptr<Button>& moreButton() const { return moreButton_; }
  const std::shared_ptr<Button>& musicButton() const { return musicButton_; }
  const std::shared_ptr<Button>& effectsButton() const { return effectsButton_; }
  const std::shared_ptr<Button>& playButton() const { return playButton_; }
  const std::shared_ptr<TextField>& coinCount() const { return coinCount_; }
  const std::shared_ptr<TextField>& screenTitle() const { return screenTitle_; }
  const std::shared_ptr<engine::MovieClip>& loadingCircle() const { return loadingCircle_; }
  const std::shared_ptr<engine::Quad>& fader() const { return fader_; }
  const std::shared_ptr<Sprite>& welcomeLayer() const { return welcomeLayer_; }
  const std::shared_ptr<Sprite>& mainLayer() const { return mainLayer_; }
  const std::shared_ptr<engine::DisplayObject>& subView() const { return subView_; }
  const std::shared_ptr<QuitView>& quitView() const { return quitView_; }
  bool closingSubView() const { return closingSubView_; }
  bool onWelcomeScene() const { return welcomeScene_; }

private:
  void onAddedToStage();
  void onRemovedFromStage();
  void draw();
  void drawWelcome();
  void startWelcomeTweens();
  void leaveWelcome();
  void enterMainScene(bool fromWelcome);
  void drawMain();
  void connectButtons();
  void showLasting();
  void switchSubView();
  void openSubView();
  void routeBackKey();
  void fadeIntoBattle();
  void stopListening();
  void stopListeningToKeys();
  void forgetAnimations();
  void onTab(int index);

  std::shared_ptr<MainController> controller_;
  std::shared_ptr<MainModel> model_;

  std::shared_ptr<Sprite> backgroundLayer_, welcomeLayer_, mainLayer_, overlayLayer_, faderLayer_;
  std::shared_ptr<engine::Quad> fader_;

  std::shared_ptr<engine::MovieClip> blueFlag_, redFlag_;
  std::shared_ptr<Image> title_, logo_;
  std::shared_ptr<Button> playButton_;
  std::shared_ptr<TextField> version_, versionV_;

  std::shared_ptr<Button> coinsButton_, moreButton_, musicButton_, effectsButton_;
  std::array<std::shared_ptr<Button>, TAB_COUNT> tabs_;
  int selectedTab_ = HERO_TAB;
  std::shared_ptr<TextField> coinCount_, screenTitle_;
  std::shared_ptr<engine::MovieClip> loadingCircle_;

  std::shared_ptr<engine::DisplayObject> subView_;
  IView* subIView_ = nullptr;
  std::shared_ptr<QuitView> quitView_;
  bool closingSubView_ = false;
  bool welcomeScene_ = false;
  bool drawn_ = false;
  bool mainDrawn_ = false;
  bool buttonsLive_ = false;
  bool leaving_ = false;
  bool bannerHidden_ = false;
  bool listening_ = false;
  engine::ListenerId keyListener_ = 0;
};

}  // namespace quorrin
