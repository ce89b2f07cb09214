#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/display/Quad.h"
#include "game/display/Button.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"

namespace quorrin {

class GameController;
class GameModel;
class PopupView;

// The battle's pause window: the screen darkens, a side panel slides in from the right with resume,
// restart and stop, and the pause banner shows once the panel is in. It hosts the restart and leave
// confirmations.
class PauseView : public Sprite, public IView {
public:
  static constexpr double SLIDE_S = 0.3;
  static constexpr double DARK_ALPHA = 0.6;

  PauseView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model);
  ~PauseView() override;

  void update(engine::Event& event) override;
  bool goBack() override;
  // Hides the banner and stops answering buttons and the model (once).
  void disposeView();

  // The confirmation window held, or null.
  PopupView* view() const { return view_.get(); }
  bool isClosing() const { return closing_; }
  // The banner calls made, for the battle's tests.
  int bannerShows() const { return bannerShows_; }
  int bannerHides() const { return bannerHides_; }

  const std::shared_ptr<Sprite>& panel() const { return panel_; }
  const std::shared_ptr<Button>& resumeButton() const { return resume_; }
  const std::shared_ptr<Button>& restartButton() const { return restart_; }
  const std::shared_ptr<Button>& stopButton() const { return stop_; }

private:
  void build();
  void close();
  void showBanner();
  void hideBanner();
  void stopTweens();
  void onButton(const std::shared_ptr<Button>& button, std::function<void()> action);

  std::shared_ptr<GameController> controller_;
  std::shared_ptr<GameModel> model_;
  std::shared_ptr<Sprite> mainLayer_, overlayLayer_, panel_;
  std::shared_ptr<Button> resume_, restart_, stop_;
  std::shared_ptr<PopupView> view_;
  double panelWidth_ = 0;
  bool built_ = false;
  bool listening_ = false;
  bool closing_ = false;
  int bannerShows_ = 0;
  int bannerHides_ = 0;
  engine::ListenerId modelListener_ = 0;
};

}  // namespace quorrin
