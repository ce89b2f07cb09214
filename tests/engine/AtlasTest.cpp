/*
 * Loads texture atlases from an XML description and its picture, then checks the regions, frames,
 * name listing, scaling and error texts that come out. The first three tests read one shared data
 * file, but each loads its own atlas, so regions added or removed in one test don't show in
 * another. The last test writes its own descriptions into a temporary directory, beside a whole
 * and a cut copy of the picture, and runs a table of bad inputs through the same loader.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/SubTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"

using namespace engine;

namespace {

const std::string ATLAS_XML = rendertest::dataPath("atlas/tiny_atlas.xml");

TEST(TextureAtlas, ReadsRegionsFramesAndRotation) {
  auto atlas = TextureAtlas::fromFile(ATLAS_XML);
  EXPECT_EQ(atlas->size(), 8u);
  auto red = atlas->getTexture("red");
  ASSERT_TRUE(red);
  EXPECT_DOUBLE_EQ(red->width(), 4);
  EXPECT_FALSE(red->frame());

  auto trimmed = atlas->getTexture("green_trim");
  ASSERT_TRUE(trimmed->frame());
  // Negative frame offsets say where the kept pixels sit: the region begins 2 right and 1 down
  // inside an untrimmed 8 x 6 picture. width() therefore reports the untrimmed 8, while
  // regionHeight() reports the 4 rows that are stored.
  EXPECT_EQ(*trimmed->frame(), (Rectangle{-2, -1, 8, 6}));
  EXPECT_DOUBLE_EQ(trimmed->width(), 8);
  EXPECT_DOUBLE_EQ(trimmed->regionHeight(), 4);

  auto arrow = std::dynamic_pointer_cast<SubTexture>(atlas->getTexture("arrow"));
  ASSERT_TRUE(arrow);
  EXPECT_TRUE(arrow->rotated());
  // The region is given as it lies in the picture, 2 wide and 4 high; width() and height() swap
  // the two for a rotated entry, giving 4 x 2.
  EXPECT_EQ(arrow->region(), (Rectangle{8, 0, 2, 4}));
  EXPECT_DOUBLE_EQ(arrow->width(), 4);
  EXPECT_DOUBLE_EQ(arrow->height(), 2);

  EXPECT_EQ(atlas->getTexture("missing"), nullptr);
  EXPECT_EQ(atlas->getTexture("red"), red);  // the same object every time
}

TEST(TextureAtlas, PrefixesListInNameOrder) {
  auto atlas = TextureAtlas::fromFile(ATLAS_XML);
  EXPECT_EQ(atlas->getNames("walk_"), (std::vector<std::string>{"walk_01", "walk_02", "walk_10"}));
  auto frames = atlas->getTextures("walk_");
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1], atlas->getTexture("walk_02"));
  EXPECT_EQ(atlas->getNames().front(), "arrow");
  EXPECT_EQ(atlas->getNames().size(), 8u);
  EXPECT_TRUE(atlas->getNames("zzz").empty());

  // The new name must sort in front of walk_01 and walk_10 must vanish, so a listing remembered
  // from the calls above would fail here.
  atlas->addRegion("walk_00", {0, 0, 1, 1});
  atlas->removeRegion("walk_10");
  EXPECT_EQ(atlas->getNames("walk_"), (std::vector<std::string>{"walk_00", "walk_01", "walk_02"}));
}

TEST(TextureAtlas, PixelValuesAreDividedByTheScale) {
  auto atlas = TextureAtlas::fromFile(ATLAS_XML, 2.0);
  EXPECT_DOUBLE_EQ(atlas->getTexture("red")->width(), 2);
  EXPECT_EQ(*atlas->getTexture("green_trim")->frame(), (Rectangle{-1, -0.5, 4, 3}));
  // Coordinates still land on the same texels.
  Point uv = atlas->getTexture("green_trim")->mapUV(0, 0);
  // Both numbers are unscaled: texel column 4 of a picture 16 texels wide, so u is 0.25 although
  // the scale is 2.
  EXPECT_DOUBLE_EQ(uv.x, 4.0 / 16);
}

TEST(TextureAtlas, BadFilesGiveErrorsNamingThem) {
  rendertest::TempDir dir;
  const std::string picture = rendertest::readText(rendertest::dataPath("atlas/tiny_atlas.png"));
  dir.write("tiny_atlas.png", picture);
  // Half the bytes keep the start of the file intact, so the picture is found and the failure
  // comes from decoding it.
  dir.write("truncated.png", picture.substr(0, picture.size() / 2));
  auto atlasXml = [](const std::string& image, const std::string& body) {
    return "<TextureAtlas imagePath=\"" + image + "\">" + body + "</TextureAtlas>";
  };
  struct Case {
    const char* what;
    std::string file;
    std::string content;  // empty: the file is not written
    const char* expectedPart;
  };
  const std::vector<Case> cases = {
      {"missing description", "missing.xml", "", "no such file"},
      {"malformed XML", "broken.xml",
       "<TextureAtlas imagePath=\"tiny_atlas.png\"><SubTexture name=", "offset"},
      {"wrong root", "root.xml", "<Atlas imagePath=\"tiny_atlas.png\"/>", "no TextureAtlas"},
      {"no imagePath", "nopath.xml", "<TextureAtlas/>", "no imagePath"},
      {"missing picture", "nopic.xml", atlasXml("gone.png", ""), "gone.png"},
      {"truncated picture", "trunc.xml", atlasXml("truncated.png", ""), "truncated.png"},
      {"bad number", "number.xml",
       atlasXml("tiny_atlas.png", "<SubTexture name=\"a\" x=\"1px\" y=\"0\" width=\"1\" height=\"1\"/>"),
       "bad x"},
      {"missing size", "size.xml",
       atlasXml("tiny_atlas.png", "<SubTexture name=\"a\" x=\"0\" y=\"0\" width=\"1\"/>"), "no height"},
      {"outside the picture", "outside.xml",
       atlasXml("tiny_atlas.png", "<SubTexture name=\"a\" x=\"10\" y=\"0\" width=\"8\" height=\"1\"/>"),
       "outside"},
      {"nameless region", "nameless.xml",
       atlasXml("tiny_atlas.png", "<SubTexture x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>"), "no name"},
  };
  for (const Case& c : cases) {
    std::string path = c.content.empty() ? dir.file(c.file) : dir.write(c.file, c.content);
    std::string message = rendertest::errorOf([&] { TextureAtlas::fromFile(path); });
    EXPECT_NE(message.find("cannot read atlas '" + path + "'"), std::string::npos)
        << c.what << ": " << message;
    EXPECT_NE(message.find(c.expectedPart), std::string::npos) << c.what << ": " << message;
  }
}

}  // namespace
