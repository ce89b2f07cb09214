#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Timer.h"
#include "engine/display/Quad.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IController.h"
#include "game/interfaces/IModel.h"
#include "game/interfaces/IView.h"

namespace quorrin {

class Assets;
class LoadingView;

// A state's model, controller and view, as the state builders make them.
struct StateTriple {
  std::shared_ptr<IModel> model;
  std::shared_ptr<IController> controller;
  std::shared_ptr<engine::DisplayObject> view;  // also an IView
};

// What deactivate and activate (and a save before the app may go away) need of a running battle's model.
struct BattlePause {
  bool gamePaused = false;
  bool alreadyPaused = false;
  // Pauses or resumes the battle with its timers; the flag alone when unset.
  std::function<void(bool)> setPaused;
  // Brings the area's record up to date with the forts won so far, as a battle start would.
  std::function<void()> updateAreaRecord;
  void pause(bool paused) {
    if (setPaused) {
      setPaused(paused);
    } else {
      gamePaused = paused;
    }
  }
};

// The root object: start-up, the display layers, the switch between the menu and
// the battle state, the loading cover, the lost-context cover and the coming-soon window.
class Game : public Sprite {
public:
  static constexpr int MAIN_STATE = 1;
  static constexpr int GAME_STATE = 2;
  static constexpr int AREA_VIEW = 1;
  static constexpr int HERO_VIEW = 2;
  static constexpr int ABILITIES_VIEW = 3;
  static constexpr int UNITS_VIEW = 4;
  static constexpr int BUY_VIEW = 5;
  static constexpr int MORE_VIEW = 6;
  static constexpr int WELCOME_VIEW = 7;
  static constexpr const char* VERSION = "1.1.6";

  // The one Game while it exists.
  static Game* instance;
  static int currentState;
  static int currentView;
  static int previousView;

  // Where each state's triple is built; the menu and the battle fill these in.
  static std::function<StateTriple()> buildMainState;
  static std::function<StateTriple()> buildGameState;
  // The running battle's pause flags while a battle model exists.
  static BattlePause* battle;
  // The coming-soon window's maker (the menu fills it in); it gets title and message.
  static std::function<std::shared_ptr<engine::DisplayObject>(const std::string&, const std::string&)>
      makeComingSoonView;
  // The shop's like reward: set when the player left for the social page from the shop;
  // `rewardFacebookLike` is set while the shop model exists.
  static bool clickedFacebookLike;
  static std::function<void()> rewardFacebookLike;

  Game();
  ~Game() override;

  void changeState(int gameState);
  void startGame();
  void showLoading(bool show);
  void showComingSoon(const std::string& title, const std::string& message);
  void closeComingSoon();

  // The application's background notices (the application class forwards them).
  void deactivate();
  void activate();
  // Writes what the player has earned (a running battle's coins and forts won included) before the app
  // may go away: in the background and at a clean exit. Nothing before the record has been read.
  void saveProgress();

  std::shared_ptr<Sprite> baseLayer = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> loadingLayer = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> achievementUnlockLayer = std::make_shared<Sprite>();

  std::shared_ptr<IModel> model;
  std::shared_ptr<IController> controller;
  std::shared_ptr<engine::DisplayObject> view;
  int changeToState = 0;
  std::unique_ptr<Assets> assets;
  std::shared_ptr<LoadingView> loadingView;
  bool usingGPU = false;
  bool signedIn = false;
  bool firstBattle = true;
  int loadingCount = 2;
  bool assetsLoaded = false;
  bool initialized = false;
  std::shared_ptr<engine::DisplayObject> comingSoonView;

  IView* currentIView() const;

  // Forgets the statics (tests).
  static void resetStatics();

private:
  void onAddedToStage();
  void onEnterFrame();
  void onLoaderComplete(engine::Event& event);
  void initialize();
  void switchState();
  void onContextCreated();
  void signInSuccess();
  void signInFailed();

  std::shared_ptr<engine::Quad> contextQuad_;
  std::unique_ptr<engine::Timer> contextTimer_;
  bool restoredDuringContextWait_ = false;
  bool backKeyBlocked_ = false;
  engine::ListenerId backKeyListener_ = 0;
  engine::ListenerId contextListener_ = 0;
};

}  // namespace quorrin
