/*
 * Loads real files from a temporary folder through AssetManager. The fixture writes pictures, an
 * atlas, a font, XML and raw bytes; load() queues paths and starts the work, and frames advanced
 * by hand through Runtime carry it on. Listeners gather progress values and error texts in the
 * fixture for the tests to compare. Nothing is reported before a frame runs, so results can be
 * examined only after frames have been advanced.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetManager.h"
#include "engine/core/Runtime.h"
#include "engine/files/PngEncoder.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"
#include "engine/text/FontRegistry.h"
#include "tests/TempFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Binary mode keeps the byte count exact on platforms that translate line ends. The stream is a
// temporary, so the file is flushed and closed before the function returns and a load can read it
// at once.
void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class AssetManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    PngEncoder::writeFile(Bitmap(8, 4, 0xff0000ff), (dir / "group/Single.png").string());
    PngEncoder::writeFile(Bitmap(16, 16, 0x00ff00ff), (dir / "group/sub/Sheet.png").string());
    // The regions stand in reverse name order, and Frame0000 is trimmed: 8 px of picture inside a
    // 10 px frame, shifted by one pixel each way.
    writeText(dir / "group/sub/Sheet.xml",
              R"(<TextureAtlas imagePath="Sheet.png">
                   <SubTexture name="Frame0001" x="8" y="0" width="8" height="8"/>
                   <SubTexture name="Frame0000" x="0" y="0" width="8" height="8" frameX="-1" frameY="-1" frameWidth="10" frameHeight="10"/>
                 </TextureAtlas>)");
    PngEncoder::writeFile(Bitmap(16, 16, 0xffffffff), (dir / "group/FontPage.png").string());
    writeText(
        dir / "group/Tiny.fnt",
        R"(<font><info face="Tiny Font2x" size="8"/><common lineHeight="10" base="8" scaleW="16" scaleH="16" pages="1"/>
                 <pages><page id="0" file="FontPage.png"/></pages>
                 <chars count="1"><char id="65" x="0" y="0" width="4" height="6" xoffset="0" yoffset="1" xadvance="5" page="0"/></chars>
                 </font>)");
    writeText(dir / "group/Data.xml", "<resources><string name=\"a\">b</string></resources>");
    writeText(dir / "group/Blob.bin", std::string("\x01\x02\x03", 3));
  }
  // The registry is static and outlives the fixture, so a font left in it would still be found by
  // the next test.
  void TearDown() override { FontRegistry::clear(); }

  // The listeners go on before loadQueue() so that they miss no event. They capture the fixture,
  // which must therefore outlive any load still running. PROGRESS carries a double and IO_ERROR a
  // string, and the handlers dereference that data unchecked.
  std::shared_ptr<AssetManager> load(const std::vector<fs::path>& paths, double scale = 2.0) {
    auto m = std::make_shared<AssetManager>("test", scale);
    for (const auto& p : paths) m->enqueue(p);
    m->addEventListener(EventType::PROGRESS, [this](Event& e) { progress.push_back(*e.dataAs<double>()); });
    m->addEventListener(EventType::IO_ERROR,
                        [this](Event& e) { errors.push_back(*e.dataAs<std::string>()); });
    m->loadQueue();
    return m;
  }
  // Stops after 600 frames, so a load that never ends fails the expectations that follow instead
  // of hanging the test run.
  void runUntilDone(AssetManager& m) {
    for (int i = 0; i < 600 && m.isLoading(); ++i) rt.advanceFrames(1);
  }

  testkit::TempFolder dir{"assetmanager"};
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  // Built from clock, so it has to stay declared after it: members are initialised in declaration
  // order.
  Runtime rt{clock};
  std::vector<double> progress;
  std::vector<std::string> errors;
};
}  // namespace

TEST_F(AssetManagerTest, LoadsEveryKindAndReportsProgressBetweenFrames) {
  auto m = load({dir / "group"});
  EXPECT_TRUE(progress.empty()) << "nothing may be reported inside loadQueue()";
  runUntilDone(*m);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_FALSE(progress.empty());
  EXPECT_DOUBLE_EQ(progress.back(), 1.0);
  // Strictly greater: a report that repeats the previous value fails as well as one that goes
  // back.
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);

  auto single = m->getTexture("Single");
  ASSERT_TRUE(single);
  EXPECT_DOUBLE_EQ(single->width(), 4.0);  // 8 px at scale 2
  // The atlas picture is reached through its regions only, in name order.
  EXPECT_FALSE(m->getTexture("Sheet"));
  ASSERT_TRUE(m->getTextureAtlas("Sheet"));
  auto frames = m->getTextures("Frame");
  ASSERT_EQ(frames.size(), 2u);
  // Frame0001 comes first in the XML and its 8 px would give 4.0 here, so 5.0 also proves the
  // sorting by name.
  EXPECT_DOUBLE_EQ(frames[0]->width(), 5.0);  // the untrimmed frame, 10 px at scale 2
  EXPECT_TRUE(m->getXml("Data"));
  ASSERT_TRUE(m->getByteArray("Blob"));
  EXPECT_EQ(m->getByteArray("Blob")->size(), 3u);
  EXPECT_TRUE(FontRegistry::get("Tiny Font2x"));

  // Purging must also take the font out of the global registry, not just empty the manager's own
  // tables.
  m->purge();
  EXPECT_FALSE(m->getTexture("Single"));
  EXPECT_FALSE(FontRegistry::get("Tiny Font2x"));
}

TEST_F(AssetManagerTest, BadFilesEndTheLoadWithAnErrorNamingFileAndGroup) {
  struct Case {
    const char* file;
    std::string content;
  };
  const Case cases[] = {
      {"Broken.png", "\x89PNG\r\n\x1a\n truncated"},
      {"Broken.xml", "<TextureAtlas imagePath=\"x.png\"><SubTexture"},
      {"Orphan.xml",
       "<TextureAtlas imagePath=\"Nowhere.png\"><SubTexture name=\"a\" x=\"0\" y=\"0\" width=\"1\" "
       "height=\"1\"/></TextureAtlas>"},
  };
  for (const Case& c : cases) {
    // The list belongs to the fixture, so errors of the previous case would spoil the count of one
    // expected below.
    errors.clear();
    fs::path bad = dir / "bad" / c.file;
    writeText(bad, c.content);
    auto m = load({bad});
    runUntilDone(*m);
    ASSERT_EQ(errors.size(), 1u) << c.file;
    EXPECT_NE(errors[0].find(c.file), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("'test'"), std::string::npos) << errors[0];
    // This XML is well formed and only its picture is absent, so the message must give the
    // picture's full path, resolved beside the XML file.
    if (std::string(c.file) == "Orphan.xml") {
      EXPECT_NE(errors[0].find("the file '" + (dir / "bad" / "Nowhere.png").string() + "' is missing"),
                std::string::npos)
          << errors[0];
    }
    fs::remove(bad);
  }
  errors.clear();
  auto missing = load({dir / "no-such-folder"});
  // Even a path that does not exist is reported from a later frame, not from inside loadQueue().
  EXPECT_TRUE(errors.empty());
  runUntilDone(*missing);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no-such-folder"), std::string::npos);
}

TEST_F(AssetManagerTest, AManagerDroppedWhileLoadingStopsCleanly) {
  auto m = load({dir / "group"});
  // Drops the test's only reference in mid-load. The frames that follow run whatever is still
  // scheduled, and the test passes if that does not crash.
  m.reset();
  rt.advanceFrames(3);
  SUCCEED();
}

TEST_F(AssetManagerTest, ALargeGroupFinishesOnALaterFrameOnAFixedSchedule) {
  // Bytes per file against the frame's share: A and B do not fit together, B, C and D do, E alone.
  const std::pair<const char*, std::size_t> files[] = {{"A.bin", 700u << 10},
                                                       {"B.bin", 700u << 10},
                                                       {"C.bin", 200u << 10},
                                                       {"D.bin", 100u << 10},
                                                       {"E.bin", 1536u << 10}};
  for (const auto& [name, size] : files) writeText(dir / "large" / name, std::string(size, 'x'));
  // Repeats the load to show that the same files are split over the same frames each time.
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    progress.clear();
    auto m = load({dir / "large"});
    int completedAt = -1;
    // Notes how many progress reports came before COMPLETE. Adding the listener after load() has
    // returned is early enough, because events wait for the first frame.
    m->addEventListener(EventType::COMPLETE,
                        [&](Event&) { completedAt = static_cast<int>(progress.size()); });
    std::vector<std::vector<double>> perFrame;
    for (int frame = 0; frame < 5; ++frame) {
      std::size_t before = progress.size();
      rt.advanceFrames(1);
      perFrame.emplace_back(progress.begin() + static_cast<long>(before), progress.end());
    }
    // Each of the five files is worth 0.2. A and B would make 1400 KiB, so A goes alone; B, C and
    // D make 1000 KiB and share one report, 0.2 + 3 * 0.2 = 0.8; E follows alone in the third
    // frame although it is the largest. The last two frames must stay silent.
    EXPECT_EQ(perFrame, (std::vector<std::vector<double>>{{0.2}, {0.8}, {1.0}, {}, {}}));
    EXPECT_EQ(completedAt, 3) << "complete follows progress 1 in the third frame";
    EXPECT_FALSE(m->isLoading());
    EXPECT_EQ(m->getByteArray("E")->size(), 1536u << 10);
  }
}

TEST_F(AssetManagerTest, AMissingAssetIsDescribedByTheFileThatWouldHoldIt) {
  auto m = load({dir / "group", dir / "group/Single.png"});
  runUntilDone(*m);
  // The text offers one file name per extension and lists the queued paths as they were given,
  // folder and single file alike.
  EXPECT_EQ(m->describeMissing("Click", {".ogg", ".wav"}),
            "no file 'Click.ogg' or 'Click.wav' in asset group 'test' ('" + (dir / "group").string() +
                "', '" + (dir / "group/Single.png").string() + "')");
}
