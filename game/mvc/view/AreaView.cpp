/*
 * Shows the areas as a film of cards that is dragged sideways and settles with one card in the
 * middle. update() builds the scene when the assets arrive, and afterwards follows the model: it
 * opens and closes the unlock window and freezes the view once an attack is accepted. Touches only
 * move levelFilmDestinationX_; onFrame() eases the film towards it, picks the card in focus and
 * tells the model of a new selection. filmActive_ gates both, so clearing it halts the film
 * without removing listeners.
 */
#include "game/mvc/view/AreaView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/app/Engine.h"
#include "engine/input/TouchEvent.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/interfaces/ModelUpdateProtocol.h"
#include "game/main/Game.h"
#include "game/mvc/model/MainModel.h"
#include "game/mvc/view/MainView.h"
#include "game/mvc/view/MenuArt.h"
#include "game/mvc/view/UnlockAreaView.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

namespace {
std::string upper(std::string text) {
  // The unsigned char matters: std::toupper is undefined for negative values, which a plain char
  // can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// The film's position as a text with one decimal: the film has come to rest when two frames agree.
std::string oneDecimal(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

std::shared_ptr<engine::Quad> blackQuad(double w, double h, double alpha) {
  auto quad = std::make_shared<engine::Quad>(w, h, 0x000000);
  quad->setAlpha(alpha);
  return quad;
}
}  // namespace

void AreaView::unwire() {
  removeEventListenersOf(this, engine::EventType::ENTER_FRAME);
  // The film exists only after draw(), so it can be null when the view goes before its assets
  // came.
  if (levelFilm_) levelFilm_->removeEventListenersOf(this);
  filmActive_ = false;
}

// Works because makeCard() sets each card's pivot to its top centre, which makes card.x() the
// middle of the card.
double AreaView::cardCentre(const Sprite& card) const {
  return levelFilm_->localToGlobal({card.x(), card.y()}).x;
}

// Builds both the locked and the unlocked panel and shows one of them, so unlocking later is only
// a change of visibility. The child names "locked", "unlocked" and "cover" are looked up by
// showSelectedUnlocked() and onFrame(), and the card's own name is compared with
// GameData::selectedLevel; renaming one here breaks those lookups.
std::shared_ptr<Sprite> AreaView::makeCard(std::size_t index) {
  const double sx = Quorrin::scaleFactor.x, sy = Quorrin::scaleFactor.y;
  const std::string name(GameData::levelNames[index]);
  auto card = std::make_shared<Sprite>();
  card->setName(name);
  auto picture = card->addChild(MenuArt::image(name));
  picture->setName(name);
  const double w = picture->width(), h = picture->height();

  auto locked = card->addChild(std::make_shared<Sprite>());
  locked->setName("locked");
  locked->setTouchable(false);
  locked->addChild(blackQuad(w, h, 0.7));
  auto padlock = locked->addChild(MenuArt::image("Padlock"));
  padlock->align();
  padlock->place(w * 0.5, h * 0.5);
  auto row = locked->addChild(std::make_shared<Sprite>());
  auto unlockLabel = row->addChild(MenuArt::label("Unlock:", TextField::BITMAP_TITLE_FONT_RESIZED, 20));
  unlockLabel->align("left", "top");
  auto coin = row->addChild(MenuArt::image("Coin"));
  coin->align("left", "center");
  coin->place(unlockLabel->width() + 15 * sx, unlockLabel->height() * 0.5);
  auto cost = row->addChild(MenuArt::label(Utilities::applyCommas(GameData::levelCosts[index]),
                                           TextField::BITMAP_NUMBER_FONT_RESIZED, 24));
  cost->align("left", "center");
  cost->place(coin->x() + coin->width() + 3 * sx, coin->y());
  // Aligned after its three pieces are placed, since the pivot depends on the finished width.
  row->align("center", "bottom");
  row->place(w * 0.5, h * 0.95);

  auto unlocked = card->addChild(std::make_shared<Sprite>());
  unlocked->setName("unlocked");
  unlocked->setTouchable(false);
  auto panel = unlocked->addChild(blackQuad(w * 0.4, h * 0.22, 0.4));
  auto group = unlocked->addChild(std::make_shared<Sprite>());
  auto icon = group->addChild(MenuArt::image("VictoriesIcon"));
  icon->align("left", "top");
  auto battles = group->addChild(MenuArt::label(std::to_string(GameData::levels[index].battles) + "/20",
                                                TextField::BITMAP_NUMBER_FONT_RESIZED, 24));
  battles->setName("battles");
  battles->align("left", "center");
  battles->place(icon->width() + 8 * sx, icon->height() * 0.5);
  group->align();
  group->place(panel->width() * 0.5, panel->height() * 0.5);
  unlocked->align("center", "bottom");
  unlocked->place(w * 0.5, h - 10 * sy);

  auto band = card->addChild(blackQuad(w, h * 0.23, 0.4));
  auto title = card->addChild(MenuArt::label(upper(name), TextField::BITMAP_TITLE_FONT));
  title->align();
  title->place(w * 0.5, band->height() * 0.5);
  auto difficulty =
      card->addChild(MenuArt::image("Difficulty" + std::to_string(GameData::levelDifficulties[index])));
  difficulty->align();
  difficulty->place(w * 0.1, band->height() * 0.5);

  // Added last so that it darkens the whole card. The first card starts clear and the others half
  // dark; onFrame() fades them from there.
  auto cover = card->addChild(blackQuad(w, h, index == 0 ? 0.0 : 0.5));
  cover->setName("cover");

  const bool isLocked = GameData::levels[index].locked;
  locked->setVisible(isLocked);
  unlocked->setVisible(!isLocked);
  card->align("center", "top");
  return card;
}

void AreaView::draw() {
  const double W = Quorrin::stageFullW;
  const double sx = Quorrin::scaleFactor.x;
  stageHW_ = Numbers::roundHalfUp(W * 0.5);
  // The middle half of the stage is the band in which a card can gain focus: 200 to 600 on a stage
  // 800 wide.
  stageLeftLimit_ = Numbers::roundHalfUp(W * 0.25);
  stageRightLimit_ = Numbers::roundHalfUp(W * 0.75);

  mainLayer_ = addChild(std::make_shared<Sprite>());
  overlayLayer_ = addChild(std::make_shared<Sprite>());
  levelFilm_ = mainLayer_->addChild(std::make_shared<Sprite>());

  // The shorter list sets the count, so neither is read past its end.
  const std::size_t count = std::min(GameData::levels.size(), GameData::levelNames.size());
  for (std::size_t i = 0; i < count; ++i) {
    auto card = makeCard(i);
    cardWidth_ = card->width();
    // The spacing takes all cards to be equally wide, as each is placed by its own width times its
    // index.
    card->setPosition(Numbers::roundHalfUp(i * cardWidth_ + CARD_GAP * i * sx), 0);
    levelFilm_->addChild(card);
    levelSprites_.push_back(card);
  }

  backButton_ = mainLayer_->addChild(MenuArt::button("Back"));
  attackButton_ = mainLayer_->addChild(MenuArt::button("Attack"));
  backButton_->align("left", "bottom");
  attackButton_->align("left", "bottom");
  // Equal space left of, between and right of the buttons. With 800 for the stage and 250 for each
  // button the gap is 100, so they start at 100 and 450.
  const double gap = (W - backButton_->width() - attackButton_->width()) / 3;
  double buttonsY = 0;
  if (MainView::instance && MainModel::instance)
    buttonsY = MainView::instance->buttonsSprite->height() + MainModel::instance->mainViewFrame.height;
  backButton_->place(gap, buttonsY);
  attackButton_->place(backButton_->x() + backButton_->width() + gap, buttonsY);

  levelFilm_->align("left", "center");
  // Puts the middle of the first card on the middle of the stage; the limits below are reckoned
  // from this position.
  levelFilm_->setPosition(stageHW_ - cardWidth_ * 0.5,
                          Numbers::roundHalfUp((backButton_->y() - backButton_->height()) * 0.5));
  if (MainView::instance && MainView::instance->topBar)
    mainLayer_->setY(MainView::instance->topBar->height());

  // The left limit is the largest x and the right limit the smallest, each a little past the point
  // where the first or last card is centred. With x 250, a film 1600 wide and cards 300 wide, the
  // last card is centred at 250 - 1600 + 300 = -1050. Both must be set before the film is moved to
  // the selected card.
  levelFilmLeftLimit_ = Numbers::roundHalfUp(levelFilm_->x() + END_OVERDRAG * sx);
  levelFilmRightLimit_ =
      Numbers::roundHalfUp(levelFilm_->x() - levelFilm_->width() + cardWidth_ - END_OVERDRAG * sx);

  for (const auto& card : levelSprites_)
    if (card->name() == GameData::selectedLevel) {
      levelFilm_->setX(levelFilm_->x() + (stageHW_ - cardCentre(*card)));
      break;
    }
  // Starts at the destination, otherwise the first frames would ease the film away from the
  // selected card.
  levelFilmDestinationX_ = levelFilm_->x();
  drawn_ = true;
}

void AreaView::update(engine::Event&) {
  using namespace ModelUpdateProtocol;
  if (assetsArrived()) {
    draw();
    fadeIn();
    filmActive_ = true;
    levelFilm_->addEventListener(
        engine::EventType::TOUCH, [this](engine::Event& e) { onFilmTouch(e); }, this);
    backButton_->addEventListener(
        engine::EventType::TRIGGERED,
        [](engine::Event&) {
          MSFX::play(Effects::buttonClick);
          int previous = Game::previousView;
          // The buy and more views are not returned to; the hero view takes their place.
          if (previous == Game::BUY_VIEW || previous == Game::MORE_VIEW) previous = Game::HERO_VIEW;
          if (MainView::instance) MainView::instance->selectButton(previous);
          if (MainModel::instance) MainModel::instance->changeView(previous);
        },
        this);
    attackButton_->addEventListener(
        engine::EventType::TRIGGERED,
        [this](engine::Event&) {
          MSFX::play(Effects::buttonClick);
          model_->areaTouch();
        },
        this);
    addEventListener(
        engine::EventType::ENTER_FRAME, [this](engine::Event&) { onFrame(); }, this);
    handBackMenuButtons();
  }
  // Model updates can come before the assets, when there are no layers or cards to work on.
  if (!drawn_) return;

  std::string unlock = takeWindowState(model_->areaViewUnlockState);
  if (unlock == WindowState::OPEN && !unlockWindow_) {
    filmActive_ = false;
    unlockWindow_ = std::make_shared<UnlockAreaView>(this, model_);
    overlayLayer_->addChild(unlockWindow_);
  } else if (unlock == WindowState::CLOSE && unlockWindow_) {
    // Moving the pointer out empties the member first, while the local one keeps the window alive
    // until it has left the layer.
    auto window = std::move(unlockWindow_);
    overlayLayer_->removeChild(window, true);
    // Closing the unlock window must not wake the film when an attack has already been accepted.
    filmActive_ = !battleFrozen_;
  }
  if (model_->attackAccepted && !battleFrozen_) freezeForBattle();
  showSelectedUnlocked();
}

void AreaView::freezeForBattle() {
  battleFrozen_ = true;
  filmActive_ = false;
  setTouchable(false);
}

// Runs on every update and swaps the panels once the selected area is no longer locked. Index i
// fits both lists because draw() adds the cards in the order of GameData::levels.
void AreaView::showSelectedUnlocked() {
  for (std::size_t i = 0; i < levelSprites_.size(); ++i) {
    const auto& card = levelSprites_[i];
    if (GameData::levels[i].locked || card->name() != GameData::selectedLevel) continue;
    card->getChildByName("unlocked")->setVisible(true);
    card->getChildByName("locked")->setVisible(false);
    break;
  }
}

void AreaView::onFilmTouch(engine::Event& event) {
  if (!filmActive_) return;
  const engine::Touch* touch = static_cast<engine::TouchEvent&>(event).getTouch(levelFilm_.get());
  if (!touch) return;
  const std::string& phase = touch->phase();
  if (phase == engine::TouchPhase::BEGAN) {
    touchStop_ = filmMoved_ = allowDrag_ = false;
    // Starts from the destination and not from the film's present x, so a drag begun while the
    // film still glides carries on from where it was heading.
    levelFilmStartPositionX_ = levelFilmCurrentPositionX_ = levelFilmDestinationX_;
  } else if (phase == engine::TouchPhase::MOVED) {
    levelFilmCurrentPositionX_ += touch->getMovement(nullptr).x;
    // Measures the net distance from the start, so small jitter stays a tap. With a threshold of
    // 10, three moves of 4 pass it on the third; from then on the drag holds until the next touch,
    // even if the finger comes back.
    if (std::fabs(levelFilmCurrentPositionX_ - levelFilmStartPositionX_) >= GameData::DRAG_SENSITIVITY_X)
      allowDrag_ = true;
    if (allowDrag_) {
      // Only the destination is clamped. The raw position runs on, so a finger that went past the
      // end must come back as far before the film follows.
      levelFilmDestinationX_ =
          std::clamp(levelFilmCurrentPositionX_, levelFilmRightLimit_, levelFilmLeftLimit_);
      filmMoved_ = true;
    }
  } else if (phase == engine::TouchPhase::ENDED) {
    touchStop_ = true;
    // A touch that never became a drag is a tap and goes to the model.
    if (!filmMoved_) model_->areaTouch(touch);
  }
}

void AreaView::onFrame() {
  if (!filmActive_) return;
  const double W = Quorrin::stageFullW;
  // Covers a fixed share of the remaining way each frame: with an EASE of 0.2, a film at 100 bound
  // for 200 goes to 120, then 136. It is applied after the loop, so all cards are judged by the
  // same old position.
  const double nextX = levelFilm_->x() * (1 - EASE) + levelFilmDestinationX_ * EASE;
  bool focused = false;
  for (const auto& card : levelSprites_) {
    const double c = cardCentre(*card);
    const double half = card->width() * 0.5;
    // Hides cards that lie wholly beyond either edge of the stage.
    card->setVisible(!(c + half < 0 || c - half > W));
    auto cover = card->getChildByName("cover");
    if (c > stageLeftLimit_ && c < stageRightLimit_) {
      // Only the first card found in the band gets the focus; another one in it is darkened
      // instead.
      if (!focused) {
        focused = true;
        if (cover->alpha() > 0) cover->setAlpha(cover->alpha() - FOCUS_FADE);
        // Tells the model only of a change, not on every frame.
        if (card->name() != GameData::selectedLevel) model_->selectLevel(card->name());
      } else if (cover->alpha() < COVER_MAX) {
        cover->setAlpha(cover->alpha() + FOCUS_FADE);
      }
      // Once the finger is up and the film has come to rest, aims it so that this card is centred:
      // with the card at 350, the middle at 400 and the film at 100, the destination becomes 150.
      // Clearing touchStop_ makes this happen once per touch, and the easing starts on the next
      // frame.
      if (touchStop_ && oneDecimal(levelFilm_->x()) == oneDecimal(nextX)) {
        touchStop_ = false;
        levelFilmDestinationX_ = levelFilm_->x() + (stageHW_ - c);
        break;
      }
    } else if (cover->alpha() < COVER_MAX) {
      cover->setAlpha(cover->alpha() + OUTSIDE_FADE);
    }
  }
  levelFilm_->setX(nextX);
}

// Only an open unlock window takes the back key; false leaves it to the caller.
bool AreaView::goBack() { return unlockWindow_ ? unlockWindow_->goBack() : false; }

}  // namespace quorrin
