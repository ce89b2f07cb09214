#pragma once

#include <cstdint>
#include <memory>

#include "game/display/Button.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"
#include "game/mvc/model/MoreModel.h"
#include "game/mvc/view/ScreenView.h"

namespace quorrin {

class CreditsView;

// Menu sub-screen 6: the leaderboard (or a sign-in when signed out), the achievements (coming soon), the
// game-services sign-in and sign-out, the credits and the way back to the screen it came from. A sign-in
// that succeeds shows on the next frame through Game::signedIn.
class MoreView : public ScreenView<MoreModel> {
public:
  static constexpr int LOADING_FRAMES = 3;
  static constexpr double BUTTON_GAP = 10;  // between the stacked buttons, times sy

  ~MoreView() override;

  // The sign-in/out button shows the sign-out textures.
  bool signedIn = false;
  // Frames left before the screen fades in; -1 once it has.
  int loading = LOADING_FRAMES;

  bool goBack() override;
  void update(engine::Event& event) override;

  const std::shared_ptr<Button>& leaderboardButton() const { return leaderboard_; }
  const std::shared_ptr<Button>& achievementsButton() const { return achievements_; }
  const std::shared_ptr<Button>& signButton() const { return sign_; }
  const std::shared_ptr<Button>& creditsButton() const { return credits_; }
  const std::shared_ptr<Button>& backButton() const { return back_; }
  const std::shared_ptr<Sprite>& mainLayer() const { return mainLayer_; }
  const std::shared_ptr<CreditsView>& creditsLayer() const { return creditsLayer_; }
  bool creditsShown() const;

private:
  void unwire() override;
  void unlisten();
  void draw();
  void wire();
  void onFrame();
  void showSignedIn(bool signedInNow);
  void onLeaderboard();
  void onSign();
  void goBackToPrevious();
  void openCredits();
  void closeCredits();

  std::shared_ptr<Sprite> mainLayer_;
  std::shared_ptr<CreditsView> creditsLayer_;
  std::shared_ptr<Button> leaderboard_, achievements_, sign_, credits_, back_;
  std::uint64_t drawFrame_ = 0;
};

}  // namespace quorrin
