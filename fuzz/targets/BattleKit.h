#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/audio/SilentAudio.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/Quorrin.h"
#include "game/generic/BoneFactory.h"
#include "game/generic/GameData.h"
#include "game/generic/Pool.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/main/Statics.h"
#include "game/mvc/BattleState.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/BlockView.h"
#include "game/utils/FileLogger.h"

namespace quorrinfuzz {

// The battle as far as its forts reach: the real battle groups loaded from the built Assets tree
// on a headless engine, the battle model with its world and contact listener, and full pools. Made
// once per process; each input then places its blocks, steps the world and takes them out again.
class BattleKit {
public:
  BattleKit() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    quorrin::FileLogger::setSink([](const std::string&) {});
    quorrin::Statics::reset();
    quorrin::Assets::baseDir = std::filesystem::path(QUORRIN_ASSETS_DIR).parent_path();
    engine::AudioBackend::setCurrent(std::make_shared<engine::SilentAudio>());
    const auto config = engine::EngineConfig::headlessAt(1280, 720);
    engine_ = std::make_unique<engine::Engine>(config);
    quorrin::Quorrin::setStageSize(1280, 720);
    quorrin::GameData::selectedLevel = "GrassLand";
    quorrin::Game::currentState = quorrin::Game::GAME_STATE;
    quorrin::registerBattleState();
    assets_ = std::make_shared<quorrin::Assets>();
    // The common group first (the health bars' pictures), through the start-up chain.
    assets_->loadCommonAssets();
    for (int i = 0; i < 2000 && quorrin::Assets::initializing; ++i) engine_->runtime().advanceFrames(1);
    bool loaded = false;
    assets_->addEventListener(quorrin::Assets::GAME_COMPLETE, [&](engine::Event&) { loaded = true; });
    assets_->loadGameAssets();
    for (int i = 0; i < 2000 && !loaded; ++i) engine_->runtime().advanceFrames(1);
    if (!loaded) throw std::runtime_error("the battle groups did not load from " QUORRIN_ASSETS_DIR);
    model_ = std::make_shared<quorrin::GameModel>();
    quorrin::BoneFactory::init();
    pool_ = std::make_unique<quorrin::Pool>();
    pool_->fill();
  }
  ~BattleKit() {
    clear();
    pool_.reset();
    model_->dispose();
    model_.reset();
    assets_.reset();
    quorrin::Statics::reset();
    engine_.reset();
    engine::AudioBackend::setCurrent(nullptr);
    quorrin::FileLogger::setSink(nullptr);
  }

  quorrin::GameModel& model() { return *model_; }

  // As the frame loop does between shots: the world stepped, then every view flagged for its pool
  // handed back through the model.
  void step(int frames) {
    for (int i = 0; i < frames; ++i) {
      quorrin::GameModel::world->step();
      std::vector<quorrin::BlockView*> flagged;
      for (auto* block : model_->blocks)
        if (block->pool) flagged.push_back(block);
      for (auto* block : flagged) model_->poolBlock(block);
    }
  }

  // Every block taken out of play, as when the battle moves on; the log the game keeps in memory goes
  // too, or a long run grows it without end.
  void clear() {
    const std::vector<quorrin::BlockView*> placed = model_->blocks;
    for (auto* block : placed) model_->poolBlock(block);
    quorrin::FileLogger::reset();
  }

private:
  std::unique_ptr<engine::Engine> engine_;
  std::shared_ptr<quorrin::Assets> assets_;
  std::shared_ptr<quorrin::GameModel> model_;
  std::unique_ptr<quorrin::Pool> pool_;
};

}  // namespace quorrinfuzz
