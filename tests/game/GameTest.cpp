/*
 * Runs the whole app headless under GoogleTest, one frame at a time, and checks how Game switches
 * states, covers the screen and reacts to background, foreground and lost-context events. The
 * fixture replaces the real state builders with recording ones, boots the app until the menu state
 * is current, and each test continues from there. Builders, models and views report through the
 * global g_log, so tests can compare the order of builds and disposals as plain text. Effects of
 * Game calls are mostly checked after frames() has advanced the engine, and the last test compares
 * rendered pixels as well.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/audio/SilentAudio.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "engine/files/PngEncoder.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderBackend.h"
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

// Logs its own construction and each dispose() call, so the log gives the order of both without
// asking Game.
class RecordingModel : public IModel {
public:
  explicit RecordingModel(std::string name) : name_(std::move(name)) { g_log.push_back("build " + name_); }
  void dispose() override { g_log.push_back("dispose " + name_); }

private:
  std::string name_;
};

// Passes its removal from the stage on to the model. A "dispose" entry therefore shows that the
// view left the stage, not that its memory was freed.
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

// The view shares ownership of the model, so the model is still there when the removal event
// fires. The middle slot of the triple stays null, so these states run on a model and a view
// alone.
StateTriple recordingState(const std::string& name) {
  auto model = std::make_shared<RecordingModel>(name);
  return {model, nullptr, std::make_shared<RecordingView>(model)};
}

class GameTest : public ::testing::Test {
protected:
  // Order matters: the log is emptied, and storage, assets and audio are in place, before the app
  // is constructed. The builders are also replaced first, so that the very first menu is already a
  // recorded one.
  void SetUp() override {
    g_log.clear();
    Statics::reset();
    GameData::useStorage(std::make_shared<engine::LocalStorage>(saveDir));
    Assets::baseDir = fs::path(QUORRIN_ASSETS_DIR).parent_path();
    engine::AudioBackend::setCurrent(audio);
    const auto config = engine::EngineConfig::headlessAt(720, 480, clock);
    engine = std::make_unique<engine::Engine>(config);
    Game::buildMainState = [] { return recordingState("menu"); };
    Game::buildGameState = [] { return recordingState("battle"); };
    app = std::make_unique<Quorrin>(*engine);
    // Startup takes a varying number of frames, so this steps until the menu is current. The limit
    // of 2000 turns a boot that never finishes into a failed assertion instead of a hang.
    for (int i = 0; i < 2000 && Game::currentState != Game::MAIN_STATE; ++i) frames(1);
    ASSERT_EQ(Game::currentState, Game::MAIN_STATE);
  }
  // The app was constructed from a reference to the engine, so it must go first. The statics and
  // the current audio backend outlive a fixture and are cleared so that nothing reaches the next
  // test.
  void TearDown() override {
    app.reset();
    engine.reset();
    quorrin::Statics::reset();
    engine::AudioBackend::setCurrent(nullptr);
  }
  void frames(int n) { engine->runtime().advanceFrames(n); }
  Game& game() { return *app->game(); }

  // Declared first and so destroyed last, after the other members.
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
  // Still only "build menu": changeState() records a request, and nothing is disposed or built
  // until a frame runs.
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
  // Points at a local, so it has to be cleared before the test returns. The checks in the loop are
  // EXPECTs, which carry on after a failure and so still reach that line.
  Game::battle = &pause;
  // Both starting values are needed: true shows that activation does not resume a battle that was
  // paused already, false that it does undo the pause made by deactivation.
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
  // Effects are switched off and already muted, so activation must leave them muted, while the
  // music, switched on, is muted and then heard again.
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
  // The flag is used up even with no reward callback set by this test, so an earlier click is not
  // paid out later.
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
  // The second call came while the window was open and did not reach the factory. After
  // closeComingSoon() the factory runs again, giving 2.
  EXPECT_EQ(made, 1);
  EXPECT_EQ(game().achievementUnlockLayer->numChildren(), 1);
  game().closeComingSoon();
  EXPECT_EQ(game().achievementUnlockLayer->numChildren(), 0);
  game().showComingSoon("ACHIEVEMENTS", "Coming Soon!");
  EXPECT_EQ(made, 2);
  // The lambda holds a reference to the local counter, so it must not outlive this test.
  Game::makeComingSoonView = nullptr;
}

namespace {
// A battle state whose view is one green quad over the whole screen: what the cover fades over.
StateTriple greenState() {
  auto model = std::make_shared<RecordingModel>("green battle");
  // Kept as a RecordingView pointer because addChild() is needed before the view goes into the
  // triple.
  auto view = std::make_shared<RecordingView>(model);
  view->addChild(std::make_shared<engine::Quad>(720, 480, 0x00FF00));
  return {model, nullptr, view};
}

engine::Bitmap screen(engine::Engine& e) {
  engine::Bitmap picture;
  // EXPECT rather than ASSERT, because GoogleTest's fatal assertions only work in functions
  // returning void.
  EXPECT_TRUE(e.backend()->readPixels(picture));
  return picture;
}

// Every sampled pixel of `mid` lies where the cover at `alpha` over green would put it; `differs`
// counts the samples where the fading cover is not the full one.
void expectBlendOverGreen(const engine::Bitmap& mid, const engine::Bitmap& full, double alpha, int& differs) {
  const int below[3] = {0x00, 0xFF, 0x00};
  // The grid gives 16 rows of 24 samples, 384 in all.
  for (int y = 5; y < 480; y += 30)
    for (int x = 5; x < 720; x += 30) {
      const std::uint32_t m = mid.pixel(x, y), f = full.pixel(x, y);
      bool same = true;
      for (int c = 0; c < 3; ++c) {
        // Shifts of 24, 16 and 8 pick red, green and blue; the lowest byte is not compared.
        const int shift = 24 - 8 * c;
        const int mc = static_cast<int>((m >> shift) & 0xFF), fc = static_cast<int>((f >> shift) & 0xFF);
        // With alpha 0.25, a full-cover green of 200 over 255 gives 0.25 * 200 + 0.75 * 255 =
        // 241.25, and a reading within 4 of that passes.
        const double expected = alpha * fc + (1 - alpha) * below[c];
        EXPECT_NEAR(mc, expected, 4.0)
            << "pixel (" << x << ", " << y << ") channel " << c << " alpha " << alpha;
        // Where the cover's colour is close to green, the blend looks alike at any alpha and
        // proves nothing. Only samples more than 8 away from the full cover in some channel are
        // counted.
        if (std::abs(mc - fc) > 8) same = false;
      }
      if (!same) ++differs;
    }
}
}  // namespace

TEST_F(GameTest, TheCoverFadesBlendWithWhatIsBelow) {
  Game::buildGameState = greenState;
  game().changeState(Game::GAME_STATE);
  // The show: a few frames into its 0.5 s the cover is part way in.
  frames(4);
  // No frame runs between reading alpha and taking the picture, so the two belong together. The
  // bounds below keep alpha away from 0 and 1, where no mixing would be visible.
  const double showAlpha = game().loadingView->alpha();
  ASSERT_GT(showAlpha, 0.2);
  ASSERT_LT(showAlpha, 0.9);
  const engine::Bitmap showing = screen(*engine);
  frames(40);
  ASSERT_DOUBLE_EQ(game().loadingView->alpha(), 1);
  const engine::Bitmap full = screen(*engine);

  // The hide, part way out.
  game().showLoading(false);
  frames(4);
  const double hideAlpha = game().loadingView->alpha();
  ASSERT_GT(hideAlpha, 0.1);
  ASSERT_LT(hideAlpha, 0.8);
  const engine::Bitmap hiding = screen(*engine);

  // An unset or empty variable writes nothing. The pictures are saved before the pixel checks, so
  // they can be looked at when those fail.
  if (const char* folder = std::getenv("QUORRIN_SCREENS"); folder && *folder) {
    engine::PngEncoder::writeFile(showing, std::string(folder) + "/720x480-cover-fading-in.png");
    engine::PngEncoder::writeFile(full, std::string(folder) + "/720x480-cover-full.png");
    engine::PngEncoder::writeFile(hiding, std::string(folder) + "/720x480-cover-fading-out.png");
  }
  int showDiffers = 0, hideDiffers = 0;
  expectBlendOverGreen(showing, full, showAlpha, showDiffers);
  expectBlendOverGreen(hiding, full, hideAlpha, hideDiffers);
  EXPECT_GT(showDiffers, 100) << "the cover fading in is not the full cover";
  EXPECT_GT(hideDiffers, 100) << "the cover fading out is not the full cover";
  frames(40);
  EXPECT_FALSE(game().loadingView->visible());
}
