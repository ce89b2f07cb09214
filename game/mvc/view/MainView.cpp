/*
 * Runs the menu shell: a welcome scene, then a main scene with a top bar, four tabs and one
 * sub-screen at a time. Presses and keys go to the controller, and the model's UPDATE event brings
 * control back to update, which reads the requests left in the model and acts on them. Drawing
 * starts when the model reports its assets loaded; drawn_ and mainDrawn_ hold back work that needs
 * objects not yet made. A sub-screen fades out before its successor is built, and closingSubView_
 * marks that gap. A level start cuts the view off from the model, fades to black and changes the
 * game state.
 */
#include "game/mvc/view/MainView.h"

#include <algorithm>
#include <stdexcept>

#include "engine/app/Engine.h"
#include "engine/display/Stage.h"
#include "engine/input/Keyboard.h"
#include "engine/input/KeyboardEvent.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "game/interfaces/ModelUpdateProtocol.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/mvc/view/MenuArt.h"
#include "game/mvc/view/QuitView.h"
#include "game/soundlite/MBG.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

// The destructor and the removal from the stage clear this only while it still points to the view
// concerned, so an old menu going away late does not wipe the pointer to a newer one.
MainView* MainView::instance = nullptr;
// A second name for the model's flag, not a copy: a write through either is seen through both.
bool& MainView::loadHeroAssets = MainModel::loadHeroAssets;

namespace {
constexpr std::uint32_t GRADIENT_TOP = 0xA17B08;
constexpr std::uint32_t GRADIENT_BOTTOM_LEFT = 0x000094;
constexpr std::uint32_t GRADIENT_BOTTOM_RIGHT = 0x840000;

// The table is made at first use, so registering a maker does not depend on the order in which
// static objects are initialised.
std::map<int, MainView::SubViewMaker>& makers() {
  static std::map<int, MainView::SubViewMaker> table;
  return table;
}

const char* titleOf(int view) {
  switch (view) {
    case Game::AREA_VIEW:
      return "SELECT AREA";
    case Game::HERO_VIEW:
      return "UPGRADE HERO";
    case Game::ABILITIES_VIEW:
      return "GET ABILITIES";
    case Game::UNITS_VIEW:
      return "RECRUIT UNITS";
    case Game::BUY_VIEW:
      return "GET COINS";
    case Game::MORE_VIEW:
      return "MORE";
    default:
      return "";
  }
}

// SELECT AREA has a tab and still hides the tab row. openSubView asks this about the new view and
// the previous one to decide whether the row fades.
bool hidesTabs(int view) {
  return view == Game::AREA_VIEW || view == Game::BUY_VIEW || view == Game::MORE_VIEW;
}

// The tabs stand in this order; each opens one view.
constexpr int TAB_VIEWS[MainView::TAB_COUNT] = {Game::HERO_VIEW, Game::ABILITIES_VIEW, Game::UNITS_VIEW,
                                                Game::AREA_VIEW};
// Matches TAB_VIEWS index by index. Each name is also the stem of two textures: "Hero" gives
// "HeroIdle" and "HeroPushed".
constexpr const char* TAB_ART[MainView::TAB_COUNT] = {"Hero", "Abilities", "Units", "Area"};

double sx() { return Quorrin::scaleFactor.x; }
double sy() { return Quorrin::scaleFactor.y; }
double W() { return Quorrin::stageFullW; }
double H() { return Quorrin::stageFullH; }
}  // namespace

// A second maker for the same view replaces the first. A view opened without a maker makes
// openSubView throw.
void MainView::setSubViewMaker(int view, SubViewMaker maker) { makers()[view] = std::move(maker); }
void MainView::clearSubViewMakers() { makers().clear(); }

// The banner's height in stage pixels, chosen by the screen height in points. With both scale
// factors 2 and a stage height of 1280, the height is 640 points, which gives 50 points or 100
// pixels. The limits belong to the smaller step: exactly 400 gives 32 and exactly 720 gives 50. A
// scale not above zero would break the division, so the fixed space is answered instead.
double MainView::menuBannerHeight() {
  const double density = std::min(Quorrin::scaleFactor.x, Quorrin::scaleFactor.y);
  if (density <= 0) return UNSCALED_BANNER_SPACE;
  const double heightInPoints = Quorrin::stageFullH / density;
  const double points = heightInPoints <= 400 ? 32 : heightInPoints <= 720 ? 50 : 90;
  return points * density;
}

MainView::MainView(std::shared_ptr<MainController> controller, std::shared_ptr<MainModel> model)
    : controller_(std::move(controller)), model_(std::move(model)) {
  instance = this;
  addEventListener(
      engine::EventType::ADDED_TO_STAGE, [this](engine::Event&) { onAddedToStage(); }, this);
  addEventListener(
      engine::EventType::REMOVED_FROM_STAGE, [this](engine::Event&) { onRemovedFromStage(); }, this);
}

// Repeats the clean-up of onRemovedFromStage, for a view destroyed without having been taken off
// the stage. The helpers may run twice: each checks what is still there to undo.
MainView::~MainView() {
  stopListening();
  stopListeningToKeys();
  forgetAnimations();
  if (instance == this) instance = nullptr;
}

void MainView::onAddedToStage() {
  // Set up once only: a second arrival on the stage would otherwise subscribe to the model and the
  // keys again.
  removeEventListenersOf(this, engine::EventType::ADDED_TO_STAGE);
  loadHeroAssets = false;
  listening_ = true;
  model_->addEventListener(
      Model::UPDATE, [this](engine::Event& e) { update(e); }, this);
  // The back key is the menu's from the start: while the menu loads and during the fade into a battle
  // it is dropped instead of leaving the application.
  if (auto* e = engine::Engine::current())
    keyListener_ = e->stage().addEventListener(
        engine::EventType::KEY_DOWN,
        [this](engine::Event& ev) {
          auto* key = dynamic_cast<engine::KeyboardEvent*>(&ev);
          // During the fade into the battle the controller gets no keys. Only the back key is
          // marked as handled; others pass through untouched.
          if (!leaving_)
            controller_->keyPressed(ev);
          else if (key && key->keyCode() == engine::Keyboard::BACK)
            ev.preventDefault();
        },
        this);
  // Comes after both subscriptions, so that an update sent from within init is already heard.
  model_->init();
}

void MainView::onRemovedFromStage() {
  stopListening();
  stopListeningToKeys();
  forgetAnimations();
  if (instance == this) instance = nullptr;
  // Last, when no listener of this view is left on the model.
  model_->dispose();
}

void MainView::stopListening() {
  // Turned off even if the model was never listened to. The button listeners stay attached, but
  // the check in connectButtons makes them do nothing.
  buttonsLive_ = false;
  if (listening_) {
    model_->removeEventListenersOf(this);
    listening_ = false;
  }
}

void MainView::stopListeningToKeys() {
  if (keyListener_) {
    if (auto* e = engine::Engine::current())
      e->stage().removeEventListener(engine::EventType::KEY_DOWN, keyListener_);
    // Zero stands for no listener. Without an engine there is no stage to remove it from, and the
    // id is dropped all the same.
    keyListener_ = 0;
  }
}

// The juggler holds the clips until they are taken off, and tweens whose callbacks reach this view.
void MainView::forgetAnimations() {
  auto* e = engine::Engine::current();
  if (!e) return;
  engine::Juggler& j = e->juggler();
  // Which objects exist depends on the scene: the spinner is null before drawMain, and
  // leaveWelcome resets the flags, title, logo and play button. Hence the null checks here and
  // below.
  for (const auto& clip : {blueFlag_, redFlag_, loadingCircle_})
    if (clip) j.remove(clip);
  const std::shared_ptr<engine::DisplayObject> tweened[] = {fader_,        title_,       logo_,   playButton_,
                                                            buttonsSprite, screenTitle_, subView_};
  for (const auto& o : tweened)
    if (o) j.removeTweens(o.get());
}

// --- drawing -------------------------------------------------------------------------

void MainView::draw() {
  drawn_ = true;
  Effects::init();
  Music music;

  // Layers are added from back to front: the quit window and the spinner in the overlay lie above
  // the main scene, and the black fader lies above everything.
  backgroundLayer_ = addChild(std::make_shared<Sprite>());
  welcomeLayer_ = addChild(std::make_shared<Sprite>());
  welcomeLayer_->setVisible(false);
  mainLayer_ = addChild(std::make_shared<Sprite>());
  mainLayer_->setVisible(false);
  overlayLayer_ = addChild(std::make_shared<Sprite>());
  faderLayer_ = addChild(std::make_shared<Sprite>());
  fader_ = faderLayer_->addChild(std::make_shared<engine::Quad>(W(), H(), 0x000000));

  // A copy of the global flag; update compares the two to notice that the welcome scene is to be
  // left.
  welcomeScene_ = GameData::welcomeScene;
  if (welcomeScene_) {
    Game::currentView = Game::WELCOME_VIEW;
    drawWelcome();
    MBG::stop(nullptr, false);
    MBG::play(Music::title);
    MenuArt::juggler()
        .tween(fader_, SCENE_FADE_S, {{"alpha", 0.0}}, engine::Transitions::EASE_IN_OUT)
        ->setOnComplete([this] {
          // Taken out of the picture at alpha 0; leaveWelcome and fadeIntoBattle make it visible
          // again before they fade.
          fader_->setVisible(false);
          startWelcomeTweens();
        });
  } else {
    enterMainScene(false);
  }
}

void MainView::drawWelcome() {
  auto bgTexture = Assets::menuBG ? Assets::menuBG->getTexture("MainMenuBG") : nullptr;
  if (!bgTexture) throw AssetError("menu background group: picture \"MainMenuBG\" is missing");
  auto background = backgroundLayer_->addChild(std::make_shared<Image>(bgTexture));
  double blueOffset = 0, redOffset = 0, y = 0;
  // On a relatively taller screen the picture is centred vertically; on a relatively wider one its
  // bottom edge sits on the stage's. The flags must follow the picture: in the wide case, a stage
  // height of 640 and a picture of 700 give y = -60, so the blue flag shifts by -30 and the red
  // one by -33.
  if (sy() > sx()) {
    y = H() * 0.5 - background->height() * 0.5;
    redOffset = 2;
  } else if (sy() < sx()) {
    y = H() - background->height();
    blueOffset = y * 0.5;
    redOffset = y * 0.55;
  }
  background->setPosition(0, y);

  auto flag = [this](const std::string& colour, double fps, double x, double y) {
    // Only at scaling 3 has each flag an atlas of its own, with the colour at the end of the name;
    // otherwise both come from one.
    std::string atlas = "Flags" + Assets::atlasPostfix + (Assets::scaling == 3 ? colour : "");
    auto clip = std::make_shared<engine::MovieClip>(MenuArt::frames(atlas, colour + " Flag"), fps);
    clip->setPivotX(0);
    // The pivot is the lower left corner, so the y given to the flag is that of its bottom edge.
    clip->setPivotY(Numbers::roundHalfUp(clip->height()));
    clip->setPosition(Numbers::roundHalfUp(x), Numbers::roundHalfUp(y));
    backgroundLayer_->addChild(clip);
    MenuArt::juggler().add(clip);
    return clip;
  };
  blueFlag_ = flag("Blue", 30, 58 * sx(), 240 * sy() + blueOffset);
  redFlag_ = flag("Red", 40, 648 * sx(), 217 * sy() + redOffset);

  // Title, logo and button are set to the start of startWelcomeTweens: with a stage height of 1000
  // the title later rises from 350 to 250, the logo slides in from just outside the left edge, and
  // the button grows from scale 0.
  title_ = welcomeLayer_->addChild(MenuArt::image("Title"));
  title_->align();
  title_->place(W() * 0.5, H() * 0.35);
  title_->setAlpha(0);

  logo_ = welcomeLayer_->addChild(MenuArt::image("Logo"));
  logo_->align("left", "bottom");
  logo_->place(-logo_->width(), Numbers::roundHalfUp(H() - 20 * sy()));
  logo_->setAlpha(0);

  playButton_ = welcomeLayer_->addChild(MenuArt::button("Play"));
  playButton_->align();
  playButton_->place(W() * 0.5, H() * 0.65);
  playButton_->setAlpha(0);
  playButton_->setScale(0);

  version_ =
      welcomeLayer_->addChild(MenuArt::label(GameData::VERSION, TextField::BITMAP_NUMBER_FONT_RESIZED, 22));
  version_->align("right", "bottom");
  version_->place(W() - 10 * sx(), H() - 10 * sy());
  versionV_ = welcomeLayer_->addChild(MenuArt::label("v", TextField::BITMAP_TITLE_FONT_RESIZED, 22));
  versionV_->align("right", "bottom");
  // version_ hangs from its right edge, so its x less its width is its left edge, where the "v"
  // has to end.
  versionV_->place(version_->x() - version_->width(), version_->y());
}

void MainView::startWelcomeTweens() {
  welcomeLayer_->setVisible(true);
  engine::Juggler& j = MenuArt::juggler();
  j.tween(title_, 1.5, {{"alpha", 1.0}, {"y", Numbers::roundHalfUp(H() * 0.25)}},
          engine::Transitions::EASE_IN_OUT_BACK);
  j.tween(logo_, 1.5, {{"alpha", 1.0}, {"x", Numbers::roundHalfUp(20 * sx())}},
          engine::Transitions::EASE_IN_OUT_BACK)
      ->setOnComplete([this] {
        // Chained to the logo's tween, so the button grows in only after the logo has arrived.
        MenuArt::juggler().tween(playButton_, 0.5, {{"alpha", 1.0}, {"scale", 1.0}},
                                 engine::Transitions::EASE_OUT_BACK);
      });
  // One press only: the listener goes with it.
  playButton_->addEventListener(
      engine::EventType::TRIGGERED,
      [this](engine::Event&) {
        playButton_->removeEventListenersOf(this, engine::EventType::TRIGGERED);
        MSFX::play(Effects::buttonClick);
        controller_->playBtnClicked();
      },
      this);
}

// Fades to black first and swaps the scenes only under full black, so neither the dismantling nor
// the drawing of the main scene is seen.
void MainView::leaveWelcome() {
  fader_->setAlpha(0);
  fader_->setVisible(true);
  MenuArt::juggler().tween(fader_, PLAY_FADE_S, {{"alpha", 1.0}})->setOnComplete([this] {
    engine::Juggler& j = MenuArt::juggler();
    for (const auto& clip : {blueFlag_, redFlag_}) {
      clip->stop();
      j.remove(clip);
    }
    j.removeTweens(title_);
    // This tween's callback uses playButton_, which is reset below, so it must not be left to
    // finish.
    j.removeTweens(logo_);
    j.removeTweens(playButton_);
    // Only the children go. The layer stays, because drawMain puts the gradient into it.
    backgroundLayer_->removeChildren(0, -1, true);
    blueFlag_.reset();
    redFlag_.reset();
    welcomeLayer_->removeFromParent(true);
    // The purge frees the welcome art only once nothing here holds its textures any more.
    welcomeLayer_.reset();
    title_.reset();
    logo_.reset();
    playButton_.reset();
    version_.reset();
    versionV_.reset();
    Assets::disposeWelcomeAssets();
    enterMainScene(true);
  });
}

void MainView::enterMainScene(bool fromWelcome) {
  drawMain();
  // Only a direct entry picks the music here; coming from the welcome scene, the track is left
  // alone.
  if (!fromWelcome) {
    MBG::stop(nullptr, false);
    MBG::play(Music::menu);
  }
  // Asked for after drawMain, because openSubView needs the title, the tabs and the frame made
  // there.
  model_->changeView(Game::HERO_VIEW);
  if (GameData::ads) GoogleServices::showAdBanner(GoogleServices::MENU_BANNER);
  mainLayer_->setVisible(true);
  buttonsLive_ = true;
  // The fader is fully black on both ways in: untouched since draw made it, or brought there by
  // leaveWelcome.
  fader_->setVisible(true);
  MenuArt::juggler()
      .tween(fader_, SCENE_FADE_S, {{"alpha", 0.0}}, engine::Transitions::EASE_IN_OUT)
      ->setOnComplete([this] { fader_->setVisible(false); });
}

void MainView::drawMain() {
  auto gradient = std::make_shared<engine::Quad>(W(), H(), GRADIENT_TOP);
  gradient->setVertexColor(2, GRADIENT_BOTTOM_LEFT);
  gradient->setVertexColor(3, GRADIENT_BOTTOM_RIGHT);
  backgroundLayer_->addChild(gradient);

  topBar = std::make_shared<engine::Quad>(W(), Numbers::roundHalfUp(60 * sy()), 0x000000);
  topBar->setAlpha(0.5);
  mainLayer_->addChild(topBar);

  coinsButton_ = mainLayer_->addChild(MenuArt::button("BuyCoins"));
  coinsButton_->align("left", "center");
  coinsButton_->place(20 * sx(), topBar->height() * 0.5 + 2 * sy());

  // The right side is laid out from the edge inwards: each button is placed by the x and width of
  // the one before it, and openSubView hangs the screen title left of the music button. A change
  // of order or width moves everything further left.
  moreButton_ = mainLayer_->addChild(std::make_shared<Button>(MenuArt::texture("More")));
  moreButton_->align("right", "center");
  moreButton_->place(W() - 20 * sx(), 30 * sy());

  effectsButton_ = mainLayer_->addChild(
      std::make_shared<Button>(MenuArt::texture(GameData::effects ? "EffectsOn" : "EffectsOff")));
  effectsButton_->align("right", "center");
  effectsButton_->place(moreButton_->x() - moreButton_->width() - 15 * sx(), moreButton_->y());

  musicButton_ = mainLayer_->addChild(
      std::make_shared<Button>(MenuArt::texture(GameData::music ? "MusicOn" : "MusicOff")));
  musicButton_->align("right", "center");
  musicButton_->place(effectsButton_->x() - effectsButton_->width() - 15 * sx(), moreButton_->y());

  buttonsSprite->setPosition(0, topBar->height() + 5 * sy());
  mainLayer_->addChild(buttonsSprite);
  double widths = 0;
  for (int i = 0; i < TAB_COUNT; ++i) {
    tabs_[i] = buttonsSprite->addChild(MenuArt::button(TAB_ART[i]));
    tabs_[i]->align("left", "top");
    widths += tabs_[i]->width();
  }
  // Four tabs leave five equal gaps, counting both edges. With a width of 640 and tabs of 130
  // each, the gap is 24 and the tabs start at 24, 178, 332 and 486; the last ends at 616.
  const double gap = (W() - widths) / 5;
  double x = gap;
  for (const auto& tab : tabs_) {
    tab->setPosition(x, 0);
    x += tab->width() + gap;
  }
  selectButton(Game::HERO_VIEW);

  coinCount_ = mainLayer_->addChild(
      MenuArt::label(Utilities::applyCommas(GameData::coins), TextField::BITMAP_NUMBER_FONT));
  coinCount_->align("left", "center");
  coinCount_->place(coinsButton_->x() + coinsButton_->width() + 10 * sx(), 30 * sy());

  screenTitle_ = mainLayer_->addChild(MenuArt::label("", TextField::BITMAP_TITLE_FONT));

  const double y0 = buttonsSprite->y() + buttonsSprite->height() + 10 * sy();
  // The room for the sub-screens, from below the tabs down to the banner's strip. The strip is
  // kept free even with GameData::ads off, so the layout is the same either way.
  model_->mainViewFrame = {0, Numbers::roundHalfUp(y0), W(),
                           Numbers::roundHalfUp(H() - UNSCALED_BANNER_SPACE - y0)};
  const engine::Rectangle& frame = model_->mainViewFrame;

  loadingCircle_ = std::make_shared<engine::MovieClip>(
      MenuArt::frames("LoadingCircle" + Assets::atlasPostfix, "LoadingCircle"), 40);
  alignPivot(*loadingCircle_, "center", "center");
  loadingCircle_->setPosition(Numbers::roundHalfUp(W() * 0.5),
                              Numbers::roundHalfUp(frame.y + frame.height * 0.5));
  loadingCircle_->setVisible(false);
  loadingCircle_->stop();
  overlayLayer_->addChild(loadingCircle_);

  connectButtons();
  // Set last: enableButtons, showLasting and switchSubView use the objects made above and return
  // early until this is true.
  mainDrawn_ = true;
}

void MainView::connectButtons() {
  // The flag is read at the press, not when the listener is attached, so one assignment to
  // buttonsLive_ switches all buttons on or off.
  auto live = [this](const std::shared_ptr<Button>& button, std::function<void()> action) {
    button->addEventListener(
        engine::EventType::TRIGGERED,
        [this, action = std::move(action)](engine::Event&) {
          if (buttonsLive_) action();
        },
        this);
  };
  live(coinsButton_, [this] {
    // A press is dropped while a sub-screen fades out or when its view is already open. The sound
    // buttons below need no such check, as they change no view.
    if (closingSubView_ || Game::currentView == Game::BUY_VIEW) return;
    MSFX::play(Effects::buttonClick);
    controller_->changeView(Game::BUY_VIEW);
  });
  live(moreButton_, [this] {
    if (closingSubView_ || Game::currentView == Game::MORE_VIEW) return;
    MSFX::play(Effects::buttonClick);
    controller_->changeView(Game::MORE_VIEW);
  });
  live(musicButton_, [this] {
    MSFX::play(Effects::buttonClick);
    controller_->musicBtnClicked();
  });
  live(effectsButton_, [this] {
    MSFX::play(Effects::buttonClick);
    controller_->effectsBtnClicked();
  });
  for (int i = 0; i < TAB_COUNT; ++i) live(tabs_[i], [this, i] { onTab(i); });
}

void MainView::onTab(int index) {
  if (index == selectedTab_) return;
  MSFX::play(Effects::buttonClick);
  // The tab is marked at the press, before the controller is told, so a second press on it is
  // dropped by the check above.
  selectButton(TAB_VIEWS[index]);
  controller_->changeView(TAB_VIEWS[index]);
}

// --- the shell's public operations -------------------------------------------------------

void MainView::enableButtons(bool enable) {
  // The lock and the spinner go together: passing false also shows the loading circle. openSubView
  // leaves the buttons locked, and they stay so until a call passes true.
  if (!mainDrawn_) return;
  for (const auto& b : {coinsButton_, musicButton_, effectsButton_, moreButton_}) b->setTouchable(enable);
  for (const auto& tab : tabs_) tab->setTouchable(enable);
  showLoadingCircle(!enable);
}

void MainView::showButtons(bool show) {
  engine::Juggler& j = MenuArt::juggler();
  // A fade-out still running would hide the tabs at its end, after a show had just made them
  // visible.
  j.removeTweens(buttonsSprite);
  if (show) {
    for (const auto& tab : tabs_) tab->setVisible(true);
    j.tween(buttonsSprite, SWITCH_FADE_S, {{"alpha", 1.0}});
  } else {
    // The tabs become invisible only when the fade has ended, whereas a show makes them visible
    // before its fade starts.
    j.tween(buttonsSprite, SWITCH_FADE_S, {{"alpha", 0.0}})->setOnComplete([this] {
      for (const auto& tab : tabs_) tab->setVisible(false);
    });
  }
}

void MainView::selectButton(int view) {
  // All tabs go back to idle first, so there is no need to know which was pushed before.
  for (int i = 0; i < TAB_COUNT; ++i)
    tabs_[i]->setUpState(MenuArt::texture(std::string(TAB_ART[i]) + "Idle"));
  switch (view) {
    case Game::AREA_VIEW:
      selectedTab_ = AREA_TAB;
      break;
    case Game::ABILITIES_VIEW:
      selectedTab_ = ABILITIES_TAB;
      break;
    case Game::UNITS_VIEW:
      selectedTab_ = UNITS_TAB;
      break;
    // Views without a tab of their own, such as BUY_VIEW, also light the Hero tab.
    default:
      selectedTab_ = HERO_TAB;
      break;
  }
  tabs_[selectedTab_]->setUpState(MenuArt::texture(std::string(TAB_ART[selectedTab_]) + "Pushed"));
}

void MainView::showLoadingCircle(bool show) {
  if (!loadingCircle_) return;
  engine::Juggler& j = MenuArt::juggler();
  loadingCircle_->setVisible(show);
  if (show) {
    loadingCircle_->play();
    // The clip is on the juggler only while shown; a hidden spinner takes no frame time.
    j.add(loadingCircle_);
  } else {
    loadingCircle_->stop();
    j.remove(loadingCircle_);
  }
}

void MainView::tweenOutSubView() {
  if (!subView_) return;
  enableButtons(false);
  closingSubView_ = true;
  engine::Juggler& j = MenuArt::juggler();
  j.removeTweens(screenTitle_);
  j.tween(screenTitle_, SWITCH_FADE_S, {{"alpha", 0.0}});
  // Stops a fade the sub-screen may still be in, which would write the same alpha.
  j.removeTweens(subView_);
  j.tween(subView_, SWITCH_FADE_S, {{"alpha", 0.0}})->setOnComplete([this] {
    closingSubView_ = false;
    // The members are emptied before the removal, so code run by it finds no current sub-screen.
    // The local pointer keeps the object alive until the callback ends.
    auto old = std::move(subView_);
    subIView_ = nullptr;
    mainLayer_->removeChild(old, true);
    // A view asked for during the fade has waited in openView, because switchSubView opens nothing
    // while closingSubView_ is set. Being a single value, it holds the latest request only.
    if (model_->openView != 0) openSubView();
  });
}

// --- model updates -----------------------------------------------------------------------

void MainView::update(engine::Event&) {
  using namespace ModelUpdateProtocol;
  if (takeFlag(model_->assetsLoaded)) draw();
  // A back key pressed while the menu still loads is dropped, not kept for later.
  const bool back = takeFlag(model_->goBack);
  // Everything below needs the layers made by draw. Requests other than the back key have not been
  // read yet and stay in the model until then.
  if (!drawn_) return;

  std::string quit = takeWindowState(model_->quitState);
  // An open request while the window is up is ignored, so there is one quit window at most; a
  // close request without a window likewise does nothing.
  if (quit == WindowState::OPEN && !quitView_) {
    quitView_ = std::make_shared<QuitView>(controller_, model_);
    overlayLayer_->addChild(quitView_);
  } else if (quit == WindowState::CLOSE && quitView_) {
    auto window = std::move(quitView_);
    overlayLayer_->removeChild(window, true);
  }

  if (!welcomeScene_) showLasting();

  if (GameData::welcomeScene != welcomeScene_) {
    bool leaving = welcomeScene_;
    // From here on this is false although the main scene does not exist yet: leaveWelcome builds
    // it at the end of its fade. Until then mainDrawn_ holds off showLasting and switchSubView.
    welcomeScene_ = GameData::welcomeScene;
    if (leaving) leaveWelcome();
  }

  switchSubView();
  // startLevel is not reset here; leaving_ is what keeps the fade from starting twice.
  if (model_->startLevel && !leaving_) fadeIntoBattle();
  // Comes last, so the key meets the state after this update's window and screen changes.
  if (back) routeBackKey();
}

void MainView::showLasting() {
  if (!mainDrawn_) return;
  coinCount_->setText(Utilities::applyCommas(GameData::coins));
  // A new text has a new width, so the alignment is set again after each change.
  coinCount_->align("left", "center");
  musicButton_->setUpState(MenuArt::texture(GameData::music ? "MusicOn" : "MusicOff"));
  effectsButton_->setUpState(MenuArt::texture(GameData::effects ? "EffectsOn" : "EffectsOff"));
  // This runs on each update, and bannerHidden_ limits the hiding to one call. It covers ads being
  // switched off while the menu is open.
  if (!GameData::ads && !bannerHidden_) {
    bannerHidden_ = true;
    GoogleServices::hideAdBanner(GoogleServices::MENU_BANNER);
  }
}

void MainView::switchSubView() {
  if (!mainDrawn_) return;
  // The flag is taken first in the condition, so a close request is used up even when there is
  // nothing to close or a fade already runs.
  if (ModelUpdateProtocol::takeFlag(model_->closeView) && subView_ && !closingSubView_) tweenOutSubView();
  // If the line above has just started a fade-out, closingSubView_ is true and the opening waits
  // for its end. With no sub-screen up, as at the first entry, it happens at once.
  if (model_->openView != 0 && !closingSubView_) openSubView();
}

void MainView::openSubView() {
  const int view = model_->openView;
  enableButtons(false);
  // The row fades only when its state changes: HERO_VIEW to BUY_VIEW fades it out, BUY_VIEW back
  // to HERO_VIEW fades it in, and HERO_VIEW to UNITS_VIEW leaves it alone.
  if (hidesTabs(view))
    showButtons(false);
  else if (hidesTabs(Game::previousView))
    showButtons(true);

  auto it = makers().find(view);
  if (it == makers().end() || !it->second)
    throw std::logic_error("no sub-screen for view " + std::to_string(view));
  auto screen = it->second();
  // The back key needs the IView side of the screen. The result is a bare pointer into the object
  // that subView_ owns, so both members must be set and cleared together.
  auto* screenView = dynamic_cast<IView*>(screen.get());
  if (!screenView) throw std::logic_error("the sub-screen of view " + std::to_string(view) + " is no IView");

  screenTitle_->setText(titleOf(view));
  screenTitle_->align("right", "center");
  screenTitle_->place(musicButton_->x() - musicButton_->width() - 15 * sx(), topBar->height() * 0.5);
  Game::currentView = view;
  // Cleared before addChild: adding the screen can run its stage listeners, and an update sent
  // from there must not open the same view again.
  model_->openView = 0;
  subView_ = screen;
  subIView_ = screenView;
  mainLayer_->addChild(screen);
  engine::Juggler& j = MenuArt::juggler();
  j.removeTweens(screenTitle_);
  j.tween(screenTitle_, SWITCH_FADE_S, {{"alpha", 1.0}});
}

void MainView::routeBackKey() {
  // The quit window comes first, since it lies above the rest. After it, a key during a fade-out
  // is dropped, then the sub-screen may use it; if that answers false, or there is none, as in the
  // welcome scene, the quit window is opened.
  if (quitView_) {
    quitView_->goBack();
    return;
  }
  if (closingSubView_) return;
  // The coming-soon window takes the key itself.
  if (Game::instance && Game::instance->comingSoonView) return;
  if (!subIView_ || !subIView_->goBack()) controller_->openQuitWindow();
}

void MainView::fadeIntoBattle() {
  leaving_ = true;
  if (GameData::ads) GoogleServices::hideAdBanner(GoogleServices::MENU_BANNER);
  // Only the model and the buttons are cut off. The key listener stays, so the back key is still
  // swallowed during the fade.
  stopListening();
  instance = nullptr;
  engine::Juggler& j = MenuArt::juggler();
  // A scene fade still running would work against this one and hide the fader at its end.
  j.removeTweens(fader_);
  fader_->setVisible(true);
  // The callback captures nothing and reaches the game through its static pointer, so it does not
  // depend on this view.
  j.tween(fader_, BATTLE_FADE_S, {{"alpha", 1.0}})->setOnComplete([] {
    if (Game::instance) Game::instance->changeState(Game::GAME_STATE);
  });
}

}  // namespace quorrin
