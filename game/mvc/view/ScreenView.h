#pragma once

#include <memory>

#include "engine/app/Engine.h"
#include "engine/core/Event.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"
#include "game/mvc/model/Model.h"
#include "game/interfaces/ModelUpdateProtocol.h"
#include "game/mvc/view/MainView.h"
#include "game/mvc/view/MenuArt.h"

namespace quorrin {

// The life every menu sub-screen shares. It starts unseen; on its arrival on the stage it makes its
// model M once, listens to its updates and asks it to load the screen's group (M::init). It draws when
// the group has arrived (assetsArrived() on an update), then fades in and hands the menu its buttons
// back. On its removal it lets go of its own listeners (unwire), stops listening to the model and
// disposes it, which purges the group.
template <class M>
class ScreenView : public Sprite, public IView {
public:
  ~ScreenView() override {
    if (model_) model_->removeEventListenersOf(this);
    if (auto* e = engine::Engine::current())
      e->juggler().removeTweens(static_cast<const engine::DisplayObject*>(this));
  }

  const std::shared_ptr<M>& model() const { return model_; }
  bool drawn() const { return drawn_; }

protected:
  explicit ScreenView(double startAlpha = 0) {
    setAlpha(startAlpha);
    addEventListener(
        engine::EventType::ADDED_TO_STAGE, [this](engine::Event&) { arrive(); }, this);
    addEventListener(
        engine::EventType::REMOVED_FROM_STAGE, [this](engine::Event&) { leave(); }, this);
  }

  // Runs on the arrival, just before the model is made.
  virtual void arriving() {}
  // Drops the listeners the screen added to its own parts; also runs on removal, before the model goes.
  virtual void unwire() {}

  // True on the one update that says the screen's group has loaded.
  bool assetsArrived() { return ModelUpdateProtocol::takeFlag(model_->assetsLoaded); }
  // The screen fades in over the menu's switch time.
  void fadeIn() { MenuArt::juggler().tween(sharedSelf(), MainView::SWITCH_FADE_S, {{"alpha", 1.0}}); }
  // Drawn: the menu's top bar and tabs take touches again and its loading circle goes.
  static void handBackMenuButtons() {
    if (MainView::instance) MainView::instance->enableButtons(true);
  }

  std::shared_ptr<M> model_;
  bool drawn_ = false;

private:
  void arrive() {
    if (model_) return;
    arriving();
    model_ = std::make_shared<M>();
    model_->addEventListener(
        Model::UPDATE, [this](engine::Event& e) { update(e); }, this);
    model_->init();
  }

  void leave() {
    unwire();
    if (model_) {
      model_->removeEventListenersOf(this);
      model_->dispose();
    }
  }
};

}  // namespace quorrin
