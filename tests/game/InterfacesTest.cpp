/*
 * Checks how a model and a view talk: updateView() reaches the view's listener before it returns,
 * and the view reads the model's plain fields there. Lasting fields such as coins are copied on
 * each update, while one-shot flags and window states are consumed as they are read. The tests set
 * fields, call updateView() and look at both sides.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/interfaces/IView.h"
#include "game/mvc/model/Model.h"
#include "game/interfaces/ModelUpdateProtocol.h"
#include "game/interfaces/WindowState.h"

using namespace quorrin;

namespace {
struct PauseModel : Model {
  bool goBack = false;
  bool showLevelUp = false;
  std::string pauseState = WindowState::IDLE;
  int coins = 0;
  void dispose() override {}
};

// A view that follows the protocol: lowers each flag first, returns window states to IDLE, and
// re-dispatches from inside one act to show that nothing is handled twice.
struct PauseView : IView {
  explicit PauseView(std::shared_ptr<PauseModel> m) : model(std::move(m)) {
    model->addEventListener(
        Model::UPDATE, [this](engine::Event& e) { update(e); }, this);
  }
  // The listener captures this view and the shared model can outlive it, so a listener left behind
  // would call into a destroyed view.
  ~PauseView() override { model->removeEventListenersOf(this); }

  bool goBack() override { return windowOpen; }
  void update(engine::Event&) override {
    ++updates;
    shownCoins = model->coins;
    if (ModelUpdateProtocol::takeFlag(model->showLevelUp)) {
      ++levelUps;
      // Enters update() again before the outer call has finished. The flag must be down by now, or
      // the two would call each other without end.
      model->updateView();
    }
    std::string state = ModelUpdateProtocol::takeWindowState(model->pauseState);
    if (state == WindowState::OPEN) windowOpen = true;
    if (state == WindowState::CLOSE) windowOpen = false;
  }

  std::shared_ptr<PauseModel> model;
  int updates = 0;
  int levelUps = 0;
  // Starts at -1 so that a shown count of 0 differs from no update at all.
  int shownCoins = -1;
  bool windowOpen = false;
};

}  // namespace

TEST(Interfaces, UpdateRunsInsideUpdateViewAndFlagsFireOnce) {
  auto model = std::make_shared<PauseModel>();
  PauseView view(model);
  model->coins = 40;
  model->showLevelUp = true;
  model->updateView();
  // The nested dispatch from the level-up act found the flag already lowered.
  EXPECT_EQ(view.updates, 2);
  EXPECT_EQ(view.levelUps, 1);
  EXPECT_EQ(view.shownCoins, 40);
  EXPECT_FALSE(model->showLevelUp);
  EXPECT_STREQ(Model::UPDATE, "MODEL_UPDATE");
}

TEST(Interfaces, WindowStatesReturnToIdleInTheSameUpdate) {
  auto model = std::make_shared<PauseModel>();
  PauseView view(model);
  model->pauseState = WindowState::OPEN;
  model->updateView();
  EXPECT_TRUE(view.windowOpen);
  EXPECT_TRUE(view.goBack());
  EXPECT_EQ(model->pauseState, "IDLE");

  model->coins = 7;
  model->updateView();
  EXPECT_TRUE(view.windowOpen) << "an IDLE update changes only the lasting fields";
  EXPECT_EQ(view.shownCoins, 7);

  model->pauseState = WindowState::CLOSE;
  model->updateView();
  EXPECT_FALSE(view.windowOpen);
  EXPECT_FALSE(view.goBack());
  EXPECT_EQ(model->pauseState, "IDLE");
}
