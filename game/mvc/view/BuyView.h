#pragma once

#include <array>
#include <functional>
#include <memory>

#include "game/display/Button.h"
#include "game/display/Image.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"
#include "game/mvc/model/BuyModel.h"
#include "game/mvc/view/ScreenView.h"
#include "game/text/TextField.h"

namespace quorrin {

class PurchaseCompleteView;

// The coin shop: menu sub-screen 5, and the screen the battle's ability power window opens over a paused
// battle (it then draws its own backdrop and coin header). Ten rows on a film clipped to the frame, moved
// by dragging the film or the slider beside it; a row chosen asks the model for its grant, and each grant
// is confirmed in a window.
class BuyView : public ScreenView<BuyModel> {
public:
  static constexpr double START_ALPHA = 0.001;  // drawn, but not seen until the fade
  static constexpr int FADE_IN_FRAMES = 10;
  static constexpr double FILM_EASE = 0.2;       // the film covers this part of the way each frame
  static constexpr double DISABLED_ALPHA = 0.5;  // the video row while no video is available

  // What the battle does over which this shop opened: hide its loading spinner once the shop is drawn,
  // and go back to its ability power window when the shop has faded out (the battle then removes it).
  // The battle sets them.
  static std::function<void()> hideBattleLoadingCircle;
  static std::function<void()> closeOverBattle;

  BuyView();
  ~BuyView() override;

  bool goBack() override;
  void update(engine::Event& event) override;

  // The film's fraction for a destination: 0 at the top row, 1 at the last; 0 when the whole film fits.
  static double filmFraction(double destination, double filmHeight, double clipHeight);

  const std::shared_ptr<Button>& rowButton(int row) const { return rowButtons_[row]; }
  const std::shared_ptr<Sprite>& rowSprite(int row) const { return rows_[row]; }
  const std::shared_ptr<Sprite>& film() const { return film_; }
  const std::shared_ptr<Sprite>& clip() const { return clip_; }
  const std::shared_ptr<Image>& slider() const { return slider_; }
  const std::shared_ptr<Image>& sliderSlot() const { return sliderSlot_; }
  const std::shared_ptr<Button>& backButton() const { return back_; }
  const std::shared_ptr<PurchaseCompleteView>& window() const { return window_; }
  const std::shared_ptr<TextField>& coinCount() const { return coinCount_; }
  double filmDestination() const { return filmDestination_; }
  double sliderTopLimit() const { return sliderTop_; }
  double sliderBottomLimit() const { return sliderBottom_; }
  bool filmMoving() const { return filmMoving_; }
  bool overBattle() const { return overBattle_; }

private:
  void arriving() override;
  void unwire() override;
  void draw();
  void drawBattleHeader();
  void keepBackClearOfBanner(double clipTop);
  std::shared_ptr<Sprite> makeRow(int row);
  void wire();
  void onFilmTouch(engine::Event& event);
  void onSliderTouch(engine::Event& event);
  void onFrame();
  void setDestination(double destination);
  void placeSlider(double fraction);
  void goBackFromMenu();
  void closeOverTheBattle(bool withClick);
  void showLasting();

  std::shared_ptr<Sprite> layer_, overlayLayer_, clip_, film_;
  std::array<std::shared_ptr<Sprite>, BuyModel::ROW_COUNT> rows_;
  std::array<std::shared_ptr<Button>, BuyModel::ROW_COUNT> rowButtons_;
  std::shared_ptr<Image> sliderSlot_, slider_;
  std::shared_ptr<Button> back_;
  std::shared_ptr<TextField> coinCount_;
  std::shared_ptr<PurchaseCompleteView> window_;

  double filmHeight_ = 0, clipHeight_ = 0;
  double filmDestination_ = 0;
  double filmStartPosition_ = 0, filmCurrentPosition_ = 0;
  double sliderTop_ = 0, sliderBottom_ = 0;
  bool filmMoving_ = false, allowDrag_ = false;
  int fadeCount_ = FADE_IN_FRAMES;
  bool overBattle_ = false;
  bool closing_ = false;
};

}  // namespace quorrin
