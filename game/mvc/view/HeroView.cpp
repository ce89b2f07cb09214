/*
 * Shows the hero's four attributes with a plus button each, and the hero's points, either as a
 * menu page or over a battle. arriving() settles which, and update() calls draw() once the assets
 * are there; the header, the back button and the shop's layer are built only over a battle. A plus
 * button notes its attribute and asks the model for a window, which update() then adds or removes
 * while refreshing the numbers. goBack() goes to the topmost thing first: the shop, the window,
 * then the view itself.
 */
#include "game/mvc/view/HeroView.h"

#include "engine/app/Engine.h"
#include "engine/display/Quad.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/interfaces/ModelUpdateProtocol.h"
#include "game/main/Game.h"
#include "game/mvc/model/MainModel.h"
#include "game/mvc/view/AttributeUpgradeView.h"
#include "game/mvc/view/BuyView.h"
#include "game/mvc/view/MainView.h"
#include "game/mvc/view/MenuArt.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

// This hook and openShopOverBattle are tested before they are called, so either may stay unset.
std::function<void()> HeroView::hideBattleLoadingCircle;
std::function<void()> HeroView::closeOverBattle;
std::function<void()> HeroView::openShopOverBattle;

namespace {
constexpr const char* BAR_ART[HeroView::ATTRIBUTE_COUNT] = {"StrengthBar", "ArmorBar", "IntellectBar",
                                                            "TacticsBar"};

// The cases follow the order of BAR_ART, since draw() uses one index for the bar and its value.
// The last attribute is the default case.
std::int32_t valueOf(int attribute) {
  const HeroRecord& hero = GameData::hero;
  switch (attribute) {
    case 0:
      return hero.strength;
    case 1:
      return hero.armor;
    case 2:
      return hero.intellect;
    default:
      return hero.tactics;
  }
}
}  // namespace

void HeroView::arriving() { overBattle_ = Game::currentState == Game::GAME_STATE; }

void HeroView::unwire() {
  // The buttons exist only after draw(), so each is tested before its listeners are removed.
  for (const auto& b : plus_)
    if (b) b->removeEventListenersOf(this);
  if (back_) back_->removeEventListenersOf(this);
}

void HeroView::draw() {
  drawn_ = true;
  const double W = Quorrin::stageFullW, H = Quorrin::stageFullH;
  const double sx = Quorrin::scaleFactor.x, sy = Quorrin::scaleFactor.y;
  double barHeight = 0;
  // Stays 0 on the menu page, so that the layout sums below serve both cases.
  if (overBattle_) barHeight = Numbers::roundHalfUp(60 * sy);
  if (overBattle_) drawBattleHeader();

  // The order of adding puts the upgrade window above the page and the shop above both.
  mainLayer_ = addChild(std::make_shared<Sprite>());
  overlayLayer_ = addChild(std::make_shared<Sprite>());
  if (overBattle_) shopLayer_ = addChild(std::make_shared<Sprite>());

  block_ = mainLayer_->addChild(std::make_shared<Sprite>());
  // Cut to whole pixels and taken off each step, so that neighbouring bars overlap a little. With
  // a scale of 1 and bars 50 high they start at 0, 48, 96 and 144.
  const double overlap = Numbers::toInt32(2 * sy);
  double y = 0;
  for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
    bars_[i] = block_->addChild(MenuArt::image(BAR_ART[i]));
    bars_[i]->setTouchable(false);
    bars_[i]->place(0, y);
    const double bw = bars_[i]->width(), bh = bars_[i]->height();
    plus_[i] = block_->addChild(MenuArt::button("AttributeButton"));
    plus_[i]->align("right", "center");
    plus_[i]->place(bw * 0.96, y + bh * 0.465);
    values_[i] = block_->addChild(
        MenuArt::label(std::to_string(valueOf(i)), TextField::BITMAP_NUMBER_FONT_RESIZED, 22));
    values_[i]->align();
    values_[i]->place(bw * 0.68, plus_[i]->y());
    y += bh - overlap;
  }

  pointsImage_ = mainLayer_->addChild(MenuArt::image("AttributePoints"));
  pointsImage_->setTouchable(false);
  points_ = mainLayer_->addChild(
      MenuArt::label(std::to_string(GameData::hero.points), TextField::BITMAP_NUMBER_FONT_RESIZED, 22));

  const double blockW = block_->width(), blockH = block_->height();
  // A quarter of the free width goes before the block and another between it and the points
  // picture; the remaining half stays on the right. With W = 1000, a block of 400 and a picture of
  // 200, the gap is 100: the block starts at 100 and the picture at 600.
  const double gap = (W - blockW - pointsImage_->width()) / 4;
  double blockCentreY = (H - barHeight) / 2;
  if (!overBattle_ && MainModel::instance) {
    mainLayer_->setY(MainModel::instance->mainViewFrame.y);
    blockCentreY = MainModel::instance->mainViewFrame.height / 2;
  } else if (overBattle_) {
    mainLayer_->setY(barHeight);
  }
  block_->place(gap, blockCentreY - blockH / 2);
  // Centres the picture a quarter of the block's height above the block's own centre.
  pointsImage_->place(block_->x() + blockW + gap, blockCentreY - blockH / 4 - pointsImage_->height() / 2);
  showValues();

  if (overBattle_) {
    back_ = mainLayer_->addChild(MenuArt::button("Back"));
    back_->align("left", "top");
    // On wide screens the block stands low: the button stays whole on the screen.
    const double lowest = H - barHeight - back_->height() - 10 * sy;
    // With H = 600, a header of 60, a button 50 high and a scale of 1, lowest is 480. A block
    // ending at 460 would put the button at 500, so it goes to 480.
    back_->place(20 * sx, std::min(block_->y() + blockH + 40 * sy, lowest));
    back_->addEventListener(
        engine::EventType::TRIGGERED, [this](engine::Event&) { closeOverTheBattle(true); }, this);
  }

  fadeIn();
  for (int i = 0; i < ATTRIBUTE_COUNT; ++i)
    plus_[i]->addEventListener(
        engine::EventType::TRIGGERED,
        [this, i](engine::Event&) {
          // Once the view is closing, a tap on a plus button must not open a window.
          if (closing_) return;
          MSFX::play(Effects::buttonClick);
          // Stored before the window is asked for, because update() reads it when it makes the
          // window.
          attributeClicked = ATTRIBUTES[i];
          model_->openAttributeWindow();
        },
        this);
  if (!overBattle_) handBackMenuButtons();
}

void HeroView::drawBattleHeader() {
  const double W = Quorrin::stageFullW, H = Quorrin::stageFullH;
  const double sx = Quorrin::scaleFactor.x, sy = Quorrin::scaleFactor.y;
  auto gradient = addChild(std::make_shared<engine::Quad>(W, H, 0xA17B08));
  gradient->setVertexColor(2, 0x000094);
  gradient->setVertexColor(3, 0x840000);
  auto bar = addChild(std::make_shared<engine::Quad>(W, Numbers::roundHalfUp(60 * sy), 0x000000));
  bar->setAlpha(0.5);
  auto coins = addChild(MenuArt::image("Coins"));
  coins->setTouchable(false);
  coins->align("left", "center");
  coins->place(20 * sx, bar->height() * 0.5);
  coinCount_ =
      addChild(MenuArt::label(Utilities::applyCommas(GameData::coins), TextField::BITMAP_NUMBER_FONT));
  coinCount_->align("left", "center");
  coinCount_->place(coins->x() + coins->width() + 10 * sx, 30 * sy);
  auto title = addChild(MenuArt::label("UPGRADE HERO", TextField::BITMAP_TITLE_FONT));
  title->align();
  title->place(W * 0.5, bar->height() * 0.5);
  if (hideBattleLoadingCircle) hideBattleLoadingCircle();
}

void HeroView::showValues() {
  for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
    values_[i]->setText(std::to_string(valueOf(i)));
    // Aligned again after each change, since a new text can have another width, as when 9 becomes
    // 10.
    values_[i]->align();
  }
  points_->setText(std::to_string(GameData::hero.points));
  points_->align("center", "top");
  points_->place(pointsImage_->x() + pointsImage_->width() / 2,
                 pointsImage_->y() + pointsImage_->height() / 2 + 4 * Quorrin::scaleFactor.y);
  // The coin count is made in drawBattleHeader(), so the menu page has none.
  if (coinCount_) {
    coinCount_->setText(Utilities::applyCommas(GameData::coins));
    coinCount_->align("left", "center");
  }
}

void HeroView::update(engine::Event&) {
  using namespace ModelUpdateProtocol;
  if (assetsArrived()) draw();
  // Without this an update before the assets arrive would reach labels and layers that draw() has
  // not made.
  if (!drawn_) return;
  std::string state = takeWindowState(model_->attributeUpgradeViewState);
  // The test for window_ keeps a repeated open request from stacking a second window.
  if (state == WindowState::OPEN && !window_) {
    window_ = std::make_shared<AttributeUpgradeView>(this, model_, attributeClicked);
    overlayLayer_->addChild(window_);
  } else if (state == WindowState::CLOSE && window_) {
    // Moving it out empties window_ before the removal starts, while the local pointer keeps the
    // window alive until the removal is over.
    auto window = std::move(window_);
    overlayLayer_->removeChild(window, true);
  }
  showValues();
}

void HeroView::getCoinsOverBattle() {
  if (overBattle_ && drawn_ && !closing_ && !shop_.view() && openShopOverBattle) openShopOverBattle();
}

void HeroView::openShop() {
  if (!shopLayer_ || closing_) return;
  // The page under the shop takes no touches while it is open. closeShop() gives them back, unless
  // the view is already closing.
  mainLayer_->setTouchable(false);
  shop_.open(*shopLayer_);
}

void HeroView::closeShop() {
  if (!shop_.close()) return;
  showValues();
  if (!closing_) mainLayer_->setTouchable(true);
}

void HeroView::closeOverTheBattle(bool withClick) {
  MenuArt::fadeOutOverBattle(*this, closing_, withClick, closeOverBattle);
}

bool HeroView::goBack() {
  if (shop_.view()) return shop_.view()->goBack();
  if (window_) return window_->goBack();
  if (!overBattle_) return false;
  // Over a battle the call counts as handled even before draw(), when there is nothing to fade out
  // yet.
  if (drawn_) closeOverTheBattle(false);
  return true;
}

}  // namespace quorrin
