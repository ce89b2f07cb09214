/*
 * Builds and runs the battle's HUD: power bar, level, victories and coin readouts, ability row
 * with cooldowns, and the windows opened over them. Model updates arrive at update(), which takes
 * the pending window states and flags, opens or closes windows on the overlay layer, then
 * refreshes the readouts through loadModelData(). Buttons go the other way, to the controller or
 * straight into the model. Nothing is built until the view reaches the stage, and listening_ gates
 * updates and button actions from then until disposeView(). Tweens and the static HeroView
 * callbacks capture this view, so they must be removed before it is destroyed.
 */
#include "game/mvc/view/GameUIView.h"

#include <algorithm>

#include "engine/anim/Juggler.h"
#include "engine/app/Engine.h"
#include "engine/display/Stage.h"
#include "engine/input/Keyboard.h"
#include "engine/input/KeyboardEvent.h"
#include "game/Quorrin.h"
#include "game/display/Alignment.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/interfaces/ModelUpdateProtocol.h"
#include "game/main/Assets.h"
#include "game/mvc/controller/GameController.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/AbilityCastView.h"
#include "game/mvc/view/AbilityPowerView.h"
#include "game/mvc/view/AreaCompleteView.h"
#include "game/mvc/view/GameView.h"
#include "game/mvc/view/HeroView.h"
#include "game/mvc/view/MenuArt.h"
#include "game/mvc/view/PauseView.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

namespace {

constexpr std::uint32_t MARKER_YELLOW = 0xFFDF00;
constexpr std::uint32_t MARKER_RED = 0xDD0000;
constexpr std::uint32_t LEVEL_GREEN = 0x00DD00;
constexpr std::uint32_t DIMMED = 0x808080;

// The scale and stage size are read at each call, so a value set after static initialization is
// still seen.
double sx() { return Quorrin::scaleFactor.x; }
double sy() { return Quorrin::scaleFactor.y; }
double W() { return Quorrin::stageFullW; }
double H() { return Quorrin::stageFullH; }

// Bounds are measured in the given space, so what is laid out from them must have the same parent.
// The callers here pass the main layer.
engine::Rectangle boundsIn(const engine::DisplayObject& o, const engine::DisplayObject* space) {
  return o.getBounds(space);
}

// A button of one picture.
std::shared_ptr<Button> single(const std::string& name) {
  return std::make_shared<Button>(MenuArt::texture(name));
}

// The battle has shown itself: before its fade-in has begun the back key is dropped.
bool battleShown() {
  // A negative loading value is what counts as shown; with no GameView instance the answer is
  // false.
  GameView* view = GameView::instance;
  return view && view->loading < 0;
}

}  // namespace

GameUIView::GameUIView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model)
    : controller_(std::move(controller)), model_(std::move(model)) {
  // Layout reads the scale and stage size and measures pictures, so it waits for the stage instead
  // of running in the constructor.
  addEventListener(
      engine::EventType::ADDED_TO_STAGE, [this](engine::Event&) { onAddedToStage(); }, this);
}

// Tween and delayed-call callbacks capture this, so whatever may still run on the juggler is
// removed here. The null checks cover a view that was destroyed without ever reaching the stage,
// where build() made none of these objects.
GameUIView::~GameUIView() {
  disposeView();
  if (auto* e = engine::Engine::current()) {
    engine::Juggler& j = e->juggler();
    if (fillTweenTarget_) j.removeTweens(fillTweenTarget_);
    if (glow_) j.removeTweens(glow_);
    if (levelUp_) j.removeTweens(levelUp_);
    if (bannerHold_) j.remove(bannerHold_);
    if (loadingCircle) j.remove(loadingCircle);
  }
}

void GameUIView::onAddedToStage() {
  // Being added to the stage a second time must not build a second set of children and listeners.
  if (built_) return;
  built_ = true;
  build();
  // The order matters: loadModelData() works on the objects made by build(), and listening_ turns
  // true only once all of them are filled in and wired, so an update() arriving earlier returns at
  // once.
  loadModelData();
  wireButtons();
  listening_ = true;
  modelListener_ = model_->addEventListener(
      Model::UPDATE, [this](engine::Event& e) { update(e); }, this);
  if (auto* e = engine::Engine::current()) {
    // Until the battle is shown, the back key is cancelled with preventDefault() and other keys
    // are ignored; afterwards every key goes to the controller.
    keyListener_ = e->stage().addEventListener(
        engine::EventType::KEY_DOWN,
        [this](engine::Event& ev) {
          if (battleShown()) {
            controller_->keyPressed(ev);
            return;
          }
          auto* key = dynamic_cast<engine::KeyboardEvent*>(&ev);
          if (key && key->keyCode() == engine::Keyboard::BACK) ev.preventDefault();
        },
        this);
  }
  // These callbacks are static and hold a bare pointer to this view, which is why disposeView()
  // clears them. The last two also check listening_, so they do nothing once the HUD is disposed.
  HeroView::hideBattleLoadingCircle = [this] { showLoadingCircle(false); };
  HeroView::closeOverBattle = [this] {
    if (listening_) model_->closeHeroView();
  };
  HeroView::openShopOverBattle = [this] {
    if (listening_) controller_->openBuyView();
  };
}

void GameUIView::build() {
  // Child order is drawing order: windows on the overlay cover the HUD, and the loading circle
  // covers both. A separate main layer lets the HUD be hidden without hiding an open window.
  mainLayer_ = addChild(std::make_shared<Sprite>());
  overlayLayer_ = addChild(std::make_shared<Sprite>());
  loadingLayer_ = addChild(std::make_shared<Sprite>());
  Sprite& main = *mainLayer_;

  powerBar_ = main.addChild(MenuArt::image("PowerBar"));
  powerBar_->align("left", "top");
  powerBar_->place(20 * sx(), 10 * sy());
  powerBar_->setTouchable(false);
  const engine::Rectangle bar = boundsIn(*powerBar_, mainLayer_.get());
  const double barMiddle = bar.y + bar.height * 0.5;

  // The fill is revealed by widening a clip rectangle, not by scaling the picture.
  // powerFill_->width() therefore stays the full bar width, which the fill, marker and number sums
  // divide by or multiply with.
  powerFillClip_ = main.addChild(std::make_shared<Sprite>());
  powerFillClip_->setTouchable(false);
  powerFill_ = powerFillClip_->addChild(MenuArt::image("PowerBarMoving"));
  powerFill_->setTouchable(false);
  powerFillClip_->setPosition(bar.x + 2.6 * sx(), bar.y + 2.6 * sx());
  // The clip starts with zero width, so the bar looks empty until refreshPowerBar() drives it.
  powerFillClip_->setClipRect(engine::Rectangle{0, 0, 0, powerFill_->height()});
  fillTweenTarget_ = powerFillClip_;

  powerIcon_ = main.addChild(MenuArt::image("PowerBarIcon"));
  powerIcon_->align();
  powerIcon_->place(bar.x + 0.01 * bar.width, barMiddle + 1.5 * sy());
  powerIcon_->setTouchable(false);

  addPower_ = main.addChild(single("AddPower"));
  addPower_->align("left", "center");
  addPower_->place(bar.x + bar.width, barMiddle);

  levelLabel_ = main.addChild(MenuArt::label("LvL", TextField::BITMAP_TITLE_FONT_RESIZED, 26, LEVEL_GREEN));
  levelLabel_->align("left", "top");
  levelLabel_->place(bar.x - 15 * sx(), bar.y + bar.height + 5 * sy());
  levelLabel_->setTouchable(false);

  upgradeArrow_ = main.addChild(MenuArt::image("UpgradeArrow"));
  upgradeArrow_->setTouchable(false);
  victoriesIcon_ = main.addChild(MenuArt::image("VictoriesIcon"));
  victoriesIcon_->setTouchable(false);

  const engine::Rectangle label = boundsIn(*levelLabel_, mainLayer_.get());
  coinIcon_ = main.addChild(MenuArt::image("Coins"));
  coinIcon_->align("left", "top");
  coinIcon_->place(label.x, label.y + label.height + 7 * sy());
  coinIcon_->setTouchable(false);

  pause_ = main.addChild(single("Pause"));
  pause_->align("right", "top");
  pause_->place(W() - 10 * sx(), 10 * sy());
  const engine::Rectangle pauseBox = boundsIn(*pause_, mainLayer_.get());

  effects_ = main.addChild(single(GameData::effects ? "EffectsOn" : "EffectsOff"));
  effects_->align("right", "center");
  effects_->place(pauseBox.x - 10 * sx(), pauseBox.y + pauseBox.height * 0.5);
  const engine::Rectangle effectsBox = boundsIn(*effects_, mainLayer_.get());
  music_ = main.addChild(single(GameData::music ? "MusicOn" : "MusicOff"));
  music_->align("right", "center");
  music_->place(effectsBox.x - 10 * sx(), effectsBox.y + effectsBox.height * 0.5);

  forward_ = main.addChild(single("Forward"));
  forward_->align("right", "bottom");
  forward_->place(W() - 20 * sx(), H() - 20 * sy());
  forward_->setVisible(false);

  upgrade_ = main.addChild(single("UpgradeButton"));
  upgrade_->align("right", "top");
  upgrade_->place(pauseBox.x + pauseBox.width, pauseBox.y + pauseBox.height + 20 * sy());
  upgrade_->setVisible(false);
  // The button's bounds are taken after it has been placed, so the glow gets the same centre.
  const engine::Rectangle up = boundsIn(*upgrade_, mainLayer_.get());
  glow_ = main.addChild(MenuArt::image("UpgradeButtonGlow"));
  glow_->align();
  glow_->place(up.x + up.width * 0.5, up.y + up.height * 0.5);
  glow_->setVisible(false);
  glow_->setTouchable(false);

  // The marker heights and their middle are whole pixels.
  const double markerHeight = Numbers::roundHalfUp(bar.height * 0.8);
  // One marker is made for each ability, including those at level 0 that get no button, so a
  // marker's index equals the ability's index. Only the height is settled here; placeMarkers()
  // sets x, colour and visibility.
  for (std::size_t k = 0; k < GameData::heroAbilities.size(); ++k) {
    auto marker = main.addChild(std::make_shared<engine::Quad>(2 * sx(), markerHeight, MARKER_YELLOW));
    alignPivot(*marker, "center", "center");
    marker->setY(Numbers::roundHalfUp(barMiddle));
    marker->setVisible(false);
    marker->setTouchable(false);
    markers_.push_back(marker);
  }

  powerText_ = main.addChild(
      MenuArt::label(std::to_string(GameData::abilityPower), TextField::BITMAP_NUMBER_FONT_RESIZED, 20));
  powerText_->setTouchable(false);
  heroLevel_ = main.addChild(MenuArt::label("", TextField::BITMAP_NUMBER_FONT, 12, LEVEL_GREEN));
  bestBattles_ = main.addChild(MenuArt::label("", TextField::BITMAP_NUMBER_FONT));
  levelProgress_ = main.addChild(MenuArt::label("", TextField::BITMAP_NUMBER_FONT));
  coins_ = main.addChild(MenuArt::label("", TextField::BITMAP_NUMBER_FONT));
  for (auto* t : {heroLevel_.get(), bestBattles_.get(), levelProgress_.get(), coins_.get()})
    t->setTouchable(false);

  // The bar's full length stands for at least the dearest ability, so every marker fits on it.
  // With power 20 and costs 10 and 50, totalPower is 50: the fill covers two fifths and the
  // markers sit at one fifth and at the end.
  maxAbilityPowerCost = 0;
  for (const auto& a : GameData::heroAbilities)
    maxAbilityPowerCost = std::max(maxAbilityPowerCost, a.powerCost);
  totalPower = std::max(GameData::abilityPower, maxAbilityPowerCost);

  buildAbilityRow();

  levelUp_ = main.addChild(MenuArt::image("LevelUp"));
  levelUp_->align();
  levelUp_->place(W() * 0.5, H() * 0.4);
  levelUp_->setScale(3);
  // The banner rests hidden, transparent and at triple size, the state from which
  // runLevelUpBanner() starts it.
  levelUp_->setAlpha(0);
  levelUp_->setVisible(false);
  levelUp_->setTouchable(false);

  loadingCircle = std::make_shared<engine::MovieClip>(
      MenuArt::frames("LoadingCircle" + Assets::atlasPostfix, "LoadingCircle"), 40);
  alignPivot(*loadingCircle, "center", "center");
  loadingCircle->setPosition(Numbers::roundHalfUp(W() * 0.5), Numbers::roundHalfUp(H() * 0.5));
  loadingCircle->setVisible(false);
  loadingCircle->stop();
  loadingLayer_->addChild(loadingCircle);
}

// Lays out a button for each ability above level 0. abilityButtons_, cooldowns_ and
// cooldownOffsets_ run in parallel and share the button index, which differs from the ability
// index as soon as one is skipped: levels 1, 0, 2 give buttons 0 and 1 named "0" and "2".
void GameUIView::buildAbilityRow() {
  auto row = mainLayer_->addChild(std::make_shared<Sprite>());
  std::vector<std::shared_ptr<Sprite>> badges;
  double x = 0;
  for (std::size_t i = 0; i < GameData::heroAbilities.size(); ++i) {
    const AbilityRecord& a = GameData::heroAbilities[i];
    if (a.level <= 0) continue;
    auto button = row->addChild(single(a.icon));
    // The name carries the ability's index.
    button->setName(std::to_string(i));
    button->setPosition(x, 0);
    // x runs on by the button's width plus a scaled gap: with widths of 60 and a scale of 1 the
    // buttons start at 0, 70 and 140.
    x += button->width() + 10 * sx();
    abilityButtons_.push_back(button);

    auto badge = std::make_shared<Sprite>();
    badge->setTouchable(false);
    auto icon = badge->addChild(MenuArt::image("PowerIconUI"));
    auto cost = badge->addChild(
        MenuArt::label(std::to_string(a.powerCost), TextField::BITMAP_NUMBER_FONT_RESIZED, 16));
    cost->align("left", "center");
    cost->place(icon->width() + 3 * sx(), icon->height() - 0.55 * icon->height());
    const double badgeWidth = cost->x() + cost->width();
    // The badge is centred at 45% of the button's width. For a button at 70 that is 60 wide and a
    // badge 30 wide, x is 70 + 27 - 15 = 82.
    badge->setPosition(Numbers::roundHalfUp(button->x() + button->width() * 0.45 - badgeWidth * 0.5),
                       Numbers::roundHalfUp(button->height() - 10 * sy() - icon->height()));
    badges.push_back(badge);
  }
  // Badges are added after all the buttons, and the cooldown masks after the badges, so a mask
  // covers both its button and the cost on it. Neither is touchable, since they overlap the
  // buttons.
  for (auto& badge : badges) row->addChild(badge);
  for (const auto& button : abilityButtons_) {
    auto clip = row->addChild(std::make_shared<Sprite>());
    auto mask = clip->addChild(MenuArt::image("AbilityMask"));
    mask->setTouchable(false);
    clip->setTouchable(false);
    clip->setPosition(button->x() + 1.4 * sx(), button->y() + 1.4 * sx());
    clip->setClipRect(engine::Rectangle{0, 0, mask->width(), mask->height()});
    clip->setVisible(false);
    cooldowns_.push_back(clip);
    cooldownOffsets_.push_back(0);
  }
  // The pivot is taken from the row's contents, so this has to follow the adding of the children.
  // With no ability buttons there is no height to measure and the vertical pivot is set to 0.
  alignPivot(*row, "left", "bottom");
  if (abilityButtons_.empty()) row->setPivotY(0);
  row->setPosition(Numbers::roundHalfUp(10 * sx()), Numbers::roundHalfUp(H() - 10 * sy()));
}

// Wires a button so that a press after disposal does nothing and any other press clicks before it
// acts. The listener is registered with this view as owner, which is how disposeView() finds it
// again.
void GameUIView::onButton(const std::shared_ptr<Button>& button, std::function<void()> action) {
  button->addEventListener(
      engine::EventType::TRIGGERED,
      [this, action = std::move(action)](engine::Event&) {
        if (!listening_) return;
        MSFX::play(Effects::buttonClick);
        action();
      },
      this);
}

void GameUIView::wireButtons() {
  onButton(addPower_, [this] {
    // Writing the state sends no event by itself, so update() is called directly to open the
    // window.
    model_->abilityPowerState = WindowState::OPEN;
    update();
  });
  onButton(music_, [this] { controller_->musicBtnClicked(); });
  onButton(effects_, [this] { controller_->effectsBtnClicked(); });
  onButton(pause_, [this] { controller_->pauseBtnClicked(); });
  onButton(forward_, [this] {
    // The flag is cleared along with the button, or the next loadModelData() would show it again.
    model_->showForwardButton = false;
    forward_->setVisible(false);
    controller_->forwardBtnClicked();
  });
  onButton(upgrade_, [this] {
    // Clearing the first flag stops a waiting glow from starting; clearing the second lets a
    // running pulse finish its fade and then end.
    model_->upgradeBtnGlow = false;
    model_->upgradeBtnGlowing = false;
    controller_->upgradeBtnClicked();
  });
  for (const auto& button : abilityButtons_) {
    // A bare pointer is captured because the listener belongs to the button: a shared_ptr here
    // would make the button keep itself alive.
    Button* b = button.get();
    onButton(button, [this, b] {
      // The index must be set before update(), which hands it to the new AbilityCastView;
      // startCooldown() uses it again when that window closes.
      castingAbilityIndex = std::stoi(b->name());
      model_->abilityCastState = WindowState::OPEN;
      update();
    });
  }
}

void GameUIView::update(engine::Event&) { update(); }

// Takes the IView pointer while the concrete type is still known, since the slot holds the window
// only as a display object. That pointer is bare and lives as long as the shared_ptr stored beside
// it. In this template W is the window's type and hides the stage width function.
template <class W>
void GameUIView::open(Window kind, std::shared_ptr<W> window) {
  IView* asView = window.get();
  // The window is recorded before it joins the display list, so an update set off by adding it
  // already finds it in slot_.
  slot_.push_back({kind, window, asView});
  overlayLayer_->addChild(window);
}

// Searches from the newest window back and reports whether one was removed, which the ability cast
// branch needs to know before it starts a cooldown.
bool GameUIView::close(Window kind) {
  // Only the window of that kind goes; a close with none held only resets the state.
  for (auto it = slot_.rbegin(); it != slot_.rend(); ++it) {
    if (it->kind != kind) continue;
    // This copy keeps the window alive across the erase, and the slot is gone before removal can
    // set off further calls.
    std::shared_ptr<engine::DisplayObject> object = it->object;
    // A reverse iterator's base() points one element further on, so next() is needed to erase the
    // match itself. With Pause and Hero held, closing Pause stops at the second step, where
    // next(it).base() is the position of Pause.
    slot_.erase(std::next(it).base());
    overlayLayer_->removeChild(object, true);
    return true;
  }
  return false;
}

// Takes each window state in turn, then refreshes the readouts, then handles the remaining flags.
// It can be entered again from inside itself, because windows and controller calls may change the
// model, so listening_ is tested again after the windows.
void GameUIView::update() {
  if (!listening_) return;
  using ModelUpdateProtocol::takeFlag;
  using ModelUpdateProtocol::takeWindowState;
  GameModel& m = *model_;

  std::string state = takeWindowState(m.pauseState);
  if (state == WindowState::OPEN) {
    open(Window::Pause, std::make_shared<PauseView>(controller_, model_));
  } else if (state == WindowState::CLOSE) {
    close(Window::Pause);
  }

  state = takeWindowState(m.abilityPowerState);
  if (state == WindowState::OPEN) {
    // The battle is paused before the window is made; this branch does it itself, while the pause
    // branch above does not.
    m.setGamePaused(true);
    open(Window::AbilityPower, std::make_shared<AbilityPowerView>(controller_, model_));
  } else if (state == WindowState::CLOSE) {
    close(Window::AbilityPower);
  }

  state = takeWindowState(m.abilityCastState);
  if (state == WindowState::OPEN) {
    open(Window::AbilityCast, std::make_shared<AbilityCastView>(castingAbilityIndex, controller_, model_));
  } else if (state == WindowState::CLOSE) {
    // hideUI takes the main layer away further down, and this is where it comes back, whether or
    // not a cast window was actually held.
    mainLayer_->setVisible(true);
    const bool closed = close(Window::AbilityCast);
    // takeFlag() stands to the left of && so that the flag is taken even when no window was closed
    // and cannot start a cooldown later.
    if (takeFlag(m.enableCooldown) && closed) {
      startCooldown(castingAbilityIndex);
      // This reaches the buttons through loadModelData() below, which draws them all at half alpha
      // and untouchable, not just the one cooling down.
      m.enableAbilities = false;
    }
  }

  state = takeWindowState(m.areaCompleteState);
  if (state == WindowState::OPEN) {
    open(Window::AreaComplete, std::make_shared<AreaCompleteView>(controller_, model_));
  } else if (state == WindowState::CLOSE) {
    close(Window::AreaComplete);
  }

  state = takeWindowState(m.heroViewState);
  if (state == WindowState::OPEN) {
    // The circle is shown before the hero screen is constructed and is hidden by the
    // hideBattleLoadingCircle callback set in onAddedToStage().
    showLoadingCircle(true);
    open(Window::Hero, std::make_shared<HeroView>());
  } else if (state == WindowState::CLOSE) {
    close(Window::Hero);
  }
  // The shop over the hero screen; the ability power window hears the shop's state itself.
  if (viewKind() == Window::Hero) {
    // The downcast from IView is valid only because the kind has just been checked; buyViewState
    // is left untaken for any other kind.
    auto* hero = static_cast<HeroView*>(slot_.back().window);
    state = takeWindowState(m.buyViewState);
    if (state == WindowState::OPEN) {
      hero->openShop();
    } else if (state == WindowState::CLOSE) {
      hero->closeShop();
    }
  }

  // A window opened above may have ended the battle's stay (a nested update that disposed the HUD).
  if (!listening_) return;
  loadModelData();

  music_->setUpState(MenuArt::texture(GameData::music ? "MusicOn" : "MusicOff"));
  effects_->setUpState(MenuArt::texture(GameData::effects ? "EffectsOn" : "EffectsOff"));

  if (takeFlag(m.hideUI)) mainLayer_->setVisible(false);
  if (takeFlag(m.upgradeBtnGlow)) startGlow();
  // The back key is handled last, so it goes to whichever window is on top after the changes
  // above.
  if (takeFlag(m.goBack)) routeBackKey();
}

// The top window gets the key first. If it declines, or none is open, the key acts as the pause
// button; listening_ is checked again because goBack() may have disposed the HUD.
void GameUIView::routeBackKey() {
  if (!battleShown()) return;
  if (slot_.empty()) {
    controller_->pauseBtnClicked();
    return;
  }
  if (!slot_.back().window->goBack() && listening_) controller_->pauseBtnClicked();
}

// Brings the whole HUD in line with the model and GameData. It needs the objects from build(), and
// it is run once at set-up and again at the end of each full update().
void GameUIView::loadModelData() {
  refreshPowerBar();
  layOutTexts();
  forward_->setVisible(model_->showForwardButton);
  upgrade_->setVisible(model_->showUpgradeBtn);

  for (std::size_t i = 0; i < abilityButtons_.size(); ++i) {
    const Button& b = *abilityButtons_[i];
    const AbilityRecord& a = GameData::heroAbilities[static_cast<std::size_t>(std::stoi(b.name()))];
    // Two signs are kept apart: alpha shows whether abilities are enabled at all, and the tint
    // whether this one can be paid for. A press needs both, and no running cooldown. Power equal
    // to the cost is enough.
    const bool affordable = GameData::abilityPower >= a.powerCost;
    abilityButtons_[i]->setAlpha(model_->enableAbilities ? 1.0 : 0.5);
    abilityButtons_[i]->body()->setColor(affordable ? 0xFFFFFF : DIMMED);
    abilityButtons_[i]->setTouchable(model_->enableAbilities && !cooldowns_[i]->visible() && affordable);
  }

  using ModelUpdateProtocol::takeFlag;
  // This step follows the loop above, which has already made a cooling button untouchable;
  // endCooldown() therefore has to make it touchable again itself.
  if (takeFlag(model_->updateCooldown)) cooldownStep();
  if (takeFlag(model_->showLevelUp)) runLevelUpBanner();
}

// Each item is placed from the measured bounds of the one to its left, so a number that grows,
// such as 9/10 becoming 10/12, pushes the rest along. The order of the blocks must stay left to
// right, and each text must be set before it is aligned and measured.
void GameUIView::layOutTexts() {
  const engine::DisplayObject* space = mainLayer_.get();
  const engine::Rectangle label = boundsIn(*levelLabel_, space);
  heroLevel_->setText(std::to_string(GameData::hero.level));
  heroLevel_->align("left", "center");
  heroLevel_->place(label.x + label.width + 13 * sx(), label.y + label.height * 0.5);
  const double middle = heroLevel_->y();

  engine::Rectangle left = boundsIn(*heroLevel_, space);
  upgradeArrow_->align("left", "center");
  upgradeArrow_->place(left.x + left.width + 20 * sx(), middle);
  left = boundsIn(*upgradeArrow_, space);

  levelProgress_->setText(std::to_string(GameData::hero.battlesWon) + "/" +
                          std::to_string(GameData::hero.nextLevelBattles) + "  ");
  levelProgress_->align("left", "center");
  levelProgress_->place(left.x + left.width + 8 * sx(), middle);
  left = boundsIn(*levelProgress_, space);

  victoriesIcon_->align("left", "center");
  victoriesIcon_->place(left.x + left.width + 20 * sx(), middle);
  left = boundsIn(*victoriesIcon_, space);

  bestBattles_->setText(std::to_string(model_->battlesBest));
  bestBattles_->align("left", "center");
  bestBattles_->place(left.x + left.width + 8 * sx(), middle);

  const engine::Rectangle coin = boundsIn(*coinIcon_, space);
  coins_->setText(Utilities::applyCommas(GameData::coins));
  coins_->align("left", "center");
  coins_->place(coin.x + coin.width + 12 * sx(), coin.y + coin.height * 0.55);
}

void GameUIView::refreshPowerBar() {
  // The scale only grows during a battle, so spending power shortens the fill and leaves the scale
  // alone. After a peak of 80, a power of 20 fills a quarter of the bar.
  totalPower = std::max(GameData::abilityPower, totalPower);
  placeMarkers();
  const double width = powerFill_->width();
  // The product starts with a double, so no integer division cuts the fraction off. A zero total
  // gives an empty bar instead of a division by zero.
  const double target = totalPower > 0 ? width * GameData::abilityPower / totalPower : 0;
  engine::Juggler& j = MenuArt::juggler();
  // An earlier tween would go on writing filled_ towards its old target, so it is removed first.
  // The new one starts from the current filled_, and the bar moves on without a jump.
  j.removeTweens(fillTweenTarget_);
  fillTween_ = j.tween(fillTweenTarget_, 0.5, {}, engine::Transitions::EASE_OUT);
  fillTween_->animate([this] { return filled_; },
                      [this](double v) {
                        filled_ = v;
                        powerFillClip_->setClipRect(engine::Rectangle{0, 0, filled_, powerFill_->height()});
                        showPowerNumber();
                      },
                      target);
  showPowerNumber();
}

void GameUIView::showPowerNumber() {
  const double width = powerFill_->width();
  // The number is worked back from the fill so that it counts along with the easing. With a bar
  // 200 wide and a total of 80, a fill of 100 reads 40, and it settles at 20 when the fill reaches
  // 50.
  const double value = width > 0 ? totalPower * filled_ / width : 0;
  // The text changes only when the count does, so the easing does not rebuild it every frame.
  const std::int32_t shown = Numbers::roundToInt32(value);
  if (shown != shownPower_ || powerText_->text().empty()) {
    shownPower_ = shown;
    powerText_->setText(std::to_string(shown));
    powerText_->align("left", "center");
  }
  const engine::Rectangle bar = boundsIn(*powerBar_, mainLayer_.get());
  const double fillX = powerFillClip_->x();
  const double textWidth = powerText_->width();
  // The number follows the end of the fill, is held back at the right end of the bar, and takes a
  // fixed place near the left while the fill is short. The last test overrides the other two.
  double left = Numbers::roundHalfUp(fillX + filled_ + 5 * sx());
  const double limit = bar.x + bar.width - 15 * sx();
  if (left + textWidth > limit) left = limit - textWidth;
  if (filled_ < fillX + textWidth) left = Numbers::roundHalfUp(fillX + 25 * sx());
  powerText_->place(left, bar.y + bar.height * 0.5 - 1.5 * sy());
}

void GameUIView::placeMarkers() {
  const double fillX = powerFillClip_->x();
  const double width = powerFill_->width();
  std::size_t highest = 0;
  // With equal costs the later ability counts as highest: costs 10, 30, 30 pick index 2, and index
  // 1 keeps a yellow marker at the same x. With no abilities neither loop runs, so index 0 is
  // never read.
  for (std::size_t k = 0; k < markers_.size(); ++k)
    if (GameData::heroAbilities[k].powerCost >= GameData::heroAbilities[highest].powerCost) highest = k;
  for (std::size_t k = 0; k < markers_.size(); ++k) {
    auto& marker = *markers_[k];
    const double cost = GameData::heroAbilities[k].powerCost;
    marker.setX(Numbers::roundHalfUp(fillX + (totalPower > 0 ? width * cost / totalPower : 0)));
    if (k == highest) {
      marker.setColor(MARKER_RED);
      // The red marker appears only once power exceeds the highest cost; at exactly that cost it
      // stays hidden.
      marker.setVisible(GameData::abilityPower > maxAbilityPowerCost);
    } else {
      marker.setColor(MARKER_YELLOW);
      marker.setVisible(true);
    }
  }
}

// Turns an ability index into a button index by name, or -1 for an ability that has no button
// because its level was 0 when the row was built.
int GameUIView::buttonFor(int abilityIndex) const {
  const std::string name = std::to_string(abilityIndex);
  for (std::size_t i = 0; i < abilityButtons_.size(); ++i)
    if (abilityButtons_[i]->name() == name) return static_cast<int>(i);
  return -1;
}

double GameUIView::cooldownOffset(int buttonIndex) const {
  // at() throws for an index outside the row, including the -1 that buttonFor() returns for an
  // ability without a button.
  return cooldownOffsets_.at(static_cast<std::size_t>(buttonIndex));
}

void GameUIView::startCooldown(int abilityIndex) {
  const int i = buttonFor(abilityIndex);
  if (i < 0) return;
  auto& clip = *cooldowns_[static_cast<std::size_t>(i)];
  // The button is blocked at once; from then on the mask's visibility is what marks the cooldown
  // as running, for both loadModelData() and cooldownStep().
  abilityButtons_[static_cast<std::size_t>(i)]->setTouchable(false);
  cooldownOffsets_[static_cast<std::size_t>(i)] = 0;
  clip.setClipRect(engine::Rectangle{0, 0, clip.getChildAt(0)->width(), clip.getChildAt(0)->height()});
  clip.setVisible(true);
}

void GameUIView::cooldownStep() {
  for (std::size_t i = 0; i < cooldowns_.size(); ++i) {
    auto& clip = *cooldowns_[i];
    if (!clip.visible()) continue;
    const AbilityRecord& a =
        GameData::heroAbilities[static_cast<std::size_t>(std::stoi(abilityButtons_[i]->name()))];
    const double h = clip.getChildAt(0)->height();
    const double w = clip.getChildAt(0)->width();
    // A cooldown of 0 or less counts as 1, which keeps the division below valid.
    const double cooldown = std::max(1, a.cooldown);
    // The step grows with the hero's tactics. For a mask 60 high and a cooldown of 10, tactics 1
    // gives 60 / 10 * 4 * 0.25 = 6, so ten steps; tactics 5 gives 12, so five.
    cooldownOffsets_[i] += h / cooldown * (GameData::hero.tactics + 3) * 0.25;
    // Reaching or passing the bottom ends it: a step that does not divide the height still ends.
    if (Numbers::roundHalfUp(cooldownOffsets_[i]) >= Numbers::roundHalfUp(h)) {
      endCooldown(i);
    } else {
      // Moving the top of the clip down uncovers the button from the top. The rectangle then
      // reaches below the mask, where there is nothing to draw.
      clip.setClipRect(engine::Rectangle{0, cooldownOffsets_[i], w, h});
    }
  }
}

void GameUIView::endCooldown(std::size_t i) {
  auto& clip = *cooldowns_[i];
  clip.setVisible(false);
  cooldownOffsets_[i] = 0;
  clip.setClipRect(engine::Rectangle{0, 0, clip.getChildAt(0)->width(), clip.getChildAt(0)->height()});
  auto& button = *abilityButtons_[i];
  const AbilityRecord& a = GameData::heroAbilities[static_cast<std::size_t>(std::stoi(button.name()))];
  // Full alpha stands for abilities being enabled, as loadModelData() set it. Without that check a
  // button could become touchable while the whole row is disabled.
  if (GameData::abilityPower >= a.powerCost && button.alpha() == 1.0) button.setTouchable(true);
}

// The banner shrinks from triple size while fading in, holds, then fades out. A second level-up
// during that time removes both the tween and the pending hold, so the old sequence cannot hide
// the new banner early.
void GameUIView::runLevelUpBanner() {
  engine::Juggler& j = MenuArt::juggler();
  j.removeTweens(levelUp_);
  if (bannerHold_) j.remove(bannerHold_);
  MSFX::play(Effects::upgradeClick);
  levelUp_->setScale(3);
  levelUp_->setAlpha(0);
  levelUp_->setVisible(true);
  j.tween(levelUp_, 0.5, {{"scale", 1.0}, {"alpha", 1.0}}, engine::Transitions::EASE_IN)
      ->setOnComplete([this] {
        bannerHold_ = MenuArt::juggler().delayCall(
            [this] {
              // The call has fired, so the handle is dropped and a later restart or the destructor
              // has nothing stale to remove.
              bannerHold_.reset();
              MenuArt::juggler()
                  .tween(levelUp_, 0.2, {{"alpha", 0.0}}, engine::Transitions::EASE_IN)
                  ->setOnComplete([this] {
                    levelUp_->setVisible(false);
                    levelUp_->setScale(3);
                    levelUp_->setAlpha(0);
                  });
            },
            LEVEL_UP_HOLD_MS / 1000.0);
      });
}

void GameUIView::startGlow() {
  // One pulse at a time: a second start while one runs only lets the running one go on.
  if (glowRunning_) return;
  glowRunning_ = true;
  glowPulse();
}

// One pulse is a second of fading in and a second of fading out. The model's flag is read only at
// the end, so a glow switched off midway still fades out smoothly, and glowRunning_ is released
// only then.
void GameUIView::glowPulse() {
  glow_->setAlpha(0);
  glow_->setVisible(true);
  MenuArt::juggler()
      .tween(glow_, 1.0, {{"alpha", 1.0}}, engine::Transitions::EASE_OUT)
      ->setOnComplete([this] {
        MenuArt::juggler()
            .tween(glow_, 1.0, {{"alpha", 0.0}}, engine::Transitions::EASE_OUT)
            ->setOnComplete([this] {
              if (listening_ && model_->upgradeBtnGlowing) {
                glowPulse();
              } else {
                glow_->setVisible(false);
                glowRunning_ = false;
              }
            });
      });
}

void GameUIView::showLoadingCircle(bool show) {
  // There is no circle before build() has run.
  if (!loadingCircle) return;
  engine::Juggler& j = MenuArt::juggler();
  loadingCircle->setVisible(show);
  if (show) {
    loadingCircle->play();
    // The clip is on the juggler only while it is shown, so a hidden circle is not advanced.
    j.add(loadingCircle);
  } else {
    loadingCircle->stop();
    j.remove(loadingCircle);
  }
}

// Cuts the view off from buttons, model, stage and HeroView. It may run more than once, as the
// destructor calls it too: listener ids are zeroed after use, and the null checks allow for a view
// that was never built.
void GameUIView::disposeView() {
  listening_ = false;
  for (const auto& b : {addPower_, music_, effects_, pause_, forward_, upgrade_})
    if (b) b->removeEventListenersOf(this);
  for (const auto& b : abilityButtons_) b->removeEventListenersOf(this);
  if (modelListener_ && model_) model_->removeEventListener(Model::UPDATE, modelListener_);
  modelListener_ = 0;
  if (keyListener_) {
    if (auto* e = engine::Engine::current())
      e->stage().removeEventListener(engine::EventType::KEY_DOWN, keyListener_);
    keyListener_ = 0;
  }
  // These callbacks are static and would outlive this view while still pointing at it.
  if (HeroView::closeOverBattle) HeroView::closeOverBattle = nullptr;
  if (HeroView::hideBattleLoadingCircle) HeroView::hideBattleLoadingCircle = nullptr;
  if (HeroView::openShopOverBattle) HeroView::openShopOverBattle = nullptr;
}

}  // namespace quorrin
