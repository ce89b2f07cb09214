/*
 * Draws the screen's buttons once its assets have arrived, waits a few frames and fades in.
 * Signing in is asynchronous: the button only starts it, and the frame listener picks up
 * Game::signedIn later and swaps the button's textures. The credits are a second layer, built
 * hidden along with the first; opening and closing them swaps which of the two is visible. The
 * back button and the back key leave through the same method, and unlisten() takes off what wire()
 * put on.
 */
#include "game/mvc/view/MoreView.h"

#include "engine/app/Engine.h"
#include "engine/core/Runtime.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/generic/GoogleServices.h"
#include "game/interfaces/ModelUpdateProtocol.h"
#include "game/main/Game.h"
#include "game/mvc/model/MainModel.h"
#include "game/mvc/view/CreditsView.h"
#include "game/mvc/view/MainView.h"
#include "game/mvc/view/MenuArt.h"
#include "game/soundlite/MSFX.h"

namespace quorrin {

namespace {
double sx() { return Quorrin::scaleFactor.x; }
double sy() { return Quorrin::scaleFactor.y; }
}  // namespace

MoreView::~MoreView() { unlisten(); }

// The credits layer exists only after draw(), hence the check.
void MoreView::unwire() {
  unlisten();
  if (creditsLayer_) creditsLayer_->stop();
}

// The handlers hold a bare `this`, so they must be gone before the screen is. The buttons are
// empty until draw(), and a screen dropped before its assets arrive passes through here unharmed.
void MoreView::unlisten() {
  for (const auto& b : {leaderboard_, achievements_, sign_, credits_, back_})
    if (b) b->removeEventListenersOf(this);
  removeEventListenersOf(this, engine::EventType::ENTER_FRAME);
  if (model_) model_->removeEventListenersOf(this);
}

void MoreView::draw() {
  drawn_ = true;
  const double W = Quorrin::stageFullW, H = Quorrin::stageFullH;
  mainLayer_ = addChild(std::make_shared<Sprite>());
  creditsLayer_ = addChild(std::make_shared<CreditsView>([this](bool withClick) {
    if (withClick) MSFX::play(Effects::buttonClick);
    closeCredits();
  }));
  creditsLayer_->setVisible(false);

  // These values stand when there is no main view or model: a stage 480 high then gives a frame of
  // 390.
  double topBar = 0, frameHeight = H - 90, tabsHeight = 0;
  if (MainView::instance && MainView::instance->topBar) {
    topBar = MainView::instance->topBar->height();
    tabsHeight = MainView::instance->buttonsSprite->height();
  }
  if (MainModel::instance) frameHeight = MainModel::instance->mainViewFrame.height;
  mainLayer_->setY(topBar);

  auto stack = [&](const char* art, double y) {
    auto button = mainLayer_->addChild(MenuArt::button(art));
    button->align("center", "top");
    button->place(W * 0.5, y);
    return button;
  };
  // Each button starts one gap below the bottom of the one above. With sy 1 and buttons 60 high,
  // the tops are at 10, 80 and 150.
  leaderboard_ = stack("HighScores", BUTTON_GAP * sy());
  achievements_ = stack("Achievements", leaderboard_->y() + leaderboard_->height() + BUTTON_GAP * sy());
  signedIn = GoogleServices::isSignedIn();
  sign_ = stack(signedIn ? "SignOut" : "SignIn",
                achievements_->y() + achievements_->height() + BUTTON_GAP * sy());

  // Measured inside mainLayer_, which already starts below the top bar, so that height is not
  // added again.
  const double bottom = frameHeight + tabsHeight - 20;
  credits_ = mainLayer_->addChild(MenuArt::button("Credits"));
  credits_->align("right", "bottom");
  credits_->place(W - 20 * sx(), bottom);
  back_ = mainLayer_->addChild(MenuArt::button("Back"));
  back_->align("left", "bottom");
  back_->place(20 * sx(), bottom);

  if (auto* runtime = engine::Runtime::current()) drawFrame_ = runtime->frameCount();
  wire();
  handBackMenuButtons();
}

void MoreView::wire() {
  auto on = [this](const std::shared_ptr<Button>& button, void (MoreView::*action)()) {
    button->addEventListener(
        engine::EventType::TRIGGERED,
        [this, action](engine::Event&) {
          MSFX::play(Effects::buttonClick);
          (this->*action)();
        },
        this);
  };
  on(leaderboard_, &MoreView::onLeaderboard);
  // The handler needs nothing from the screen, but it is still registered under `this` so that
  // unlisten() finds it.
  achievements_->addEventListener(
      engine::EventType::TRIGGERED,
      [](engine::Event&) {
        MSFX::play(Effects::buttonClick);
        if (Game::instance) Game::instance->showComingSoon("ACHIEVEMENTS", "Coming Soon!");
      },
      this);
  on(sign_, &MoreView::onSign);
  on(credits_, &MoreView::openCredits);
  on(back_, &MoreView::goBackToPrevious);
  addEventListener(
      engine::EventType::ENTER_FRAME, [this](engine::Event&) { onFrame(); }, this);
}

void MoreView::onFrame() {
  // The flag is cleared as it is read, so one successful sign-in changes the button once.
  if (Game::instance && Game::instance->signedIn) {
    Game::instance->signedIn = false;
    showSignedIn(true);
  }
  // The count starts on the frame after the drawing.
  if (engine::Runtime::current() && engine::Runtime::current()->frameCount() == drawFrame_) return;
  // Drawn on frame 10, the count of 3 falls to 2 on frame 11, 1 on frame 12 and 0 on frame 13,
  // where the fade starts. The -1 keeps it from starting again.
  if (loading > 0 && --loading == 0) {
    loading = -1;
    fadeIn();
  }
}

// Changes the textures of the existing button, so its place and its listener stay.
void MoreView::showSignedIn(bool signedInNow) {
  signedIn = signedInNow;
  const char* base = signedIn ? "SignOut" : "SignIn";
  sign_->setUpState(MenuArt::texture(std::string(base) + "Idle"));
  sign_->setDownState(MenuArt::texture(std::string(base) + "Pushed"));
}

void MoreView::onLeaderboard() {
  if (GoogleServices::isSignedIn())
    GoogleServices::showLeaderboard(
        GoogleServices::getGameServicesIdByName(GoogleServices::LEADERBOARD_ID_NAME));
  else
    GoogleServices::gameServicesSignIn();
}

// Signing out shows at once; signing in shows only when the success arrives.
void MoreView::onSign() {
  if (signedIn) {
    GoogleServices::gameServicesSignOut();
    if (Game::instance) Game::instance->signedIn = false;
    showSignedIn(false);
  } else {
    GoogleServices::gameServicesSignIn();
  }
}

void MoreView::goBackToPrevious() {
  if (!MainModel::instance) return;
  // The buy screen is not returned to: the hero screen opens instead, and its tab is selected to
  // match.
  if (Game::previousView == Game::BUY_VIEW) {
    if (MainView::instance) MainView::instance->selectButton(Game::HERO_VIEW);
    MainModel::instance->changeView(Game::HERO_VIEW);
  } else {
    MainModel::instance->changeView(Game::previousView);
  }
}

bool MoreView::creditsShown() const { return creditsLayer_ && creditsLayer_->visible(); }

void MoreView::openCredits() {
  creditsLayer_->setVisible(true);
  mainLayer_->setVisible(false);
  creditsLayer_->start();
}

void MoreView::closeCredits() {
  mainLayer_->setVisible(true);
  creditsLayer_->setVisible(false);
  creditsLayer_->stop();
}

void MoreView::update(engine::Event&) {
  if (assetsArrived()) draw();
}

bool MoreView::goBack() {
  // Before the drawing there is nothing to leave, but the key still counts as handled.
  if (!drawn_) return true;
  if (creditsShown()) {
    closeCredits();
  } else {
    MSFX::play(Effects::buttonClick);
    goBackToPrevious();
  }
  return true;
}

}  // namespace quorrin
