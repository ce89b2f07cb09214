/*
 * Drives the whole game on a headless engine, frame by frame, and checks what the start-up does
 * and when. The fixture prepares a private save folder, silent audio and a 1280 x 720 engine; a
 * test then builds the app on that engine and steps it with frame(). Much of what is checked lives
 * in statics (the current state, the log, the loaded assets, the coins), so Statics::reset() runs
 * before and after each test. The later tests disturb the start with a key, a malformed loader
 * report, a deactivation, a quit and the app's destruction.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/audio/SilentAudio.h"
#include "engine/display/Stage.h"
#include "engine/input/Keyboard.h"
#include "engine/storage/LocalStorage.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/main/Statics.h"
#include "game/mvc/MenuState.h"
#include "game/mvc/view/LoadingView.h"
#include "game/soundlite/MBG.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/EventPayload.h"
#include "game/utils/FileLogger.h"

using namespace quorrin;
namespace fs = std::filesystem;

namespace {
class StartUp : public ::testing::Test {
protected:
  void SetUp() override {
    // The test's name and the process id keep tests that run side by side out of each other's
    // saves; the folder is emptied first because a process id can come round again.
    saveDir = fs::temp_directory_path() / ("quorrin-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(saveDir);
    Statics::reset();
    GameData::useStorage(std::make_shared<engine::LocalStorage>(saveDir));
    // The base is the folder above the assets: "/x/assets" gives "/x". With a trailing slash
    // parent_path() would strip only the slash.
    Assets::baseDir = fs::path(QUORRIN_ASSETS_DIR).parent_path();
    engine::AudioBackend::setCurrent(std::make_shared<engine::SilentAudio>());
    const auto config = engine::EngineConfig::headlessAt(1280, 720, clock);
    engine = std::make_unique<engine::Engine>(config);
  }
  void TearDown() override {
    // The app holds on to an engine it was given by reference, so it goes first; the folder goes
    // last, after anything the app saves on its way out.
    app.reset();
    engine.reset();
    quorrin::Statics::reset();
    engine::AudioBackend::setCurrent(nullptr);
    fs::remove_all(saveDir);
  }
  // The count rises after the frame has run: a listener called inside the 10th frame reads 9, a
  // check made after frame() returns reads 10.
  void frame() {
    engine->runtime().advanceFrames(1);
    ++frameNo;
  }

  fs::path saveDir;
  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<Quorrin> app;
  int frameNo = 0;
};
}  // namespace

TEST_F(StartUp, CoverProgressInitialisationAndMenuInOrder) {
  app = std::make_unique<Quorrin>(*engine);
  Game& game = *app->game();
  ASSERT_TRUE(game.assets);

  std::vector<std::string> events;
  int completeFrame = -1;
  game.assets->addEventListener(Assets::LOADER_COMPLETE, [&](engine::Event&) { events.push_back("LOADER"); });
  game.assets->addEventListener(Assets::PROGRESS, [&](engine::Event& e) {
    double p = *e.dataAs<double>();
    // Only the five milestones are noted, other progress values are passed over; "0.200000" is cut
    // to "0.2".
    for (double end : {0.2, 0.4, 0.6, 0.8, 1.0})
      if (std::abs(p - end) < 1e-9) events.push_back("PROGRESS " + std::to_string(end).substr(0, 3));
  });
  game.assets->addEventListener(Assets::COMPLETE, [&](engine::Event&) {
    events.push_back("COMPLETE");
    completeFrame = frameNo;
  });

  int initFrame = -1, fadeFrame = -1, startFrame = -1, menuFrame = -1;
  bool coverSeen = false;
  // The bound turns a start-up that hangs into failed expectations instead of an endless loop.
  for (int i = 0; i < 2000 && menuFrame < 0; ++i) {
    frame();
    if (game.loadingView && game.loadingView->stage()) coverSeen = true;
    if (initFrame < 0 && FileLogger::logString().find("***GAME INITIALIZED***") != std::string::npos) initFrame = frameNo;
    if (initFrame > 0 && fadeFrame < 0 && game.loadingView->alpha() < 1) fadeFrame = frameNo;
    // The request for the menu and the arrival there are noted apart, as the switch comes a frame
    // after the request.
    if (startFrame < 0 && game.changeToState == Game::MAIN_STATE) startFrame = frameNo;
    if (menuFrame < 0 && Game::currentState == Game::MAIN_STATE) menuFrame = frameNo;
  }
  EXPECT_TRUE(coverSeen);
  EXPECT_EQ(events, (std::vector<std::string>{"LOADER", "PROGRESS 0.2", "PROGRESS 0.4", "PROGRESS 0.6", "PROGRESS 0.8",
                                              "PROGRESS 1.0", "COMPLETE"}));
  // Still -1 if COMPLETE never came; the frame sums below would mean nothing then.
  ASSERT_GT(completeFrame, 0);
  // COMPLETE was noted inside its frame, so +2 is the very next frame: noted as 9 in the 10th, the
  // initialisation is seen after the 11th.
  EXPECT_EQ(initFrame, completeFrame + 2);
  EXPECT_EQ(fadeFrame, initFrame + 2);
  // fadeFrame is already the fade's first frame, hence 29 and not 30. With COMPLETE noted at 9:
  // initialised 11, fading 13, menu asked for 42, menu 43.
  EXPECT_EQ(startFrame, fadeFrame + 29);  // the 0.5 s fade ends on its 30th frame
  EXPECT_EQ(menuFrame, startFrame + 1);
  EXPECT_FALSE(game.loadingView->preloader);

  const std::string& log = FileLogger::logString();
  std::size_t at = 0;
  // The scale is the window over the stage: 1280 / 720 = 1.777..., 720 / 480 = 1.5. Each search
  // starts where the last line was found, so a line logged too early counts as missing.
  for (const char* line : {"***GAME STARTED***", "Stage Size: [720, 480]", "ScaleFactor: (x=1.7777777777777777, y=1.5)",
                           "***DISPLAY STARTED***", "Version: 1.1.6", "***LOADER LOADED***", "***ASSETS LOADED***",
                           "***GAME INITIALIZED***"}) {
    std::size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
    at = found;
  }
}

// The start-up as the app makes it: the sounds are decoded for the mixer's device (the dummy driver
// here) by the loader threads, side by side.
TEST_F(StartUp, ReachesTheMenuWithTheMixersSounds) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::shared_ptr<engine::AudioBackend> mixer;
  try {
    mixer = std::make_shared<engine::SdlMixerAudio>();
  } catch (const std::runtime_error& e) {
    // A machine that cannot open the mixer skips the test rather than failing it.
    GTEST_SKIP() << e.what();
  }
  // Takes the place of the fixture's silent audio before the app exists, so that the loading
  // already finds the mixer.
  engine::AudioBackend::setCurrent(mixer);
  registerMenuState();
  app = std::make_unique<Quorrin>(*engine);
  for (int i = 0; i < 2000 && Game::currentState != Game::MAIN_STATE; ++i) frame();
  EXPECT_EQ(Game::currentState, Game::MAIN_STATE);
  ASSERT_TRUE(Assets::mainAssets);
  ASSERT_TRUE(Assets::mainAssets->getSound("MenuMusic"));
  EXPECT_GT(Assets::mainAssets->getSound("MenuMusic")->lengthMs(), 1000);
}

TEST_F(StartUp, BackKeyDuringLoadingDoesNotLeave) {
  app = std::make_unique<Quorrin>(*engine);
  // Five frames cannot reach the menu: the cover's fade alone takes 30.
  for (int i = 0; i < 5; ++i) frame();
  engine->dispatchKey(engine::Keyboard::BACK, true);
  EXPECT_FALSE(engine->runtime().exitRequested());
}

TEST_F(StartUp, ALoaderReportWithoutItsManagerIsAClearError) {
  app = std::make_unique<Quorrin>(*engine);
  Game& game = *app->game();
  ASSERT_TRUE(game.assets);
  try {
    // No frame has run, so this is the first report the game gets. The error has to come out
    // through the dispatch to be caught here.
    game.assets->dispatchEventWith(Assets::LOADER_COMPLETE, false, std::string("not a manager"));
    FAIL() << "the game took the report";
  } catch (const EventPayloadError& e) {
    EXPECT_NE(std::string(e.what()).find("LOADER_COMPLETE"), std::string::npos) << e.what();
  }
  EXPECT_EQ(game.loadingView, nullptr);
}

// The background and the exit save what the player earned; before the record is read there is nothing
// to save, and the first-run values in memory must not replace it.
TEST_F(StartUp, TheBackgroundAndAQuitBeforeTheRecordIsReadLeaveItAlone) {
  // 777 goes to disk and 0 stays in memory, so a save made too early would show as a changed
  // record.
  GameData::coins = 777;
  ASSERT_TRUE(GameData::saveToDisk());
  GameData::coins = 0;
  // Read through a storage of its own, so the comparison is with what lies in the folder, not with
  // the game's values in memory.
  const std::string record = engine::LocalStorage(saveDir).load("Quorrin").record.dump();
  app = std::make_unique<Quorrin>(*engine);
  ASSERT_FALSE(GameData::loaded());
  // Delivered at the start of the first frame, before the loader group arrives and the record is read.
  engine->headless().injectDeactivate();
  frame();
  // The same frame took the deactivation and then read the record: 777 shows that the 0 was not
  // written over it in between.
  EXPECT_EQ(GameData::coins, 777);
  engine->headless().injectActivate();
  engine->headless().injectQuit();
  frame();
  // The app goes before the comparison, so that a save made while it is destroyed counts too.
  app.reset();
  EXPECT_EQ(engine::LocalStorage(saveDir).load("Quorrin").record.dump(), record);
}

TEST_F(StartUp, TheGameGoingPutsItsStaticsBack) {
  registerMenuState();
  app = std::make_unique<Quorrin>(*engine);
  for (int i = 0; i < 2000 && Game::currentState != Game::MAIN_STATE; ++i) frame();
  ASSERT_EQ(Game::currentState, Game::MAIN_STATE);
  ASSERT_TRUE(Assets::commonAssets);
  // A value unlike the first-run 0, so that the check below can tell a reset from coins never
  // touched.
  GameData::coins = 4321;
  // The checks follow at once, ahead of TearDown's own reset, so it is the app's destruction that
  // must have put the statics back.
  app.reset();
  EXPECT_EQ(Game::instance, nullptr);
  EXPECT_EQ(Game::currentState, 0);
  EXPECT_FALSE(Assets::commonAssets);
  EXPECT_FALSE(Assets::mainAssets);
  EXPECT_FALSE(GoogleServices::googleAPI);
  EXPECT_FALSE(Game::buildMainState);
  EXPECT_EQ(GameData::coins, 0);
  EXPECT_TRUE(GameData::welcomeScene);
  EXPECT_EQ(Quorrin::stageFullW, Quorrin::DESIGN_W);
}
