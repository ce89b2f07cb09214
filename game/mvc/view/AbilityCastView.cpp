/*
 * Carries out the cast of one ability, either as soon as the view reaches the stage or after the
 * player has placed a target. In the second case touches move the marker within its limits, and
 * accept, cancel and the back action all go through close, which stops input, fades the content
 * out and only then calls the controller. started_ keeps the setup from running twice, and
 * closing_ keeps the ending from starting twice.
 */
#include "game/mvc/view/AbilityCastView.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/input/TouchEvent.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/mvc/controller/GameController.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/GameView.h"
#include "game/mvc/view/MenuArt.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"

namespace quorrin {

AbilityCastView::AbilityCastView(int abilityIndex, std::shared_ptr<GameController> controller,
                                 std::shared_ptr<GameModel> model)
    : abilityIndex_(abilityIndex), controller_(std::move(controller)), model_(std::move(model)) {
  // An index outside the list leaves needsTarget_ false, as does any name other than the two
  // barrages, so the view takes the immediate path.
  if (abilityIndex_ >= 0 && abilityIndex_ < static_cast<int>(GameData::heroAbilities.size())) {
    const std::string& name = GameData::heroAbilities[static_cast<std::size_t>(abilityIndex_)].name;
    needsTarget_ = name == "ARROW BARRAGE" || name == "CANNONBALL BARRAGE";
  }
  addEventListener(
      engine::EventType::ADDED_TO_STAGE, [this](engine::Event&) { onAddedToStage(); }, this);
}

AbilityCastView::~AbilityCastView() {
  stopListening();
  // The engine may be gone by the time the view is destroyed, so it is looked up here before its
  // juggler is used.
  if (auto* e = engine::Engine::current()) {
    if (content_) e->juggler().removeTweens(content_);
  }
}

engine::Point AbilityCastView::clampTarget(engine::Point p) {
  const double W = Quorrin::stageFullW, H = Quorrin::stageFullH;
  // On a stage of 1000 by 500 a touch at 20, 480 becomes 100, 365.
  return {std::clamp(p.x, MIN_X * W, MAX_X * W), std::clamp(p.y, MIN_Y * H, MAX_Y * H)};
}

void AbilityCastView::onAddedToStage() {
  // Being added to the stage again must not cast a second time or build the content twice.
  if (started_) return;
  started_ = true;
  if (!needsTarget_) {
    // Cast at once; the model closes this window within the call.
    closing_ = true;
    controller_->castAbility(abilityIndex_);
    return;
  }
  controller_->hideGameUI();
  draw();
  MenuArt::juggler().tween(content_, FADE_IN_S, {{"alpha", 1.0}}, engine::Transitions::EASE_OUT_BACK);
  addEventListener(
      engine::EventType::TOUCH, [this](engine::Event& e) { onTouch(e); }, this);
  accept_->addEventListener(
      engine::EventType::TRIGGERED,
      [this](engine::Event&) {
        if (closing_) return;
        MSFX::play(Effects::playClick);
        close(true);
      },
      this);
  cancel_->addEventListener(
      engine::EventType::TRIGGERED,
      [this](engine::Event&) {
        if (closing_) return;
        MSFX::play(Effects::buttonClick);
        close(false);
      },
      this);
  model_->addEventListener(
      Model::UPDATE, [this](engine::Event& e) { update(e); }, this);
}

void AbilityCastView::draw() {
  const double W = Quorrin::stageFullW, H = Quorrin::stageFullH;
  const double sx = Quorrin::scaleFactor.x;
  quad_ = addChild(std::make_shared<engine::Quad>(W, H, 0x000000));
  // Seen by no one, yet it catches every touch on the screen.
  quad_->setAlpha(0);
  content_ = addChild(std::make_shared<Sprite>());
  // Starts transparent; the tween started after draw brings it up to full.
  content_->setAlpha(0);

  title_ = content_->addChild(MenuArt::label("PLACE TARGET", TextField::BITMAP_TITLE_FONT));
  title_->setTouchable(false);
  title_->align("center", "top");
  title_->place(W * 0.5, H * 0.1);

  target_ = content_->addChild(MenuArt::image("Target"));
  target_->setTouchable(false);
  target_->align();
  target_->place(W * 0.5, H * 0.5);

  buttons_ = content_->addChild(std::make_shared<Sprite>());
  accept_ = buttons_->addChild(MenuArt::button("AcceptTarget"));
  cancel_ = buttons_->addChild(MenuArt::button("CancelTarget"));
  // Cancel stands to the right of accept with a scaled gap and is centred on its height: heights
  // of 80 and 60 put it 10 lower.
  cancel_->setPosition(Numbers::roundHalfUp(accept_->width() + 10 * sx),
                       Numbers::roundHalfUp((accept_->height() - cancel_->height()) / 2));
  buttons_->align("center", "top");
  placeButtons();
}

void AbilityCastView::placeButtons() {
  const double sy = Quorrin::scaleFactor.y;
  // Subtracting the pivot gives the target's top edge and adding the height its bottom edge. With
  // y 300, pivot 50, height 100 and a scale of 1 the buttons stand at 360.
  buttons_->place(target_->x(), target_->y() - target_->pivotY() + target_->height() + 10 * sy);
}

void AbilityCastView::onTouch(engine::Event& event) {
  if (closing_) return;
  auto* touchEvent = dynamic_cast<engine::TouchEvent*>(&event);
  if (!touchEvent) return;
  auto touches = touchEvent->getTouches(this);
  // With more than one finger down the target stays where it is.
  if (touches.size() != 1) return;
  const engine::Touch& touch = *touches.front();
  // A touch on a button is the button's.
  if (touch.isTouching(buttons_.get()) && buttons_->visible()) return;
  const engine::Point p = clampTarget(touch.getLocation(this));
  if (touch.phase() == "began") {
    buttons_->setVisible(false);
    target_->place(p.x, p.y);
  } else if (touch.phase() == "moved") {
    target_->place(p.x, p.y);
  } else if (touch.phase() == "ended") {
    target_->place(p.x, p.y);
    // The buttons are hidden while the target moves, so placing them once at the end of the drag
    // is enough.
    placeButtons();
    buttons_->setVisible(true);
  }
}

bool AbilityCastView::goBack() {
  // Once the target screen is up, going back is a cancel with its fade. Otherwise there is no
  // content to fade, so the controller is called directly, unless the ending has already begun.
  // The back action counts as handled either way.
  if (needsTarget_ && started_) {
    close(false);
  } else if (!closing_) {
    closing_ = true;
    controller_->closeAbilityCast();
  }
  return true;
}

void AbilityCastView::stopListening() {
  // Limited to touches so that the stage listener from the constructor stays.
  removeEventListenersOf(this, engine::EventType::TOUCH);
  if (accept_) accept_->removeEventListenersOf(this);
  if (cancel_) cancel_->removeEventListenersOf(this);
  if (model_) model_->removeEventListenersOf(this);
}

void AbilityCastView::close(bool cast) {
  if (closing_) return;
  closing_ = true;
  quad_->setVisible(false);
  setTouchable(false);
  stopListening();
  engine::Point point;
  if (cast) {
    // The target is a child of content_, which is never moved or scaled here, so its position
    // counts as this view's own. It goes through stage pixels into the coordinates of the battle's
    // main layer, or stays in stage pixels when there is no battle view.
    const engine::Point screen = localToGlobal({target_->x(), target_->y()});
    auto* battle = GameView::instance;
    point = battle ? battle->mainLayer->globalToLocal(screen) : screen;
  }
  // A fade-in still running would work against the fade-out on the same alpha.
  MenuArt::juggler().removeTweens(content_);
  // Captured by the callback to keep this view alive until the fade ends, since the callback uses
  // its members.
  auto self = sharedSelf();
  MenuArt::juggler().tween(content_, FADE_OUT_S, {{"alpha", 0.0}})->setOnComplete([this, self, cast, point] {
    if (cast)
      controller_->castAbility(abilityIndex_, &point);
    else
      controller_->closeAbilityCast();
  });
}

}  // namespace quorrin
