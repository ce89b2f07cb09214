/*
 * Takes a pop-up from its first arrival on the stage, where it draws itself and animates in, to
 * close(), whose scaling tween ends by calling closed(). Three flags steer this: drawn_ makes
 * opening a one-time step, closing_ does the same for closing, and offStage_ holds closed() back
 * once the window has been removed.
 */
#include "game/mvc/view/PopupView.h"

#include "engine/app/Engine.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/mvc/view/MenuArt.h"
#include "game/soundlite/MSFX.h"

namespace quorrin {

PopupView::PopupView() {
  backdrop_ = std::make_shared<engine::Quad>(Quorrin::stageFullW, Quorrin::stageFullH, 0x000000);
  addEventListener(
      engine::EventType::ADDED_TO_STAGE,
      [this](engine::Event&) {
        offStage_ = false;
        // Coming back to the stage skips open(), so the content is not drawn a second time.
        if (!drawn_) open();
      },
      this);
  addEventListener(
      engine::EventType::REMOVED_FROM_STAGE,
      [this](engine::Event&) {
        offStage_ = true;
        stopTweens();
      },
      this);
}

PopupView::~PopupView() { stopTweens(); }

void PopupView::stopTweens() {
  if (auto* e = engine::Engine::current()) {
    e->juggler().removeTweens(content_);
    e->juggler().removeTweens(backdrop_);
  }
}

void PopupView::open() {
  drawn_ = true;
  backdrop_->setAlpha(0);
  addChild(backdrop_);
  addChild(content_);
  draw();
  // align() must follow draw(), since the pivot is centred on what the content then holds.
  content_->align();
  content_->place(Quorrin::stageFullW * 0.5, Quorrin::stageFullH * 0.5);
  content_->setAlpha(0);
  content_->setScale(OPEN_SCALE);

  MSFX::play(Effects::screenFadeIn);
  engine::Juggler& juggler = MenuArt::juggler();
  juggler.tween(backdrop_, BACKDROP_FADE_S, {{"alpha", BACKDROP_ALPHA}});
  juggler.tween(content_, CONTENT_FADE_S, {{"alpha", 1.0}});
  juggler.tween(content_, SCALE_S, {{"scale", 1.0}}, engine::Transitions::EASE_IN_BACK);
}

bool PopupView::close() {
  if (closing_) return false;
  closing_ = true;
  content_->setTouchable(false);
  // Runs ahead of the early return, so a subclass drops its listeners even when no animation
  // follows.
  closingStarted();
  if (!drawn_ || offStage_) return true;
  // Opening tweens may still be running and would pull alpha and scale against the closing ones.
  stopTweens();
  engine::Juggler& juggler = MenuArt::juggler();
  juggler.tween(backdrop_, BACKDROP_FADE_S, {{"alpha", 0.0}});
  juggler.tween(content_, CONTENT_FADE_S, {{"alpha", 0.0}});
  juggler.tween(content_, SCALE_S, {{"scale", CLOSE_SCALE}}, engine::Transitions::EASE_OUT_BACK)
      ->setOnComplete([this] {
        if (!offStage_) closed();  // may destroy this window: nothing may follow it here
      });
  return true;
}

bool PopupView::goBack() {
  close();
  return true;
}

void PopupView::onTriggered(const std::shared_ptr<engine::Button>& button, std::function<void()> action) {
  button->addEventListener(
      engine::EventType::TRIGGERED,
      [this, action = std::move(action)](engine::Event&) {
        if (answersInput()) action();
      },
      this);
}

}  // namespace quorrin
