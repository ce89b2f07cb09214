/*
 * A placeholder sub-screen that starts transparent, and on reaching the stage records itself as
 * the current view, fades in and re-enables the main view's buttons. Its back handling depends on
 * the view number it was built with.
 */
#include "game/mvc/view/EmptySubView.h"

#include "engine/app/Engine.h"
#include "game/generic/Effects.h"
#include "game/main/Game.h"
#include "game/mvc/model/MainModel.h"
#include "game/mvc/view/MainView.h"
#include "game/mvc/view/MenuArt.h"
#include "game/soundlite/MSFX.h"

namespace quorrin {

EmptySubView::EmptySubView(int view) : view_(view) {
  setAlpha(0);
  addEventListener(engine::EventType::ADDED_TO_STAGE, [this](engine::Event&) {
    // One-shot: adding the view again does not repeat the fade.
    removeEventListenersOf(this, engine::EventType::ADDED_TO_STAGE);
    Game::currentView = view_;
    MenuArt::juggler().tween(sharedSelf(), MainView::SWITCH_FADE_S, {{"alpha", 1.0}});
    if (MainView::instance) MainView::instance->enableButtons(true);
  }, this);
}

EmptySubView::~EmptySubView() {
  if (auto* e = engine::Engine::current()) e->juggler().removeTweens(static_cast<const engine::DisplayObject*>(this));
}

bool EmptySubView::goBack() {
  if (view_ != Game::BUY_VIEW && view_ != Game::MORE_VIEW) return false;
  MSFX::play(Effects::buttonClick);
  const int other = view_ == Game::BUY_VIEW ? Game::MORE_VIEW : Game::BUY_VIEW;
  int previous = Game::previousView;
  // If the previous view is the other of these two, going back would bounce between them, so the
  // hero view is chosen and its button selected.
  if (previous == other) {
    previous = Game::HERO_VIEW;
    if (MainView::instance) MainView::instance->selectButton(previous);
  }
  if (MainModel::instance) MainModel::instance->changeView(previous);
  return true;
}

}  // namespace quorrin
