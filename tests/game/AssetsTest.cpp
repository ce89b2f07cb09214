/*
 * Runs the game's asset loading over a small generated folder tree, stepping a runtime by hand
 * instead of waiting for real time. Loading is spread over frames: a test starts a chain, advances
 * frames until an event arrives, then inspects the static groups, lookups and forts. Missing and
 * damaged files are planted to see whether the chain stops with an AssetError naming the file or
 * carries on. Much of the state is static, so it is reset between tests, and each test sets the
 * state and view its lookups depend on.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/files/PngEncoder.h"
#include "game/Quorrin.h"
#include "game/generic/GameData.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/main/Statics.h"
#include "game/utils/FileLogger.h"
#include "tests/TempFolder.h"

using namespace quorrin;
namespace fs = std::filesystem;

namespace {
void writeBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}
void writePng(const fs::path& path) {
  fs::create_directories(path.parent_path());
  engine::PngEncoder::writeFile(engine::Bitmap(4, 4, 0xffffffff), path.string());
}
// compressBound() gives the worst-case size, and compress2() writes the real length back into it.
// Without the final resize the file would end in stray zero bytes.
std::string zlibOf(const std::string& text) {
  uLongf size = compressBound(text.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9);
  out.resize(size);
  return out;
}

// A minimal tree with one picture per group, named after the group.
class AssetsTest : public ::testing::Test {
protected:
  // Also called directly by the damaged-file test to rebuild the tree between its cases, so it
  // must work more than once on one fixture.
  void SetUp() override {
    const fs::path a = root / "Assets";
    for (const char* name : {"Preloader", "BarBG", "BarIN", "BarINMoving"}) writePng(a / "Loader" / (std::string(name) + ".png"));
    writePng(a / "MainMenuBG.png");
    writePng(a / "ShareBG.png");
    for (const char* group : {"Common", "Welcome", "Main", "Hero", "Abilities", "Units", "Area", "Buy", "More", "Game"})
      writePng(a / "Atlases" / group / "1x" / (std::string(group) + "Pic.png"));
    // Lies in the Hero folder alone, so finding it proves that the hero group is loaded.
    writePng(a / "Atlases/Hero/1x/Shared.png");
    writePng(a / "Characters/1x/Characters1x.png");
    writeBytes(a / "Characters/skeleton.xml", "<skeleton/>");
    writePng(a / "Ground/GrassLand/GrassLandGround.png");
    writeBytes(a / "Game/Forts/BlocksList.xml", "<blocks/>");
    writeBytes(a / "Common/games-ids.xml", "<resources/>");
    writeBytes(a / "Menu/menu.bin", "m");
    // Each fort carries its own number in "n", which lets the battle test check the order and not
    // just the count.
    for (int n = 1; n <= 20; ++n)
      writeBytes(a / "Game/Forts" / ("GrassLand Fort" + std::to_string(n) + ".bin"),
                 zlibOf("<fort n=\"" + std::to_string(n) + "\"/>"));
    Assets::baseDir = root;
    // A width of 720 gives scale 1 and bucket 1, matching the "1x" folders written above.
    Quorrin::setStageSize(720, 480);
    GameData::selectedLevel = "GrassLand";
    Game::currentState = 0;
    Game::currentView = 0;
  }
  void TearDown() override {
    assets.reset();
    Statics::reset();
  }
  // Loading moves on only when frames are asked for, which keeps the tests independent of the
  // machine's speed.
  void frames(int n) { rt.advanceFrames(n); }
  void listen(const std::vector<std::string>& types) {
    for (const auto& t : types)
      assets->addEventListener(t, [this, t](engine::Event& e) {
        // Progress is cut, not rounded, to three characters: 0.2 prints as "0.200000" and is
        // stored as "PROGRESS 0.2".
        if (t == Assets::PROGRESS)
          events.push_back("PROGRESS " + std::to_string(*e.dataAs<double>()).substr(0, 3));
        else
          events.push_back(t);
      });
  }

  testkit::TempFolder root{"assets-test"};
  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  engine::Runtime rt{clock};
  std::shared_ptr<Assets> assets;
  std::vector<std::string> events;
};
}  // namespace

TEST(AssetsScale, BucketsAndTheHDTransform) {
  struct Case {
    int width;
    int bucket;
  };
  // The scale is rounded up to a whole bucket: 800 / 720 is about 1.11 and gives 2, 1440 / 720 is
  // exactly 2 and stays there, and 1441 already needs 3.
  for (Case c : {Case{720, 1}, {800, 2}, {1280, 2}, {1440, 2}, {1441, 3}, {1920, 3}})
    EXPECT_EQ(Assets::bucketFor(c.width / 720.0), c.bucket) << c.width;

  engine::Runtime rt{std::make_shared<engine::ManualClock>()};
  Assets::baseDir = fs::temp_directory_path() / "no-assets-here";
  // The expected transform is 2 divided by the bucket: 1280 falls in bucket 2 and gives 1.0, 1920
  // in bucket 3 and gives 2/3. No frame is run, so constructing Assets must be enough to set both
  // values.
  for (auto [width, hd] : {std::pair{1280, 1.0}, {1920, 2.0 / 3.0}}) {
    Quorrin::setStageSize(width, width * 9 / 16);
    Assets assets;
    EXPECT_NEAR(Assets::getHDScaleTransform(), hd, 1e-9);
    EXPECT_EQ(Assets::atlasPostfix, width == 1280 ? "2x" : "3x");
  }
  Assets::resetAll();
  Quorrin::setStageSize(720, 480);
}

TEST_F(AssetsTest, StartUpChainReportsFifthsThenComplete) {
  assets = std::make_shared<Assets>();
  listen({Assets::LOADER_COMPLETE, Assets::PROGRESS, Assets::COMPLETE});
  // The frame limit turns a lost event into a failed assertion instead of an endless loop.
  for (int i = 0; i < 200 && events.empty(); ++i) frames(1);
  ASSERT_EQ(events, std::vector<std::string>{Assets::LOADER_COMPLETE});
  assets->loadCommonAssets();
  for (int i = 0; i < 400 && Assets::initializing; ++i) frames(1);
  std::vector<std::string> ends;
  // Keeps the fifths and the end event, dropping values such as 0.3. A stray 0.25 would be cut to
  // "0.2" and show up as a duplicate.
  for (const auto& e : events)
    if (e == "PROGRESS 0.2" || e == "PROGRESS 0.4" || e == "PROGRESS 0.6" || e == "PROGRESS 0.8" || e == "PROGRESS 1.0" ||
        e == Assets::COMPLETE)
      ends.push_back(e);
  EXPECT_EQ(ends, (std::vector<std::string>{"PROGRESS 0.2", "PROGRESS 0.4", "PROGRESS 0.6", "PROGRESS 0.8",
                                            "PROGRESS 1.0", Assets::COMPLETE}));

  // After start-up the main group sends no progress and ends with the hero group's event.
  events.clear();
  // The earlier listeners stay attached, so a progress event from the main group would land in the
  // list and break the comparison.
  listen({Assets::HERO_COMPLETE});
  assets->loadMainAssets();
  for (int i = 0; i < 400 && events.empty(); ++i) frames(1);
  EXPECT_EQ(events, std::vector<std::string>{Assets::HERO_COMPLETE});
}

TEST_F(AssetsTest, LookupsFollowTheStateAndView) {
  assets = std::make_shared<Assets>();
  assets->loadCommonAssets();
  for (int i = 0; i < 400 && Assets::initializing; ++i) frames(1);
  Game::currentState = Game::MAIN_STATE;
  struct Case {
    int view;
    const char* name;
    bool found;
  };
  // The loaded groups are the same for all rows; only the view changes. "WelcomePic" is therefore
  // refused on the hero view although it is in memory, while the "more" view does reach it.
  const Case cases[] = {
      {Game::HERO_VIEW, "HeroPic", true},     {Game::HERO_VIEW, "WelcomePic", false},
      {Game::WELCOME_VIEW, "WelcomePic", true}, {Game::MORE_VIEW, "WelcomePic", true},
      {Game::AREA_VIEW, "MainPic", true},     {Game::AREA_VIEW, "CommonPic", true},
      {0, "HeroPic", false},
  };
  for (const Case& c : cases) {
    Game::currentView = c.view;
    EXPECT_EQ(Assets::getTexture(c.name) != nullptr, c.found) << c.view << " " << c.name;
  }
  // In the battle, a hero picture is found only while the hero group is loaded over it.
  Game::currentState = Game::GAME_STATE;
  EXPECT_TRUE(Assets::getTexture("Shared"));
  Assets::disposeHeroAssets();
  EXPECT_FALSE(Assets::getTexture("Shared"));
  // The main group is out of reach in the battle, although nothing here has disposed it.
  EXPECT_FALSE(Assets::getTexture("MainPic"));
}

TEST_F(AssetsTest, BattleChainLoadsTwentyFortsInOrderAndDisposeEmptiesThem) {
  assets = std::make_shared<Assets>();
  int shapes = 0;
  Assets::shapeDataHook = [&] { ++shapes; };
  listen({Assets::GAME_COMPLETE});
  assets->loadGameAssets();
  for (int i = 0; i < 600 && events.empty(); ++i) frames(1);
  ASSERT_EQ(events, std::vector<std::string>{Assets::GAME_COMPLETE});
  EXPECT_EQ(shapes, 1);
  ASSERT_EQ(Assets::forts.size(), 20u);
  // Numeric order matters: a listing sorted by name would put "Fort10" before "Fort2". Fort n must
  // stand at index n - 1.
  for (int n = 1; n <= 20; ++n)
    EXPECT_EQ(Assets::forts[n - 1]->child("fort").attribute("n").as_int(), n);
  ASSERT_TRUE(Assets::characterAssets);
  EXPECT_TRUE(Assets::characterAssets->getXml("skeleton"));
  Assets::disposeGameAssets();
  EXPECT_TRUE(Assets::forts.empty());
  // Disposing drops the forts and the game group but keeps the blocks list.
  EXPECT_TRUE(Assets::blocksList);
  EXPECT_FALSE(Assets::gameAssets);
}

TEST_F(AssetsTest, AMissingFortStopsTheGameWithItsName) {
  fs::remove(root / "Assets/Game/Forts/GrassLand Fort7.bin");
  assets = std::make_shared<Assets>();
  assets->loadGameAssets();
  // The error is thrown out of the frame that meets the missing file, not out of loadGameAssets(),
  // so the frame loop has to be inside the try.
  try {
    for (int i = 0; i < 600; ++i) frames(1);
    FAIL() << "expected an asset error";
  } catch (const AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("GrassLand Fort7"), std::string::npos) << e.what();
  }
}

TEST_F(AssetsTest, ADamagedFortStandsEmptyAndIsNamedInTheLog) {
  // Unlike a missing fort, one that cannot be unpacked does not stop the chain.
  writeBytes(root / "Assets/Game/Forts/GrassLand Fort3.bin", "not a zlib stream");
  assets = std::make_shared<Assets>();
  listen({Assets::GAME_COMPLETE});
  assets->loadGameAssets();
  for (int i = 0; i < 600 && events.empty(); ++i) frames(1);
  ASSERT_EQ(events, std::vector<std::string>{Assets::GAME_COMPLETE});
  ASSERT_EQ(Assets::forts.size(), 20u);
  // The damaged fort keeps its slot as a document without a root element, so fort 4 still stands
  // at index 3.
  EXPECT_FALSE(Assets::forts[2]->document_element());
  EXPECT_EQ(Assets::forts[3]->child("fort").attribute("n").as_int(), 4);
  EXPECT_NE(FileLogger::logString().find("\"GrassLand Fort3\""), std::string::npos);
}

TEST_F(AssetsTest, EveryDamagedFileStopsTheGameAtOnceNamingIt) {
  // Tells which load call reaches the damaged file. LOADER has no call of its own, because
  // constructing Assets already starts that chain.
  enum Chain { LOADER, START_UP, BATTLE };
  struct Case {
    const char* file;
    std::string bytes;
    Chain chain;
  };
  // Several of these files, the sounds among them, are not in the tree SetUp() builds; planting
  // them adds them. The Ogg header is given an explicit length of 6 because it contains a zero
  // byte, at which a plain C string would end.
  const Case cases[] = {
      {"Game/Forts/BlocksList.xml", "<blocks><block><name>Sto", BATTLE},
      {"Game/Sounds/Exploding.ogg", std::string("OggS\0\2", 6) + "not a page", BATTLE},
      {"Characters/skeleton.xml", "<skeleton><armature name=\"Hero\"", BATTLE},
      {"Characters/1x/Characters1x.xml", "<TextureAtlas imagePath=\"Characters1x.png\"><SubTexture name=", BATTLE},
      {"Game/Particles/stoneParts.pex", "<particleEmitterConfig><sourcePosition x=", BATTLE},
      {"Atlases/Common/1x/CommonPic.png", "\x89PNG\r\n\x1a\nno picture here", START_UP},
      {"Menu/Sounds/Unit upgrade.ogg", "RIFF", START_UP},
      {"Loader/BarBG.png", "garbage", LOADER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove_all(root / "Assets");  // each case damages one file of a fresh tree
    SetUp();
    writeBytes(root / "Assets" / c.file, c.bytes);
    std::string message;
    int frame = 0;
    try {
      // Construction is inside the try too, so an error raised while the loader chain starts is
      // caught as well.
      assets = std::make_shared<Assets>();
      if (c.chain == START_UP) assets->loadCommonAssets();
      if (c.chain == BATTLE) assets->loadGameAssets();
      // Within a second of frames, never the cover for ever.
      for (; frame < 60; ++frame) frames(1);
    } catch (const AssetError& e) {
      message = e.what();
    }
    // If nothing was thrown, the message is still blank and the file name is not found in it, so a
    // silent chain fails here.
    EXPECT_NE(message.find(fs::path(c.file).filename().string()), std::string::npos)
        << "after " << frame << " frames: \"" << message << "\"";
    // Does the work of TearDown() between cases, so the next one starts without the failed chain's
    // objects.
    assets.reset();
    Statics::reset();
  }
}

TEST_F(AssetsTest, RestoreWaitNeedsEveryGroupOfTheScreenEachTime) {
  assets = std::make_shared<Assets>();
  assets->loadCommonAssets();
  for (int i = 0; i < 400 && Assets::initializing; ++i) frames(1);
  assets->loadMoreAssets();
  frames(30);
  Game::currentState = Game::MAIN_STATE;
  Game::currentView = Game::MORE_VIEW;
  listen({Assets::TEXTURES_RESTORED});
  // The second round shows that the reports are forgotten once the event is sent; otherwise the
  // first group to report again would set it off too early.
  for (int round = 0; round < 2; ++round) {
    events.clear();
    Assets::commonAssets->notifyTexturesRestored();
    Assets::mainAssets->notifyTexturesRestored();
    Assets::moreAssets->notifyTexturesRestored();
    frames(2);
    EXPECT_TRUE(events.empty()) << "the welcome group has not reported yet";
    // The "more" view also draws on the welcome group, so this last report completes the set and
    // releases a single event.
    Assets::welcomeAssets->notifyTexturesRestored();
    frames(2);
    EXPECT_EQ(events, std::vector<std::string>{Assets::TEXTURES_RESTORED});
  }
  EXPECT_NE(FileLogger::logString().find("***TEXTURES RESTORED***"), std::string::npos);
}
