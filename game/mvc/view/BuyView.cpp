/*
 * Draws the coin shop as a film of rows behind a clipping window, scrolls it and passes taps on
 * rows to the model. update draws the screen once the assets have arrived, then applies the
 * model's state: the video row, the coin count and the confirmation window. Dragging the film or
 * the slider only sets a shared destination, and the frame handler eases the film towards it.
 * Whether the shop stands over a battle is settled on arrival, before drawing, and decides the
 * header, the layout and the way back.
 */
#include "game/mvc/view/BuyView.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/display/Quad.h"
#include "engine/input/TouchEvent.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/interfaces/ModelUpdateProtocol.h"
#include "game/main/Game.h"
#include "game/mvc/model/MainModel.h"
#include "game/mvc/view/MainView.h"
#include "game/mvc/view/MenuArt.h"
#include "game/mvc/view/PurchaseCompleteView.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

std::function<void()> BuyView::hideBattleLoadingCircle;
std::function<void()> BuyView::closeOverBattle;

namespace {
constexpr double LIKE_LABEL_SIZE = 20;
constexpr double NO_ADS_SIZE = 19;
constexpr double HEADER_HEIGHT = 60;  // times sy
// The menu's tab art is this high at the design size; over a battle the shop stands in the frame the menu
// would give it.
constexpr double MENU_TABS_HEIGHT = 40;

// Paid rows number their art from the row less one, so row 4 in its idle state uses
// "BuyButtonIdle3".
std::string rowArt(int row, const char* state) {
  if (row == BuyModel::LIKE_ROW) return std::string("BuyButton") + state + "Facebook";
  if (row == BuyModel::VIDEO_ROW) return std::string("BuyButton") + state + "Free";
  return std::string("BuyButton") + state + std::to_string(row - 1);
}

double sx() { return Quorrin::scaleFactor.x; }
double sy() { return Quorrin::scaleFactor.y; }
}  // namespace

BuyView::BuyView() : ScreenView(START_ALPHA) {}

BuyView::~BuyView() { unwire(); }

// On tall screens the menu banner reaches above the space the frame leaves for it; the film's window
// then gives up the difference, so that Back keeps its gaps above and below and no touch meant for
// it lands on the ad. Slider and film follow the shorter window.
void BuyView::keepBackClearOfBanner(double clipTop) {
  // The banner's top is converted to the layer's coordinates, so the layer must already be in
  // place. With sy 1, a banner top of 400, Back 40 high and clipTop 10, the room is 400 - 10 - 40
  // - 10 - 10 = 330. A window of 350 shrinks to 330, while one of 300 stays, as the height is
  // never raised to fill the room.
  const double bannerTop = Quorrin::stageFullH - MainView::menuBannerHeight() - layer_->y();
  const double room = bannerTop - 10 * sy() - back_->height() - 10 * sy() - clipTop;
  clipHeight_ = std::max(0.0, std::min(clipHeight_, std::floor(room)));
  clip_->setClipRect(engine::Rectangle{0, 0, film_->width(), clipHeight_});
}

// Destinations run from 0 down to minus the travel. A film of 500 in a window of 300 has a travel
// of 200, so a destination of -50 gives 0.25.
double BuyView::filmFraction(double destination, double filmHeight, double clipHeight) {
  const double travel = filmHeight - clipHeight;
  if (!(travel > 0)) return 0;
  return std::clamp(-destination / travel, 0.0, 1.0);
}

void BuyView::arriving() { overBattle_ = Game::currentState == Game::GAME_STATE; }

// The null checks let this run on a screen that was never drawn, as the destructor may do. The
// listeners capture this and must be gone before the view is.
void BuyView::unwire() {
  for (const auto& b : rowButtons_)
    if (b) b->removeEventListenersOf(this);
  if (back_) back_->removeEventListenersOf(this);
  if (film_) film_->removeEventListenersOf(this);
  if (slider_) slider_->removeEventListenersOf(this);
  if (model_) model_->removeEventListenersOf(this);
  removeEventListenersOf(this, engine::EventType::ENTER_FRAME);
}

void BuyView::draw() {
  drawn_ = true;
  const double W = Quorrin::stageFullW, H = Quorrin::stageFullH;
  double barHeight = 0;
  if (overBattle_) {
    drawBattleHeader();
    barHeight = Numbers::roundHalfUp(HEADER_HEIGHT * sy());
  }
  layer_ = addChild(std::make_shared<Sprite>());
  overlayLayer_ = addChild(std::make_shared<Sprite>());

  film_ = std::make_shared<Sprite>();
  for (int r = 0; r < BuyModel::ROW_COUNT; ++r) rows_[r] = film_->addChild(makeRow(r));
  // Measured after the last row is added, since the film's size comes from its children.
  filmHeight_ = film_->height();
  const double filmWidth = film_->width();

  if (MainModel::instance) {
    clipHeight_ = MainModel::instance->mainViewFrame.height;
  } else {
    const double tabsBottom =
        Numbers::roundHalfUp(HEADER_HEIGHT * sy()) + 15 * sy() + MENU_TABS_HEIGHT * sx();
    clipHeight_ = Numbers::roundHalfUp(H - MainView::UNSCALED_BANNER_SPACE - tabsBottom);
  }
  clip_ = layer_->addChild(std::make_shared<Sprite>());
  clip_->addChild(film_);
  clip_->setClipRect(engine::Rectangle{0, 0, filmWidth, clipHeight_});
  // Only x gets a pivot, so clip_->y() is still the top edge, while the left edge has to be worked
  // back from the pivot.
  clip_->setPivotX(Numbers::roundHalfUp(filmWidth * 0.5));
  clip_->place(W * 0.5, overBattle_ ? barHeight + 10 * sy() : 10 * sy());
  const double clipLeft = clip_->x() - clip_->pivotX(), clipTop = clip_->y();

  sliderSlot_ = layer_->addChild(MenuArt::image("SliderSlot"));
  sliderSlot_->setPosition(clipLeft + filmWidth + 10 * sx(), clipTop);
  slider_ = layer_->addChild(MenuArt::image("Slider"));
  slider_->setPosition(sliderSlot_->x() + sx(), sliderSlot_->y() + sy());
  sliderTop_ = slider_->y();
  // If the slider is taller than its slot, the range collapses to a single point. std::clamp needs
  // its lower bound not to exceed the upper one.
  sliderBottom_ = std::max(sliderTop_, sliderSlot_->y() + sliderSlot_->height() - 1 - slider_->height());

  back_ = layer_->addChild(MenuArt::button("Back"));
  // The order matters from here: keepBackClearOfBanner reads the layer's y and Back's height, and
  // Back is then placed below the window height it may have shortened.
  if (!overBattle_ && MainView::instance && MainView::instance->topBar)
    layer_->setY(MainView::instance->topBar->height());
  if (!overBattle_) keepBackClearOfBanner(clipTop);
  back_->place(20 * sx(), clipTop + clipHeight_ + 10 * sy());
  showLasting();
  wire();
  if (!overBattle_) handBackMenuButtons();
}

std::shared_ptr<Sprite> BuyView::makeRow(int row) {
  auto sprite = std::make_shared<Sprite>();
  auto button = sprite->addChild(std::make_shared<Button>(
      MenuArt::texture(rowArt(row, "Idle")), std::string{}, MenuArt::texture(rowArt(row, "Pushed"))));
  // The name carries the number that the tap handler parses and gives to buyCoins: row 0 is "-1"
  // and row 1 is "0".
  button->setName(std::to_string(row - 1));
  const double bw = button->width(), bh = button->height();

  auto amount = sprite->addChild(
      MenuArt::label(Utilities::applyCommas(GameData::buyAmounts[row]), TextField::BITMAP_NUMBER_FONT));
  amount->setTouchable(false);
  amount->align("left", "center");
  amount->place(bw * 0.2, bh * 0.5);
  if (BuyModel::isFreeRow(row)) {
    auto label = sprite->addChild(MenuArt::label(row == BuyModel::LIKE_ROW ? "LIKE US" : "WATCH VIDEO",
                                                 TextField::BITMAP_TITLE_FONT_RESIZED, LIKE_LABEL_SIZE));
    label->setTouchable(false);
    label->align("right", "center");
    label->place(bw * 0.85, amount->y());
  } else {
    auto label =
        sprite->addChild(MenuArt::label("+ NO ADS", TextField::BITMAP_TITLE_FONT_RESIZED, NO_ADS_SIZE));
    label->setTouchable(false);
    label->align("left", "center");
    // x less pivotX is the amount's left edge, so the label begins 10 * sx past its right edge
    // however many digits the amount has.
    label->place(amount->x() - amount->pivotX() + amount->width() + 10 * sx(), bh * 0.5);
  }
  // Rows stack by their own button's height, which leaves no gaps or overlaps only while the art
  // of all rows is equally high.
  sprite->setY(Numbers::roundHalfUp(row * bh));
  rowButtons_[row] = button;
  return sprite;
}

void BuyView::drawBattleHeader() {
  const double W = Quorrin::stageFullW, H = Quorrin::stageFullH;
  auto gradient = addChild(std::make_shared<engine::Quad>(W, H, 0xA17B08));
  gradient->setVertexColor(2, 0x000094);
  gradient->setVertexColor(3, 0x840000);
  auto bar =
      addChild(std::make_shared<engine::Quad>(W, Numbers::roundHalfUp(HEADER_HEIGHT * sy()), 0x000000));
  bar->setAlpha(0.5);
  auto coins = addChild(MenuArt::image("Coins"));
  coins->setTouchable(false);
  coins->align("left", "center");
  coins->place(20 * sx(), bar->height() * 0.5);
  coinCount_ =
      addChild(MenuArt::label(Utilities::applyCommas(GameData::coins), TextField::BITMAP_NUMBER_FONT));
  coinCount_->setTouchable(false);
  coinCount_->align("left", "center");
  coinCount_->place(coins->x() + coins->width() + 10 * sx(), 30 * sy());
  auto title = addChild(MenuArt::label("GET COINS", TextField::BITMAP_TITLE_FONT));
  title->setTouchable(false);
  title->align();
  title->place(W * 0.5, bar->height() * 0.5);
  if (hideBattleLoadingCircle) hideBattleLoadingCircle();
}

void BuyView::wire() {
  for (int r = 0; r < BuyModel::ROW_COUNT; ++r) {
    const auto& button = rowButtons_[r];
    // The handler holds the button by shared pointer and the button holds the handler, so removing
    // the listeners in unwire is also what lets the button be freed.
    button->addEventListener(
        engine::EventType::TRIGGERED,
        [this, button](engine::Event&) {
          // The touch that dragged the film does not choose the row it ends on.
          if (filmMoving_ || closing_) return;
          MSFX::play(Effects::buttonClick);
          model_->buyCoins(std::stoi(button->name()));
        },
        this);
  }
  back_->addEventListener(
      engine::EventType::TRIGGERED,
      [this](engine::Event&) {
        if (overBattle_)
          closeOverTheBattle(true);
        else
          goBackFromMenu();
      },
      this);
  film_->addEventListener(
      engine::EventType::TOUCH, [this](engine::Event& e) { onFilmTouch(e); }, this);
  slider_->addEventListener(
      engine::EventType::TOUCH, [this](engine::Event& e) { onSliderTouch(e); }, this);
  addEventListener(
      engine::EventType::ENTER_FRAME, [this](engine::Event&) { onFrame(); }, this);
}

// A touch becomes a drag only after the film has been pulled DRAG_SENSITIVITY_Y from where the
// touch began; shorter movement still counts as a tap. filmMoving_ is cleared at the start of the
// next touch and not at the end of this one, because the row's trigger handler still has to see
// it.
void BuyView::onFilmTouch(engine::Event& event) {
  auto& touches = static_cast<engine::TouchEvent&>(event);
  if (touches.getTouch(film_.get(), engine::TouchPhase::BEGAN)) {
    filmMoving_ = false;
    allowDrag_ = false;
    // Starts from the destination and not from the film's present y, so a touch during the easing
    // carries on from where the film was heading.
    filmStartPosition_ = filmCurrentPosition_ = filmDestination_;
    return;
  }
  const engine::Touch* moved = touches.getTouch(film_.get(), engine::TouchPhase::MOVED);
  if (!moved) return;
  // This sum is not clamped, only the destination is. A finger that went 30 past an end must come
  // back 30 before the film follows again.
  filmCurrentPosition_ += moved->getMovement(clip_.get()).y;
  if (std::abs(filmCurrentPosition_ - filmStartPosition_) >= GameData::DRAG_SENSITIVITY_Y) allowDrag_ = true;
  if (!allowDrag_) return;
  setDestination(filmCurrentPosition_);
  // The slider follows the destination at once, while the film eases after it.
  placeSlider(filmFraction(filmDestination_, filmHeight_, clipHeight_));
  filmMoving_ = true;
}

void BuyView::onSliderTouch(engine::Event& event) {
  auto& touches = static_cast<engine::TouchEvent&>(event);
  const engine::Touch* moved = touches.getTouch(slider_.get(), engine::TouchPhase::MOVED);
  if (!moved) return;
  // With limits 20 and 120, a slider at 45 gives the fraction 0.25; a film of 500 in a window of
  // 300 is then sent to -50. The slider is clamped first, which keeps the fraction between 0 and
  // 1.
  slider_->setY(std::clamp(slider_->y() + moved->getMovement(layer_.get()).y, sliderTop_, sliderBottom_));
  const double span = sliderBottom_ - sliderTop_;
  const double fraction = span > 0 ? (slider_->y() - sliderTop_) / span : 0;
  setDestination(-(filmHeight_ - clipHeight_) * fraction);
}

void BuyView::setDestination(double destination) {
  // A film of 500 in a window of 300 may go down to -200. One shorter than its window would give a
  // positive bound, which the min turns to 0, so it stays at the top.
  const double lowest = std::min(0.0, clipHeight_ - filmHeight_);
  filmDestination_ = std::clamp(destination, lowest, 0.0);
}

void BuyView::placeSlider(double fraction) {
  slider_->setY(std::clamp(sliderTop_ + (sliderBottom_ - sliderTop_) * fraction, sliderTop_, sliderBottom_));
}

void BuyView::onFrame() {
  // Each frame covers a fifth of what is left: towards -100 the film goes 0, -20, -36, -48.8. The
  // speed therefore depends on the frame rate.
  film_->setY((1 - FILM_EASE) * film_->y() + FILM_EASE * filmDestination_);
  // The count starts to fall only once draw has wired the frame listener. It reaches 0 on the
  // tenth frame and stays there, so the fade starts once.
  if (fadeCount_ > 0 && --fadeCount_ == 0) fadeIn();
}

void BuyView::showLasting() {
  const bool videoReady = model_->videoRewardsEnabled;
  rowButtons_[BuyModel::VIDEO_ROW]->setEnabled(videoReady);
  rows_[BuyModel::VIDEO_ROW]->setAlpha(videoReady ? 1.0 : DISABLED_ALPHA);
  // The count exists only over a battle, where the shop draws its own header.
  if (coinCount_) {
    coinCount_->setText(Utilities::applyCommas(GameData::coins));
    coinCount_->align("left", "center");
  }
}

void BuyView::update(engine::Event&) {
  using namespace ModelUpdateProtocol;
  if (assetsArrived()) draw();
  // The window state is not taken before the screen is drawn, because overlayLayer_ does not exist
  // until then; a request made earlier stays in the model.
  if (!drawn_) return;
  showLasting();
  const std::string state = takeWindowState(model_->purchaseCompleteViewState);
  if (state == WindowState::OPEN) {
    // A grant that arrives while a confirmation shows replaces it.
    if (auto old = std::move(window_)) overlayLayer_->removeChild(old, true);
    window_ = std::make_shared<PurchaseCompleteView>(this, model_);
    overlayLayer_->addChild(window_);
  } else if (state == WindowState::CLOSE && window_) {
    // Moving the pointer out empties window_ before the removal, so goBack no longer passes the
    // key to a window that is on its way out.
    auto window = std::move(window_);
    overlayLayer_->removeChild(window, true);
  }
}

void BuyView::goBackFromMenu() {
  if (closing_) return;
  MSFX::play(Effects::buttonClick);
  if (!MainModel::instance) return;
  // A player who came from MORE_VIEW is taken to HERO_VIEW, and the menu button is selected to
  // match; other views are returned to directly.
  if (Game::previousView == Game::MORE_VIEW) {
    if (MainView::instance) MainView::instance->selectButton(Game::HERO_VIEW);
    MainModel::instance->changeView(Game::HERO_VIEW);
  } else {
    MainModel::instance->changeView(Game::previousView);
  }
}

void BuyView::closeOverTheBattle(bool withClick) {
  MenuArt::fadeOutOverBattle(*this, closing_, withClick, closeOverBattle);
}

// An open confirmation gets the key first. Before the screen is drawn the key is taken without
// effect, so nothing else acts on it while the shop loads.
bool BuyView::goBack() {
  if (window_) return window_->goBack();
  if (!drawn_) return true;
  if (overBattle_)
    closeOverTheBattle(false);
  else
    goBackFromMenu();
  return true;
}

}  // namespace quorrin
