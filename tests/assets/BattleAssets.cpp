/*
 * Loads the battle's asset groups on first request and keeps them for later callers. A googletest
 * environment holds the runtime and the asset manager; loading steps the runtime frame by frame
 * until the completion event arrives, and teardown releases both and resets the statics.
 */
#include "BattleAssets.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "AssetFiles.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "game/Quorrin.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/main/Statics.h"
#include "game/mvc/BattleState.h"

namespace forttest {

namespace {

using quorrin::Assets;

// The asset manager reports between frames of a runtime: one lives as long as the loaded groups.
class Loaded : public ::testing::Environment {
public:
  void load() {
    if (assets_) return;
    runtime_ = std::make_unique<engine::Runtime>(std::make_shared<engine::ManualClock>());
    quorrin::Quorrin::setStageSize(720, 480);
    Assets::baseDir = assettest::assetsRoot().parent_path();
    quorrin::registerBattleState();
    quorrin::Game::currentState = quorrin::Game::GAME_STATE;
    assets_ = std::make_unique<Assets>();
    bool complete = false;
    std::string error;
    assets_->addEventListener(Assets::GAME_COMPLETE, [&complete](engine::Event&) { complete = true; });
    try {
      assets_->loadGameAssets();
      for (int frame = 0; frame < 3600 && !complete; ++frame) runtime_->advanceFrames(1);
    } catch (const std::exception& e) {
      error = e.what();
    }
    // The listener holds a reference to a local flag, so it must go before this function returns
    // or throws.
    assets_->removeEventListeners(Assets::GAME_COMPLETE);
    if (!error.empty() || !complete) {
      // Clearing assets_ lets a later call start afresh instead of returning early on a
      // half-loaded set.
      TearDown();
      throw std::runtime_error(
          "the battle's asset groups did not load: " +
          (error.empty() ? std::string("no GAME_COMPLETE in a minute of frames") : error));
    }
  }
  void TearDown() override {
    assets_.reset();
    quorrin::Statics::reset();
    runtime_.reset();
  }

private:
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<Assets> assets_;
};

// googletest takes ownership of the environment and deletes it, so nothing here may.
Loaded* const loaded = static_cast<Loaded*>(::testing::AddGlobalTestEnvironment(new Loaded));

}  // namespace

void BattleAssets::load() { loaded->load(); }

}  // namespace forttest
