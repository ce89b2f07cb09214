#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Timer.h"
#include "engine/display/Quad.h"
#include "game/display/Button.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"
#include "game/text/TextField.h"

namespace quorrin {

class GameController;
class GameModel;

// The window that ends an attempt at an area: a word of praise for the battles won, the hero's level,
// the battles won, the kills and the loot, and three buttons (menu, restart, share). Victory or defeat
// music, the menu banner while it is open, and fireworks after a victory.
class AreaCompleteView : public Sprite, public IView {
public:
  static constexpr int FIREWORKS = 10;
  static constexpr double OPEN_S = 0.5;
  static constexpr double BACKDROP_OPEN_S = 2.0;
  static constexpr double BACKDROP_ALPHA = 0.6;
  static constexpr double CLOSE_S = 0.3;
  static constexpr const char* SHARE_TITLE = "Quorrin";
  static constexpr const char* SHARE_FILE = "RorududEdovori/Quorrin/ShareImage.png";
  static const std::array<const char*, 14> successWords;

  // The user's documents folder; empty: the platform's own (XDG_DOCUMENTS_DIR, else ~/Documents).
  static std::filesystem::path documentsFolder;

  AreaCompleteView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model);
  ~AreaCompleteView() override;

  bool goBack() override;
  void update(engine::Event&) override {}
  void disposeView();

  static const char* successWord(std::int32_t battlesWon);
  // Ends with the store page from the run's settings; without one the message ends at the question.
  static std::string shareMessage(std::int32_t battlesWon, const std::string& area);
  static std::filesystem::path shareFilePath();

  // Draws, writes and shares the results picture; false (logged, nothing shared) when it fails.
  bool share();

  bool closing() const { return closing_; }
  int fireworksLeft() const { return fireworksLeft_; }
  const std::shared_ptr<Sprite>& window() const { return window_; }
  const std::shared_ptr<engine::Quad>& backdrop() const { return backdrop_; }
  const std::shared_ptr<TextField>& wordText() const { return word_; }
  const std::shared_ptr<Button>& menuButton() const { return menu_; }
  const std::shared_ptr<Button>& restartButton() const { return restart_; }
  const std::shared_ptr<Button>& shareButton() const { return shareBtn_; }
  // The share picture as it is drawn off screen: "ShareBG" with the area and the four rows.
  std::shared_ptr<Sprite> buildSharePicture() const;

private:
  void draw();
  void opened();
  void onFirework();
  void close(bool gotoMain);
  std::shared_ptr<Sprite> rows() const;

  std::shared_ptr<GameController> controller_;
  std::shared_ptr<GameModel> model_;
  std::shared_ptr<engine::Quad> backdrop_;
  std::shared_ptr<Sprite> window_;
  std::shared_ptr<TextField> word_;
  std::shared_ptr<Button> menu_, restart_, shareBtn_;
  std::unique_ptr<engine::Timer> fireworks_;
  int fireworksLeft_ = FIREWORKS;
  bool drawn_ = false;
  bool closing_ = false;
  bool victory_ = false;
};

}  // namespace quorrin
