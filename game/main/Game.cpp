/*
 * Brings the game up in stages and then swaps whole model, controller and view triples on one
 * display layer. Asset events and changeState() mostly just set flags and counters, and
 * onEnterFrame() acts on them, so set-up and state switches run from the frame handler and not
 * inside the caller. The loading view covers start-up, switches and slow texture restores.
 * deactivate() and activate() work as a pair around the background: the first mutes, pauses, saves
 * and stops the engine, the second undoes the mute, the pause and the stop.
 */
#include "game/main/Game.h"

#include <algorithm>
#include <cctype>

#include "engine/app/Engine.h"
#include "engine/display/Stage.h"
#include "engine/input/Keyboard.h"
#include "engine/input/KeyboardEvent.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "game/main/Assets.h"
#include "game/mvc/view/LoadingView.h"
#include "game/soundlite/MBG.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/FileLogger.h"
#include "game/utils/EventPayload.h"

namespace quorrin {

Game* Game::instance = nullptr;
int Game::currentState = 0;
int Game::currentView = 0;
int Game::previousView = 2;
std::function<StateTriple()> Game::buildMainState;
std::function<StateTriple()> Game::buildGameState;
BattlePause* Game::battle = nullptr;
std::function<std::shared_ptr<engine::DisplayObject>(const std::string&, const std::string&)>
    Game::makeComingSoonView;
bool Game::clickedFacebookLike = false;
std::function<void()> Game::rewardFacebookLike;

namespace {
constexpr double CONTEXT_COVER_DELAY_MS = 100;

// The view of a state whose screens are not built: it shows nothing and never acts
// on the back key.
class EmptyStateView : public Sprite, public IView {
public:
  bool goBack() override { return false; }
  void update(engine::Event&) override {}
};

// Model and controller stay null here, so code that reads Game::model or Game::controller must
// allow for null while such a state is current.
StateTriple emptyState() { return {nullptr, nullptr, std::make_shared<EmptyStateView>()}; }
}  // namespace

Game::Game() {
  instance = this;
  addEventListener(engine::EventType::ADDED_TO_STAGE, [this](engine::Event&) { onAddedToStage(); }, this);
}

// Both listeners sit on the engine and its stage, which can outlive this object, and their lambdas
// capture `this`. An id of 0 means the listener was never added. `instance` is cleared only if it
// still points here, so a Game built later keeps its own entry.
Game::~Game() {
  if (auto* e = engine::Engine::current()) {
    if (contextListener_) e->removeEventListener(engine::EventType::CONTEXT3D_CREATE, contextListener_);
    if (backKeyListener_) e->stage().removeEventListener(engine::EventType::KEY_DOWN, backKeyListener_);
  }
  if (instance == this) instance = nullptr;
}

// The values must match the initial ones at the top of the file. The builder hooks are left alone
// here; Statics::reset() clears them separately.
void Game::resetStatics() {
  currentState = 0;
  currentView = 0;
  previousView = 2;
  battle = nullptr;
  clickedFacebookLike = false;
  rewardFacebookLike = nullptr;
}

// Gives null both when no state has been built yet and when the view is not an IView, so callers
// have to test the result.
IView* Game::currentIView() const { return dynamic_cast<IView*>(view.get()); }

void Game::onAddedToStage() {
  // Start-up must run once, so the listener goes before anything else; being added to the stage
  // again would otherwise build the assets and listeners a second time.
  removeEventListenersOf(this, engine::EventType::ADDED_TO_STAGE);
  engine::Engine* e = engine::Engine::current();
  std::string driver = e ? e->driverName() : "none";
  FileLogger::log("***DISPLAY STARTED***");
  FileLogger::log("Display Driver: " + driver);
  FileLogger::log(std::string("Version: ") + VERSION);
  std::string lower = driver;
  // std::tolower is undefined for negative values, hence the unsigned char parameter.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Any driver name without "software" in it counts as a GPU: "Software Mode" gives false, while
  // "none", used when there is no engine, gives true.
  usingGPU = lower.find("software") == std::string::npos;

  // Back to front: the state's view, then the loading and context covers, then the coming-soon
  // window.
  addChild(baseLayer);
  addChild(loadingLayer);
  addChild(achievementUnlockLayer);

  assets = std::make_unique<Assets>();
  assets->addEventListener(Assets::LOADER_COMPLETE, [this](engine::Event& ev) { onLoaderComplete(ev); }, this);
  assets->addEventListener(Assets::PROGRESS, [this](engine::Event& ev) {
    // The loading view is made in onLoaderComplete(), so progress heard earlier has nowhere to go.
    if (loadingView) loadingView->assetsProgress(EventPayload::get<double>(ev));
  }, this);
  assets->addEventListener(Assets::COMPLETE, [this](engine::Event&) {
    assets->removeEventListenersOf(this, Assets::PROGRESS);
    assets->removeEventListenersOf(this, Assets::COMPLETE);
    // This only arms the countdown in onEnterFrame(); initialize() runs from there and not inside
    // the asset event.
    assetsLoaded = true;
    FileLogger::log("***ASSETS LOADED***");
  }, this);
  assets->addEventListener(Assets::TEXTURES_RESTORED, [this](engine::Event&) {
    // The flag tells a cover timer still running not to show the loading view; the hide below
    // deals with a timer that has already shown it. This listener stays for good, as the context
    // can be lost more than once.
    restoredDuringContextWait_ = true;
    showLoading(false);
  }, this);

  addEventListener(engine::EventType::ENTER_FRAME, [this](engine::Event&) { onEnterFrame(); }, this);
  if (e) {
    // Back is swallowed until onEnterFrame() lifts the start-up cover, so the key's default action
    // cannot leave the app half set up.
    backKeyBlocked_ = true;
    backKeyListener_ = e->stage().addEventListener(engine::EventType::KEY_DOWN, [this](engine::Event& ev) {
      auto* key = dynamic_cast<engine::KeyboardEvent*>(&ev);
      if (backKeyBlocked_ && key && key->keyCode() == engine::Keyboard::BACK) ev.preventDefault();
    }, this);
    contextListener_ = e->addEventListener(engine::EventType::CONTEXT3D_CREATE, [this](engine::Event&) {
      onContextCreated();
    });
  }
}

void Game::onLoaderComplete(engine::Event& event) {
  assets->removeEventListenersOf(this, Assets::LOADER_COMPLETE);
  auto loader = EventPayload::get<std::shared_ptr<engine::AssetManager>>(event);
  loadingView = std::make_shared<LoadingView>(loader);
  loadingLayer->addChild(loadingView);
  FileLogger::log("***LOADER LOADED***");
  // The object is wanted for its construction alone; later code reads GameData through its static
  // members.
  GameData data(Quorrin::scaleFactor);
  GoogleServices::init([this] { signInSuccess(); }, [this] { signInFailed(); });
  GoogleServices::submitPlayDataEnabled = true;
  GoogleServices::gameServicesSignIn();
  // Comes last, so the loading view is in place before the common assets report progress.
  assets->loadCommonAssets();
}

void Game::onEnterFrame() {
  if (changeToState != 0) switchState();
  // loadingCount starts at 2, so initialize() runs on the second frame after the assets are in.
  // The count is then set to 3 and the test below already takes one off in that same frame, so the
  // cover lifts two frames later.
  if (assetsLoaded && --loadingCount == 0) {
    assetsLoaded = false;
    loadingCount = 3;
    initialize();
  }
  if (initialized && --loadingCount == 0) {
    initialized = false;
    showLoading(false);
    backKeyBlocked_ = false;
  }
}

void Game::initialize() {
  if (Assets::commonAssets)
    if (auto ids = Assets::commonAssets->getXml("games-ids")) GoogleServices::setGameServicesIDs(ids->document_element());
  MBG::init();
  // GameData holds "sound on" flags while the players take "muted", hence the negation.
  // deactivate() and activate() rely on this starting point.
  MBG::setMute(!GameData::music);
  MSFX::init();
  MSFX::setMute(!GameData::effects);
  Effects effects;
  initialized = true;
  FileLogger::log("***GAME INITIALIZED***");
  GoogleServices::sendEvent("GameEvents", "GameStarted", "Event", 1);
}

// The old triple is let go before the builder runs, so this object never holds two states at once.
// The first switch, from state 0, has nothing to tear down and skips that part.
void Game::switchState() {
  if (currentState != 0) {
    showLoading(true);
    MBG::stop();
    Music::dispose();
    Effects::dispose();
    // Leaving the stage makes the view dispose its model.
    if (view) baseLayer->removeChild(view);
    model.reset();
    controller.reset();
    view.reset();
  }
  currentState = changeToState;
  // Cleared before the builder runs, so a changeState() made while the new state is being built
  // survives and is handled on the next frame.
  changeToState = 0;
  // Every value other than MAIN_STATE takes the battle builder.
  const auto& builder = currentState == MAIN_STATE ? buildMainState : buildGameState;
  StateTriple triple = builder ? builder() : emptyState();
  model = std::move(triple.model);
  controller = std::move(triple.controller);
  view = triple.view ? std::move(triple.view) : emptyState().view;
  baseLayer->addChild(view);
  // After a switch to the battle the cover stays up here; lifting it is left to a later
  // showLoading(false).
  if (currentState == MAIN_STATE) showLoading(false);
}

// Only records the request, so a view can call it from its own handler without being destroyed
// under itself; of two requests in one frame the later wins. firstBattle is tested before it is
// cleared, so menu, then first battle, show no banner, and the return to the menu is the first
// change that can.
void Game::changeState(int gameState) {
  if (GameData::ads && !GameData::welcomeScene && !firstBattle) GoogleServices::showAdBanner(GoogleServices::TRANSITION);
  if (gameState == GAME_STATE) firstBattle = false;
  changeToState = gameState;
}

void Game::startGame() { changeState(MAIN_STATE); }

void Game::showLoading(bool show) {
  if (!loadingView) return;
  if (show)
    loadingView->show();
  else
    loadingView->hide();
}

void Game::showComingSoon(const std::string& title, const std::string& message) {
  // One window at a time: a second request while one is open is dropped.
  if (comingSoonView || !makeComingSoonView) return;
  comingSoonView = makeComingSoonView(title, message);
  if (comingSoonView) achievementUnlockLayer->addChild(comingSoonView);
}

void Game::closeComingSoon() {
  if (!comingSoonView) return;
  // The member is empty before the removal starts, so code run by the removal already sees the
  // window as closed, while the local keeps it alive until the end.
  auto window = std::move(comingSoonView);
  achievementUnlockLayer->removeChild(window, true);
}

// A black quad covers the stage for 100 ms. Textures back after 60 ms set the flag, and the quad
// just goes; textures back after 250 ms find the loading view shown at 100 ms, and the
// TEXTURES_RESTORED listener hides it.
void Game::onContextCreated() {
  FileLogger::log("***CONTEXT LOST***");
  if (!contextQuad_) contextQuad_ = std::make_shared<engine::Quad>(Quorrin::stageFullW, Quorrin::stageFullH, 0x000000);
  loadingLayer->addChild(contextQuad_);
  restoredDuringContextWait_ = false;
  contextTimer_ = std::make_unique<engine::Timer>(CONTEXT_COVER_DELAY_MS);
  contextTimer_->addEventListener(engine::EventType::TIMER, [this](engine::Event&) {
    contextTimer_->stop();
    contextQuad_->removeFromParent();
    // Textures that came back within the delay need no cover at all.
    if (!restoredDuringContextWait_) showLoading(true);
  });
  contextTimer_->start();
}

// Both sign-in outcomes fill GameData::userID before the ads are set up; they differ in the id's
// source, the player or the device.
void Game::signInSuccess() {
  signedIn = true;
  GameData::userID = GoogleServices::getPlayerId();
  GoogleServices::initSupersonicAds(true);
}

void Game::signInFailed() {
  signedIn = false;
  GameData::userID = GoogleServices::getDeviceId();
  GoogleServices::initSupersonicAds(true);
}

void Game::deactivate() {
  // Toggled only when the setting is on. With music off the player is already muted, and a toggle
  // would turn it on in the background.
  if (GameData::music) MBG::toggleMute();
  if (GameData::effects) MSFX::toggleMute();
  if (battle) {
    if (battle->gamePaused) {
      // Remembers that the battle was paused before the app went away, so activate() does not
      // resume it against the player's choice.
      battle->alreadyPaused = true;
    } else {
      battle->alreadyPaused = false;
      battle->pause(true);
    }
  }
  // A phone may end an app in the background without another word.
  saveProgress();
  if (auto* e = engine::Engine::current()) e->stop();
}

void Game::saveProgress() {
  // Before the record has been read, a save would write values that never came from disk.
  if (!GameData::loaded()) return;
  // Must precede the write, or the forts won in the running battle would be missing from it.
  if (battle && battle->updateAreaRecord) battle->updateAreaRecord();
  GameData::saveToDisk();
}

void Game::activate() {
  if (GameData::music) MBG::toggleMute();
  if (GameData::effects) MSFX::toggleMute();
  if (auto* e = engine::Engine::current()) e->start();
  if (battle && !battle->alreadyPaused) battle->pause(false);
  if (clickedFacebookLike) {
    // Cleared before the call, so one click pays at most one reward however often the app comes
    // back.
    clickedFacebookLike = false;
    if (rewardFacebookLike) rewardFacebookLike();
  }
}

}  // namespace quorrin
