// Every asset the game asks for by name, as assets/manifest.txt lists it, checked against
// the built Assets tree. The characters and the particle configurations come with a later
// task and are not listed yet.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AssetFiles.h"
#include "engine/render/TextureAtlas.h"
#include "engine/text/BitmapFont.h"
#include "tools/assetc/ManifestFile.h"

namespace fs = std::filesystem;
using namespace assettest;
using assetc::ManifestFile;
using Kind = ManifestFile::Kind;

namespace {

// The index and the scale go together: kBuckets[b] holds pictures at b + 1 pixels per point. The
// same text serves as folder name and as the ending of atlas and font names.
const char* const kBuckets[] = {"1x", "2x", "3x"};

// Read at the first call and kept until the program ends, so the tests share one copy and
// references into it stay valid.
const ManifestFile& manifest() {
  static const ManifestFile file =
      ManifestFile::read(sourcesRoot() / "manifest.txt", (sourcesRoot() / "manifest.txt").string());
  return file;
}

// Drops the group and atlas of each entry, for the kinds whose name alone says where the file is.
std::vector<std::string> namesOf(Kind kind) {
  std::vector<std::string> out;
  for (const auto& e : manifest().of(kind)) out.push_back(e.name);
  return out;
}

// Joins the names of all atlases in the folder, as a picture may be in any of them. A missing
// folder gives an empty set, so each name looked up in it counts as missing.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& atlas : atlasesIn(folder))
    for (const auto& s : atlas.subTextures) names.insert(s.name);
  return names;
}

// Reads each folder once. The pointers stay valid to the end of the program, because a map never
// moves its entries and a list is not changed once it is filled.
const SubTexture* findIn(const fs::path& folder, const std::string& name) {
  static std::map<fs::path, std::vector<AtlasFile>> cache;
  auto [it, fresh] = cache.try_emplace(folder);
  // Only a folder not seen before is read. One without atlases is remembered as empty too.
  if (fresh) it->second = atlasesIn(folder);
  for (const auto& atlas : it->second)
    for (const auto& s : atlas.subTextures)
      if (s.name == name) return &s;
  return nullptr;
}

// Puts each item on a line of its own for a failure message; an empty list gives an empty text.
std::string listed(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& i : items) out += "\n  " + i;
  return out;
}

}  // namespace

// A line lost from the manifest would otherwise only shrink what the other tests check.
TEST(AssetManifest, ListsEveryNameOfEachKind) {
  // A change to the manifest needs the count of its kind and the total below changed with it.
  const std::pair<Kind, std::size_t> counts[] = {{Kind::Texture, 343}, {Kind::Frames, 3}, {Kind::Single, 10},
                                                 {Kind::Font, 4},      {Kind::Sound, 41}, {Kind::Data, 53}};
  for (const auto& [kind, count] : counts)
    EXPECT_EQ(manifest().of(kind).size(), count) << "kind " << static_cast<int>(kind);
  // The six counts add up to 454, so an entry of a kind that the table leaves out would show here.
  EXPECT_EQ(manifest().entries().size(), 454u);
}

// Gathers all missing names and reports them in one failure, so a single run shows the whole gap.
// With 343 textures in three buckets, 1029 names are looked for.
TEST(AssetManifest, EveryBucketedNameIsInItsGroupInEveryBucket) {
  std::map<std::string, std::set<std::string>> present;
  std::vector<std::string> missing;
  std::size_t expected = 0;
  for (const auto& e : manifest().of(Kind::Texture)) {
    for (const char* bucket : kBuckets) {
      const std::string folder = e.group + "/" + bucket;
      // Many entries share a folder, so its atlases are read only when it first comes up.
      auto [it, fresh] = present.try_emplace(folder);
      // The characters' atlases stand beside their skeleton, not under Atlases/.
      if (fresh)
        it->second = namesIn(e.group == "Characters" ? assetsRoot() / folder : assetsRoot() / "Atlases" / folder);
      ++expected;
      if (!it->second.count(e.name)) missing.push_back(folder + ": " + e.name);
    }
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " of " << expected << " bucketed names are missing:"
                               << listed(missing);
}

// A frame set is a run of pictures named by the set and four digits. In each bucket the numbers
// must start at 0 without a gap, and the three buckets must have equally many.
TEST(AssetManifest, FrameSetsAreNumberedInTheirNamedAtlases) {
  for (const auto& set : manifest().of(Kind::Frames)) {
    SCOPED_TRACE(set.name);
    std::vector<std::size_t> counts;
    for (const char* bucket : kBuckets) {
      // The named atlas of a bucket is <atlas><b>; at 3x the flags split it by colour.
      const std::string atlasName = set.atlas + bucket;
      std::vector<int> numbers;
      bool atlasFound = false;
      for (const auto& atlas : atlasesIn(assetsRoot() / "Atlases" / set.group / bucket)) {
        // Compares only the start of the name, so Flags3x finds both Flags3xBlue and Flags3xRed,
        // and their frames are counted together.
        if (!atlas.name.starts_with(atlasName)) continue;
        atlasFound = true;
        for (const auto& s : atlas.subTextures) {
          // For the set "Blue Flag", the name "Blue Flag0000" counts and gives 0. The length is
          // compared first, so the look at the last four characters cannot reach before the start
          // of the name.
          const bool numbered =
              s.name.size() == set.name.size() + 4 && s.name.starts_with(set.name) &&
              std::all_of(s.name.end() - 4, s.name.end(), [](char c) { return c >= '0' && c <= '9'; });
          if (numbered) numbers.push_back(std::stoi(s.name.substr(set.name.size())));
        }
      }
      // Stops the test rather than going on, since the comparison after the loop needs a count
      // from every bucket.
      ASSERT_TRUE(atlasFound) << "no atlas " << atlasName << " in " << set.group << "/" << bucket;
      std::sort(numbers.begin(), numbers.end());
      ASSERT_FALSE(numbers.empty()) << atlasName << " holds no frame \"" << set.name << "0000\"";
      // Once sorted, each number must equal its place. This catches repeats as well as gaps: 0, 1,
      // 1 fails at the third place and so does 0, 1, 3.
      for (std::size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], static_cast<int>(i)) << atlasName << ": frames of " << set.name << " skip a number";
      counts.push_back(numbers.size());
    }
    // All three counts exist here, because a bucket without an atlas or frames has already ended
    // the test.
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_EQ(counts[0], counts[2]);
  }
  // At 3x each flag has its atlas to itself.
  const fs::path main3x = assetsRoot() / "Atlases/Main/3x";
  // The search above accepts any split of the flags, so the two atlas names and what they hold are
  // checked here on their own.
  for (const char* colour : {"Blue", "Red"}) {
    const std::string name = std::string("Flags3x") + colour;
    ASSERT_TRUE(fs::exists(main3x / (name + ".xml"))) << "no atlas " << name;
    for (const auto& atlas : atlasesIn(main3x)) {
      if (atlas.name != name) continue;
      for (const auto& s : atlas.subTextures) EXPECT_TRUE(s.name.starts_with(colour)) << name << ": " << s.name;
    }
  }
}

TEST(AssetManifest, SinglePicturesHaveTheSizesTheGameDependsOn) {
  for (const auto& name : namesOf(Kind::Single))
    EXPECT_TRUE(fs::exists(assetsRoot() / (name + ".png"))) << "missing " << name << ".png";

  // A width of 0 leaves the width open. Equal limits fix the height, as for MainMenuBG, which must
  // be exactly 1280 high.
  struct Size {
    const char* path;
    int width, minHeight, maxHeight;
  };
  const Size sizes[] = {
      {"Loader/Preloader", 1920, 1280, 100000},
      {"MainMenuBG", 1920, 1280, 1280},
      {"ShareBG", 0, 575, 100000},
      {"Ground/GrassLand/GrassLandSurface", 0, 40, 64},
      {"Ground/Woods/WoodsSurface", 0, 40, 64},
  };
  const auto singles = namesOf(Kind::Single);
  for (const Size& s : sizes) {
    // Ties this table to the manifest: a picture renamed there must be renamed here, or its size
    // would no longer be looked at.
    EXPECT_NE(std::find(singles.begin(), singles.end(), s.path), singles.end()) << s.path << " is not listed";
    const fs::path p = assetsRoot() / (std::string(s.path) + ".png");
    // A listed picture that is missing has already failed in the first loop, so it is not reported
    // twice.
    if (!fs::exists(p)) continue;
    const Png png = readPng(p);
    if (s.width) {
      EXPECT_EQ(png.width, s.width) << s.path;
    }
    EXPECT_GE(png.height, s.minHeight) << s.path;
    EXPECT_LE(png.height, s.maxHeight) << s.path;
  }
  if (fs::exists(assetsRoot() / "Loader/BarIN.png") && fs::exists(assetsRoot() / "Loader/BarINMoving.png")) {
    const Png in = readPng(assetsRoot() / "Loader/BarIN.png"),
              moving = readPng(assetsRoot() / "Loader/BarINMoving.png");
    // The two bar pictures have to match each other; no fixed size is demanded of either.
    EXPECT_EQ(in.width, moving.width);
    EXPECT_EQ(in.height, moving.height);
  }
}

TEST(AssetManifest, RampPictureHasTheSizeOfItsBody) {
  // The ramp's body is centred on this picture, so its pixels are fixed per bucket.
  const int expected[3][2] = {{32, 21}, {63, 41}, {95, 62}};
  for (int b = 0; b < 3; ++b) {
    const SubTexture* s = findIn(assetsRoot() / "Atlases/Game" / kBuckets[b], "Woods Stone Triangle");
    if (!s) {
      // Records the failure and goes on, so the other buckets are still measured.
      ADD_FAILURE() << "no Woods Stone Triangle in " << kBuckets[b];
      continue;
    }
    // Measures the picture with its frame, so trimming transparent edges does not alter the
    // result.
    EXPECT_EQ(s->fullWidth(), expected[b][0]) << kBuckets[b];
    EXPECT_EQ(s->fullHeight(), expected[b][1]) << kBuckets[b];
  }
}

// Reads every atlas twice, with the tests' own reader and with the engine, and compares the two.
// An error that only one of them makes shows up as a difference.
TEST(AssetManifest, AtlasesLoadThroughTheEngine) {
  int loaded = 0;
  for (const auto& group : fs::directory_iterator(assetsRoot() / "Atlases")) {
    for (int b = 0; b < 3; ++b) {
      // A group without this bucket's folder gives an empty list and is passed over.
      for (const auto& atlas : atlasesIn(group.path() / kBuckets[b])) {
        SCOPED_TRACE(atlas.xml.string());
        std::shared_ptr<engine::TextureAtlas> engineAtlas;
        // The scale comes from the folder the atlas is in: b is 0 in 1x, which means scale 1.
        ASSERT_NO_THROW(engineAtlas = engine::TextureAtlas::fromFile(atlas.xml.string(), b + 1));
        // Equal counts, together with the lookup of each name below, show that the engine left no
        // picture out.
        ASSERT_EQ(engineAtlas->size(), atlas.subTextures.size());
        for (const auto& s : atlas.subTextures) {
          const auto texture = engineAtlas->getTexture(s.name);
          ASSERT_TRUE(texture) << s.name;
          // A picture reports its untrimmed size in points: pixels over the bucket.
          EXPECT_DOUBLE_EQ(texture->width(), s.fullWidth() / double(b + 1)) << s.name;
          // The division is done in floating point because points need not be whole: 41 pixels at
          // 2x are 20.5 points.
          EXPECT_DOUBLE_EQ(texture->height(), s.fullHeight() / double(b + 1)) << s.name;
        }
        ++loaded;
      }
    }
  }
  // With no atlas found, the loops would check nothing and the test would pass.
  EXPECT_GT(loaded, 0);
}

TEST(AssetManifest, BitmapFontsLoadInEveryBucketWithTheirGlyphs) {
  // The size each font is drawn at the most, and the glyphs its texts use.
  struct Use {
    int nativeSize;
    std::u32string glyphs;
  };
  const std::u32string letters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ", lower = U"abcdefghijklmnopqrstuvwxyz",
                       digits = U"0123456789";
  // Keyed by the name without its bucket, as the manifest has it. The glyph lists are the least a
  // font must hold; more glyphs do no harm.
  const std::map<std::string, Use> uses = {
      {"Goudy Mediaeval Title", {26, letters + lower + digits + U" !'+,.:?"}},
      {"Goudy Mediaeval Success", {38, letters + U" "}},
      {"Morris Roman Numbers", {36, digits + U",./ "}},
      {"Morris Roman LevelUp", {64, digits + letters + U"!"}},
  };
  const auto fonts = namesOf(Kind::Font);
  // Checked from both sides: each font here must be in the manifest, and the loop below fails for
  // a manifest font that has no entry here.
  for (const auto& [name, use] : uses)
    EXPECT_NE(std::find(fonts.begin(), fonts.end(), name), fonts.end()) << name << " is not listed";
  for (const auto& fontName : fonts) {
    const auto use = uses.find(fontName);
    if (use == uses.end()) {
      ADD_FAILURE() << "no size and glyphs known for the font " << fontName;
      continue;
    }
    for (int b = 1; b <= 3; ++b) {
      const std::string name = fontName + kBuckets[b - 1];
      const fs::path path = assetsRoot() / "Atlases/Common" / kBuckets[b - 1] / (name + ".fnt");
      SCOPED_TRACE(path.string());
      ASSERT_TRUE(fs::exists(path));
      std::shared_ptr<engine::BitmapFont> font;
      ASSERT_NO_THROW(font = engine::BitmapFont::fromFile(path.string(), b));
      // The font's own name includes the bucket, so Morris Roman Numbers must call itself Morris
      // Roman Numbers2x in the 2x folder.
      EXPECT_EQ(font->name(), name);
      // Baked at bucket x the largest size the game draws it at: in points, that size.
      EXPECT_DOUBLE_EQ(font->size(), use->second.nativeSize);
      for (char32_t c : use->second.glyphs)
        EXPECT_NE(font->getChar(c), nullptr) << "glyph U+" << std::hex << unsigned(c);
    }
  }
}

TEST(AssetManifest, EverySoundIsThere) {
  std::map<fs::path, std::set<std::string>> folders;
  for (const auto& name : namesOf(Kind::Sound)) {
    const fs::path path = name;
    // Sound names are paths without an ending. They are sorted by folder here, so that each folder
    // can be compared with its own list below.
    folders[path.parent_path()].insert(path.filename().string());
    EXPECT_TRUE(fs::exists(assetsRoot() / (name + ".ogg"))) << name << ".ogg";
  }
  // Nothing else in the folder: a misspelt name would otherwise go unnoticed.
  for (const auto& [folder, names] : folders) {
    // The sounds of a missing folder have already failed one by one above.
    if (!fs::is_directory(assetsRoot() / folder)) continue;
    // Every entry counts, whatever its ending, so a stray file or subfolder fails here too.
    for (const auto& e : fs::directory_iterator(assetsRoot() / folder))
      EXPECT_TRUE(names.count(e.path().stem().string())) << "unexpected " << e.path();
  }
}

TEST(AssetManifest, EveryDataFileIsThere) {
  // The manifest gives data files without an ending, so any regular file with the right stem will
  // do: "Game/Forts/GrassLand Fort1" is met by GrassLand Fort1.bin.
  for (const auto& name : namesOf(Kind::Data)) {
    const fs::path path = assetsRoot() / name;
    bool found = false;
    if (fs::is_directory(path.parent_path()))
      for (const auto& e : fs::directory_iterator(path.parent_path()))
        found = found || (e.is_regular_file() && e.path().stem() == path.filename());
    EXPECT_TRUE(found) << "no file " << name << ".*";
  }
}

TEST(AssetManifest, FortsInflateToTheirSourceLayouts) {
  int forts = 0;
  for (const auto& name : namesOf(Kind::Data)) {
    const fs::path path = name;
    const std::string fort = path.filename().string();
    // Picks the forts out of the data names: those directly in Game/Forts whose file name has "
    // Fort" in it, such as GrassLand Fort1.
    if (path.parent_path() != "Game/Forts" || fort.find(" Fort") == std::string::npos) continue;
    // Counted before the file is looked for, so the total below is about what the manifest lists,
    // and a missing file is reported only as missing.
    ++forts;
    const fs::path bin = assetsRoot() / (name + ".bin");
    if (!fs::exists(bin)) {
      ADD_FAILURE() << "missing " << bin;
      continue;
    }
    std::string xml;
    ASSERT_NO_THROW(xml = inflateZlib(readFile(bin))) << fort;
    // Both sides are read as plain bytes, so even a changed line end would be a difference.
    EXPECT_EQ(xml, readFile(sourcesRoot() / "forts" / (fort + ".xml"))) << fort;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str())) << fort;
    // Matching the source is not enough: a layout without a single object fails too.
    EXPECT_TRUE(doc.document_element().child("object")) << fort;
  }
  EXPECT_EQ(forts, 40);
}

TEST(AssetManifest, BlocksListAndGamesIdsAreShipped) {
  const fs::path blocks = assetsRoot() / "Game/Forts/BlocksList.xml";
  // Skipping ends the whole test, so the ids further down are checked only when the blocks list
  // has a source.
  if (!fs::exists(sourcesRoot() / "forts/BlocksList.xml"))
    GTEST_SKIP() << "BlocksList.xml is not written yet";
  ASSERT_TRUE(fs::exists(blocks));
  // Unlike the forts, this list is shipped as it stands, so the two files are compared without
  // inflating.
  EXPECT_EQ(readFile(blocks), readFile(sourcesRoot() / "forts/BlocksList.xml"));

  pugi::xml_document ids;
  ASSERT_TRUE(ids.load_file((assetsRoot() / "Common/games-ids.xml").c_str()));
  const auto root = ids.document_element();
  EXPECT_STREQ(root.name(), "resources");
  const auto leaderboard = root.find_child_by_attribute("string", "name", "leaderboard_ranks");
  ASSERT_TRUE(leaderboard);
  // Any text will do as the id; only an empty entry fails.
  EXPECT_FALSE(std::string(leaderboard.child_value()).empty());
}
