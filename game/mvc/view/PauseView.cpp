/*
 * Shows the pause panel over a battle: build() darkens the stage and slides the panel in from the
 * right. Restart and stop ask the controller for a window, and the model's update then makes
 * update() create or remove it in the overlay. One slot, view_, holds whichever window is open.
 * Closing first cuts the listeners, then slides the panel out, and only at the end of the fade
 * tells the controller, which destroys this view.
 */
#include "game/mvc/view/PauseView.h"

#include "engine/anim/Juggler.h"
#include "engine/app/Engine.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "game/interfaces/ModelUpdateProtocol.h"
#include "game/mvc/controller/GameController.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/LeaveAreaView.h"
#include "game/mvc/view/MenuArt.h"
#include "game/mvc/view/RestartView.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"

namespace quorrin {

// Being added to a stage again must not stack a second set of layers, tweens and listeners, so
// built_ lets build() run once.
PauseView::PauseView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model)
    : controller_(std::move(controller)), model_(std::move(model)) {
  addEventListener(
      engine::EventType::ADDED_TO_STAGE,
      [this](engine::Event&) {
        if (built_) return;
        built_ = true;
        build();
      },
      this);
}

PauseView::~PauseView() {
  stopTweens();
  // After disposeView() the listener is already gone and listening_ is false.
  if (listening_ && model_) model_->removeEventListener(Model::UPDATE, modelListener_);
}

// The tweens' callbacks hold a bare `this`. The engine is asked directly because
// MenuArt::juggler() throws without one, and the destructor comes through here.
void PauseView::stopTweens() {
  if (auto* e = engine::Engine::current()) {
    e->juggler().removeTweens(this);
    if (panel_) e->juggler().removeTweens(panel_);
  }
}

void PauseView::build() {
  const double W = Quorrin::stageFullW, H = Quorrin::stageFullH;
  mainLayer_ = addChild(std::make_shared<Sprite>());
  overlayLayer_ = addChild(std::make_shared<Sprite>());

  auto dark = mainLayer_->addChild(std::make_shared<engine::Quad>(W, H, 0x000000));
  dark->setAlpha(DARK_ALPHA);

  panelWidth_ = Numbers::roundHalfUp(W * 0.2);
  panel_ = mainLayer_->addChild(std::make_shared<Sprite>());
  auto back = panel_->addChild(std::make_shared<engine::Quad>(panelWidth_, H, 0x000000));
  back->setAlpha(DARK_ALPHA);
  auto place = [&](const char* art, double y) {
    auto button = panel_->addChild(MenuArt::button(art));
    button->align();
    button->place(panelWidth_ * 0.5, y);
    return button;
  };
  resume_ = place("Resume", H * 0.15);
  restart_ = place("Restart", H * 0.4);
  stop_ = place("Stop", H * 0.8);
  // With the pivot at the panel's right edge, x is where that edge stands. On a stage 720 wide the
  // panel is 144 wide: x goes from 864, just off the screen, to 720, where it covers 576 to 720.
  panel_->setPivotX(panelWidth_);
  panel_->setPosition(W + panelWidth_, 0);

  setAlpha(0);
  engine::Juggler& j = MenuArt::juggler();
  j.tween(sharedSelf(), SLIDE_S, {{"alpha", 1.0}});
  j.tween(panel_, SLIDE_S, {{"x", W}})->setOnComplete([this] {
    // A window opened, or a close begun, during the slide must not get the banner back.
    if (!closing_ && !view_) showBanner();
  });

  onButton(resume_, [this] { close(); });
  onButton(restart_, [this] {
    hideBanner();
    controller_->openRestartWindow();
  });
  onButton(stop_, [this] {
    hideBanner();
    controller_->openLeaveAreaWindow();
  });
  listening_ = true;
  modelListener_ = model_->addEventListener(
      Model::UPDATE, [this](engine::Event& e) { update(e); }, this);
}

void PauseView::onButton(const std::shared_ptr<Button>& button, std::function<void()> action) {
  button->addEventListener(
      engine::EventType::TRIGGERED,
      [this, action = std::move(action)](engine::Event&) {
        // Drops a press that arrives once closing has begun.
        if (!listening_ || closing_) return;
        MSFX::play(Effects::buttonClick);
        action();
      },
      this);
}

void PauseView::showBanner() {
  if (!GameData::ads) return;
  ++bannerShows_;
  GoogleServices::showAdBanner(GoogleServices::PAUSE_BANNER);
}

void PauseView::hideBanner() {
  if (!GameData::ads) return;
  ++bannerHides_;
  GoogleServices::hideAdBanner(GoogleServices::PAUSE_BANNER);
}

void PauseView::update(engine::Event&) {
  if (!listening_) return;
  using ModelUpdateProtocol::takeWindowState;
  // The leave state is handled first, so a leave window that closes frees the slot for a restart
  // window opening in the same update. An open request while a window stands is ignored.
  for (bool leave : {true, false}) {
    std::string state = takeWindowState(leave ? model_->leaveAreaState : model_->restartState);
    if (state == WindowState::OPEN && !view_) {
      if (leave) {
        view_ = std::make_shared<LeaveAreaView>(controller_, model_, this);
      } else {
        view_ = std::make_shared<RestartView>(controller_, model_, this);
      }
      overlayLayer_->addChild(view_);
    } else if (state == WindowState::CLOSE && view_) {
      // The move empties view_ before the removal, while the local pointer keeps the window alive
      // until the removal is done.
      auto window = std::move(view_);
      overlayLayer_->removeChild(window, true);
      showBanner();
    }
  }
}

// An open window gets the back key first; without one the key closes the pause itself.
bool PauseView::goBack() {
  if (view_) return view_->goBack();
  close();
  return true;
}

void PauseView::close() {
  // A second close (the back key or resume while sliding out) does nothing.
  if (closing_ || !listening_) return;
  closing_ = true;
  disposeView();
  // Also ends a slide-in still under way, which would pull the panel against the slide-out.
  stopTweens();
  engine::Juggler& j = MenuArt::juggler();
  j.tween(panel_, SLIDE_S, {{"x", Quorrin::stageFullW + panelWidth_}});
  j.tween(sharedSelf(), SLIDE_S, {{"alpha", 0.0}})->setOnComplete([this] {
    controller_->closePause();  // destroys this window: nothing may follow
  });
}

// Runs once: listening_ guards the banner's hiding as well as the removal of the listeners. The
// panel stays on the stage for its slide-out.
void PauseView::disposeView() {
  if (!listening_) return;
  hideBanner();
  listening_ = false;
  for (const auto& b : {resume_, restart_, stop_})
    if (b) b->removeEventListenersOf(this);
  if (model_) model_->removeEventListener(Model::UPDATE, modelListener_);
  modelListener_ = 0;
}

}  // namespace quorrin
