#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/audio/SilentAudio.h"
#include "engine/display/Stage.h"
#include "engine/storage/LocalStorage.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/main/Statics.h"
#include "game/mvc/view/LoadingView.h"
#include "game/soundlite/MBG.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/FileLogger.h"
#include "tests/TempFolder.h"

using namespace quorrin;
namespace fs = std::filesystem;

namespace {
std::vector<std::string> g_log;

class RecordingModel : public IModel {
public:
  explicit RecordingModel(std::string name) : name_(std::move(name)) { g_log.push_back("build " + name_); }
  void dispose() override { g_log.push_back("dispose " + name_); }

private:
  std::string name_;
};

class RecordingView : public Sprite, public IView {
public:
  explicit RecordingView(std::shared_ptr<IModel> model) : model_(std::move(model)) {
    addEventListener(engine::EventType::REMOVED_FROM_STAGE, [this](engine::Event&) { model_->dispose(); });
  }
  bool goBack() override { return false; }
  void update(engine::Event&) override {}

private:
  std::shared_ptr<IModel> model_;
};

StateTriple recordingState(const std::string& name) {
  auto model = std::make_shared<RecordingModel>(name);
  return {model, nullptr, std::make_shared<RecordingView>(model)};
}

class GameTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_log.clear();
    Statics::reset();
    GameData::useStorage(std::make_shared<engine::LocalStorage>(saveDir));
    Assets::baseDir = fs::path(QUORRIN_ASSETS_DIR).parent_path();
    engine::AudioBackend::setCurrent(audio);
    engine::EngineConfig config;
    config.headless = true;
    config.width = 720;
    config.height = 480;
    config.clock = clock;
    engine = std::make_unique<engine::Engine>(config);
    Game::buildMainState = [] { return recordingState("menu"); };
    Game::buildGameState = [] { return recordingState("battle"); };
    app = std::make_unique<Quorrin>(*engine);
    for (int i = 0; i < 2000 && Game::currentState != Game::MAIN_STATE; ++i) frames(1);
    ASSERT_EQ(Game::currentState, Game::MAIN_STATE);
  }
  void TearDown() override {
    app.reset();
    engine.reset();
    quorrin::Statics::reset();
    engine::AudioBackend::setCurrent(nullptr);
  }
  void frames(int n) { engine->runtime().advanceFrames(n); }
  Game& game() { return *app->game(); }

  testkit::TempFolder saveDir{"quorrin-game"};
  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  std::shared_ptr<engine::SilentAudio> audio = std::make_shared<engine::SilentAudio>();
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<Quorrin> app;
};
}  // namespace

TEST_F(GameTest, FirstSwitchBuildsTheMenuWithoutTheCover) {
  EXPECT_EQ(g_log, std::vector<std::string>{"build menu"});
  frames(40);
  EXPECT_FALSE(game().loadingView->visible());
}

TEST_F(GameTest, ASwitchDropsTheOldTripleBeforeBuildingTheNewOneInTheNextFrame) {
  game().changeState(Game::GAME_STATE);
  game().changeState(Game::GAME_STATE);  // a second call before the frame replaces the first
  EXPECT_EQ(g_log.size(), 1u);
  frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"build menu", "dispose menu", "build battle"}));
  EXPECT_EQ(Game::currentState, Game::GAME_STATE);
  // The cover stays up for the battle.
  frames(40);
  EXPECT_TRUE(game().loadingView->visible());
  EXPECT_DOUBLE_EQ(game().loadingView->alpha(), 1);
  game().changeState(Game::MAIN_STATE);
  frames(1);
  EXPECT_EQ(g_log.back(), "build menu");
  // Back to the menu the cover's show and hide come in one frame: the hide governs.
  frames(31);
  EXPECT_FALSE(game().loadingView->visible());
}

TEST_F(GameTest, DeactivateAndActivateKeepAPausedBattlePaused) {
  BattlePause pause;
  Game::battle = &pause;
  for (bool pausedBefore : {true, false}) {
    pause.gamePaused = pausedBefore;
    engine->handleDeactivate();
    EXPECT_TRUE(pause.gamePaused);
    EXPECT_FALSE(engine->isStarted());
    engine->handleActivate();
    EXPECT_EQ(pause.gamePaused, pausedBefore) << "paused before: " << pausedBefore;
    EXPECT_TRUE(engine->isStarted());
  }
  Game::battle = nullptr;
}

TEST_F(GameTest, BackgroundMutesOnlyThePlayersThatAreSwitchedOn) {
  GameData::music = true;
  GameData::effects = false;
  MSFX::setMute(true);
  MBG::setMute(false);
  engine->handleDeactivate();
  EXPECT_TRUE(MBG::muted());
  EXPECT_TRUE(MSFX::muted());
  engine->handleActivate();
  EXPECT_FALSE(MBG::muted());
  EXPECT_TRUE(MSFX::muted());
}

TEST_F(GameTest, LikeRewardOnActivationOnlyWhileTheShopExists) {
  int rewards = 0;
  Game::clickedFacebookLike = true;
  engine->handleDeactivate();
  engine->handleActivate();
  EXPECT_FALSE(Game::clickedFacebookLike);
  EXPECT_EQ(rewards, 0);
  Game::rewardFacebookLike = [&] { ++rewards; };
  Game::clickedFacebookLike = true;
  engine->handleDeactivate();
  engine->handleActivate();
  EXPECT_EQ(rewards, 1);
}

TEST_F(GameTest, LostContextCoversTheScreenUntilTexturesAreBack) {
  Game::currentView = Game::HERO_VIEW;
  engine->handleDeviceReset();
  EXPECT_NE(FileLogger::logString().find("***CONTEXT LOST***"), std::string::npos);
  ASSERT_EQ(game().loadingLayer->numChildren(), 2);  // the cover and the black quad above it
  frames(1);
  EXPECT_NE(FileLogger::logString().find("***TEXTURES RESTORED***"), std::string::npos);
  frames(10);  // past 100 ms: the quad goes; restored textures need no cover
  EXPECT_EQ(game().loadingLayer->numChildren(), 1);
  frames(40);
  EXPECT_FALSE(game().loadingView->visible());
}

TEST_F(GameTest, ComingSoonWindowIsOneAtATime) {
  int made = 0;
  Game::makeComingSoonView = [&](const std::string&, const std::string&) {
    ++made;
    return std::make_shared<Sprite>();
  };
  game().showComingSoon("ACHIEVEMENTS", "Coming Soon!");
  game().showComingSoon("ACHIEVEMENTS", "Coming Soon!");
  EXPECT_EQ(made, 1);
  EXPECT_EQ(game().achievementUnlockLayer->numChildren(), 1);
  game().closeComingSoon();
  EXPECT_EQ(game().achievementUnlockLayer->numChildren(), 0);
  game().showComingSoon("ACHIEVEMENTS", "Coming Soon!");
  EXPECT_EQ(made, 2);
  Game::makeComingSoonView = nullptr;
}
