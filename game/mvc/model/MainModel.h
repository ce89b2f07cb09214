#pragma once

#include <string>

#include "engine/geom/Geom.h"
#include "game/mvc/model/Model.h"
#include "game/interfaces/WindowState.h"

namespace quorrin {

// The menu state's model: which sub-screen opens next, the quit window, the sound switches, the back key
// and the way into a battle. MainView reads its fields on every update.
class MainModel : public Model {
public:
  // The menu model while it lives; the sub-screens reach the shell through it. It outlives the menu view
  // (a screen over a battle may still call updateView() on it) and is cleared when the model dies.
  static MainModel* instance;
  // False: the hero group is already loaded for the first hero screen of this menu state. The menu
  // view clears it on entry, the hero screen's model sets it; the views know it as MainView's.
  static bool loadHeroAssets;

  MainModel();
  ~MainModel() override;

  engine::Rectangle mainViewFrame;  // where every sub-screen lays out; set when the main scene is drawn
  int openView = 0;                 // the sub-screen to open next (1-6), 0 for none
  bool closeView = false;           // one-shot: close the current sub-screen
  std::string quitState = WindowState::IDLE;
  bool startLevel = false;  // leave the menu for a battle
  bool goBack = false;      // one-shot: the back key was pressed

  // Announces at once when the start-up chain has loaded the menu's groups (the welcome scene is still
  // to show); otherwise loads the main group and the hero group after it and announces at their end.
  void init();
  void changeView(int view);
  void attack();
  void backKeyPushed();
  void changeFromStartToMain();
  void toggleMusic();
  void toggleEffects();
  void openQuitWindow();
  void closeQuitWindow();
  // Asks the runtime to end the application after the current frame.
  void quitGame();
  void dispose() override;
};

}  // namespace quorrin
