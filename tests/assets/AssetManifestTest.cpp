// Every asset the game asks for by name, as the asset manifest lists it, checked
// against the built Assets tree. The characters and the particle configurations come
// with a later task and are not listed here.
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

namespace fs = std::filesystem;
using namespace assettest;

namespace {

const char* const kBuckets[] = {"1x", "2x", "3x"};

std::vector<std::string> pairs(std::initializer_list<const char*> bases) {
  std::vector<std::string> out;
  for (const char* b : bases) {
    out.push_back(std::string(b) + "Idle");
    out.push_back(std::string(b) + "Pushed");
  }
  return out;
}

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::string> blockPictures() {
  std::vector<std::string> out;
  for (const char* area : {"GrassLand", "Woods"})
    for (const char* block : {"Stone", "Stone Long", "Stone Long Slim", "Stone Triangle", "Wood", "Wood Long",
                              "Wood Long Slim", "Wood Triangle"}) {
      out.push_back(std::string(area) + " " + block);
      out.push_back(std::string(area) + " " + block + " Damaged");
    }
  return out;
}

// The bucketed groups and the names the game looks up in them.
const std::map<std::string, std::vector<std::string>>& bucketedNames() {
  static const std::map<std::string, std::vector<std::string>> names = {
      {"Common", join({"EffectsOn", "EffectsOff", "MusicOn", "MusicOff", "UpgradeHeroWindow", "Coin",
                       "VictoriesIcon", "AbilityPowerWindow", "AmountDisplay", "CoinPower"},
                      pairs({"Cancel", "Accept", "GetCoins", "Back", "UpArrow", "DownArrow"}))},
      {"Main", join({"More"}, pairs({"BuyCoins", "Hero", "Abilities", "Units", "Area", "Quit"}))},
      {"Welcome", join({"Title", "Logo"}, pairs({"Play"}))},
      {"Area", join({"GrassLand", "Woods", "Padlock", "Difficulty1", "AreaUnlockWindow"}, pairs({"Attack"}))},
      {"Hero", join({"StrengthBar", "ArmorBar", "IntellectBar", "TacticsBar", "AttributePoints", "PointIcon"},
                    pairs({"AttributeButton"}))},
      {"Abilities",
       {"RageGray", "ArrowBarrageGray", "CannonBallBarrageGray", "ExplosiveShotGray", "Rage", "ArrowBarrage",
        "CannonBallBarrage", "ExplosiveShot", "AbilityLevelIcon", "AbilityUpgradeWindow"}},
      {"Units",
       join({"Slot", "EmptySlot"}, pairs({"Recruit", "Level1", "Level2", "Level3", "Level4", "Level5"}))},
      {"Buy",
       {"BuyButtonIdleFacebook",
        "BuyButtonPushedFacebook",
        "BuyButtonIdleFree",
        "BuyButtonPushedFree",
        "BuyButtonIdle1",
        "BuyButtonIdle2",
        "BuyButtonIdle3",
        "BuyButtonIdle4",
        "BuyButtonIdle5",
        "BuyButtonIdle6",
        "BuyButtonIdle7",
        "BuyButtonIdle8",
        "BuyButtonPushed1",
        "BuyButtonPushed2",
        "BuyButtonPushed3",
        "BuyButtonPushed4",
        "BuyButtonPushed5",
        "BuyButtonPushed6",
        "BuyButtonPushed7",
        "BuyButtonPushed8",
        "SliderSlot",
        "Slider"}},
      {"More", pairs({"HighScores", "Achievements", "SignIn", "SignOut", "Credits"})},
      {"Game",
       join(join({"PowerBar",
                  "PowerBarMoving",
                  "PowerBarIcon",
                  "AddPower",
                  "UpgradeArrow",
                  "Coins",
                  "Pause",
                  "Forward",
                  "UpgradeButton",
                  "UpgradeButtonGlow",
                  "LevelUp",
                  "RageUI",
                  "ArrowBarrageUI",
                  "CannonBallBarrageUI",
                  "ExplosiveShotUI",
                  "PowerIconUI",
                  "AbilityMask",
                  "AreaCompleteWindow",
                  "CompleteMenu",
                  "CompleteRestart",
                  "CompleteShare",
                  "Target",
                  "HealthBar",
                  "GreenBar",
                  "RedBar",
                  "AimRange",
                  "UnitOrb",
                  "PlayerOrb",
                  "Rock",
                  "Arrow",
                  "CrossbowArrow",
                  "Bullet",
                  "Cannonball",
                  "Crate",
                  "Crate Damaged",
                  "Gunpowder",
                  "Woods Tree",
                  "dust",
                  "cloud",
                  "GrassLand stoneParts",
                  "Woods stoneParts",
                  "GrassLand woodParts",
                  "Woods woodParts",
                  "crateParts",
                  "explosion",
                  "muzzle",
                  "firework"},
                 pairs({"Resume", "Restart", "Stop", "Restart2", "Leave", "AcceptTarget", "CancelTarget"})),
            blockPictures())},
  };
  return names;
}

// Frame sets: group, atlas per bucket, frame prefix.
struct FrameSet {
  const char* group;
  const char* atlas[3];
  const char* prefix;
};
const FrameSet kFrameSets[] = {
    {"Common", {"LoadingCircle1x", "LoadingCircle2x", "LoadingCircle3x"}, "LoadingCircle"},
    {"Main", {"Flags1x", "Flags2x", "Flags3xBlue"}, "Blue Flag"},
    {"Main", {"Flags1x", "Flags2x", "Flags3xRed"}, "Red Flag"},
};

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& atlas : atlasesIn(folder))
    for (const auto& s : atlas.subTextures) names.insert(s.name);
  return names;
}

const SubTexture* findIn(const fs::path& folder, const std::string& name) {
  static std::map<fs::path, std::vector<AtlasFile>> cache;
  auto [it, fresh] = cache.try_emplace(folder);
  if (fresh) it->second = atlasesIn(folder);
  for (const auto& atlas : it->second)
    for (const auto& s : atlas.subTextures)
      if (s.name == name) return &s;
  return nullptr;
}

}  // namespace

TEST(AssetManifest, EveryBucketedNameIsInItsGroupInEveryBucket) {
  std::size_t expected = 0;
  std::vector<std::string> missing;
  for (const auto& [group, names] : bucketedNames()) {
    for (const char* bucket : kBuckets) {
      const auto present = namesIn(assetsRoot() / "Atlases" / group / bucket);
      for (const auto& name : names) {
        ++expected;
        if (!present.count(name)) missing.push_back(group + "/" + bucket + ": " + name);
      }
    }
  }
  EXPECT_EQ(expected, 203u * 3) << "the table lost a name";
  std::string list;
  for (const auto& m : missing) list += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << missing.size() << " of " << expected
                               << " bucketed names are missing:" << list;
}

TEST(AssetManifest, FrameSetsAreNumberedInTheirNamedAtlases) {
  for (const FrameSet& set : kFrameSets) {
    std::vector<std::size_t> counts;
    for (int b = 0; b < 3; ++b) {
      const fs::path xml =
          assetsRoot() / "Atlases" / set.group / kBuckets[b] / (std::string(set.atlas[b]) + ".xml");
      ASSERT_TRUE(fs::exists(xml)) << "no atlas " << xml;
      std::vector<int> numbers;
      for (const auto& atlas : atlasesIn(xml.parent_path())) {
        if (atlas.name != set.atlas[b]) continue;
        for (const auto& s : atlas.subTextures) {
          const std::string prefix = set.prefix;
          const bool numbered =
              s.name.size() == prefix.size() + 4 && s.name.rfind(prefix, 0) == 0 &&
              std::all_of(s.name.end() - 4, s.name.end(), [](char c) { return c >= '0' && c <= '9'; });
          if (numbered) numbers.push_back(std::stoi(s.name.substr(prefix.size())));
        }
      }
      std::sort(numbers.begin(), numbers.end());
      ASSERT_FALSE(numbers.empty()) << set.atlas[b] << " holds no frame \"" << set.prefix << "0000\"";
      for (std::size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], static_cast<int>(i))
            << set.atlas[b] << ": frames of " << set.prefix << " skip a number";
      counts.push_back(numbers.size());
    }
    EXPECT_EQ(counts[0], counts[1]) << set.prefix;
    EXPECT_EQ(counts[0], counts[2]) << set.prefix;
  }
  // At 3x each flag has its atlas to itself.
  for (const auto& atlas : atlasesIn(assetsRoot() / "Atlases/Main/3x")) {
    for (const auto& s : atlas.subTextures) {
      if (atlas.name == "Flags3xBlue") {
        EXPECT_EQ(s.name.rfind("Blue Flag", 0), 0u) << s.name;
      }
      if (atlas.name == "Flags3xRed") {
        EXPECT_EQ(s.name.rfind("Red Flag", 0), 0u) << s.name;
      }
    }
  }
}

TEST(AssetManifest, SinglePicturesHaveTheSizesTheGameDependsOn) {
  struct Single {
    const char* path;
    int width, minHeight, maxHeight;
  };
  const Single singles[] = {
      {"Loader/Preloader.png", 1920, 1280, 100000},
      {"Loader/BarBG.png", 0, 1, 100000},
      {"Loader/BarIN.png", 0, 1, 100000},
      {"Loader/BarINMoving.png", 0, 1, 100000},
      {"MainMenuBG.png", 1920, 1280, 1280},
      {"ShareBG.png", 0, 575, 100000},
      {"Ground/GrassLand/GrassLandGround.png", 0, 1, 100000},
      {"Ground/GrassLand/GrassLandSurface.png", 0, 40, 64},
      {"Ground/Woods/WoodsGround.png", 0, 1, 100000},
      {"Ground/Woods/WoodsSurface.png", 0, 40, 64},
  };
  for (const Single& s : singles) {
    const fs::path p = assetsRoot() / s.path;
    if (!fs::exists(p)) {
      ADD_FAILURE() << "missing " << s.path;
      continue;
    }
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
      ADD_FAILURE() << "no Woods Stone Triangle in " << kBuckets[b];
      continue;
    }
    EXPECT_EQ(s->fullWidth(), expected[b][0]) << kBuckets[b];
    EXPECT_EQ(s->fullHeight(), expected[b][1]) << kBuckets[b];
  }
}

TEST(AssetManifest, AtlasesLoadThroughTheEngine) {
  int loaded = 0;
  for (const auto& group : fs::directory_iterator(assetsRoot() / "Atlases")) {
    for (int b = 0; b < 3; ++b) {
      for (const auto& atlas : atlasesIn(group.path() / kBuckets[b])) {
        SCOPED_TRACE(atlas.xml.string());
        std::shared_ptr<engine::TextureAtlas> engineAtlas;
        ASSERT_NO_THROW(engineAtlas = engine::TextureAtlas::fromFile(atlas.xml.string(), b + 1));
        ASSERT_EQ(engineAtlas->size(), atlas.subTextures.size());
        for (const auto& s : atlas.subTextures) {
          const auto texture = engineAtlas->getTexture(s.name);
          ASSERT_TRUE(texture) << s.name;
          // A picture reports its untrimmed size in points: pixels over the bucket.
          EXPECT_DOUBLE_EQ(texture->width(), s.fullWidth() / double(b + 1)) << s.name;
          EXPECT_DOUBLE_EQ(texture->height(), s.fullHeight() / double(b + 1)) << s.name;
        }
        ++loaded;
      }
    }
  }
  EXPECT_GT(loaded, 0);
}

TEST(AssetManifest, BitmapFontsLoadInEveryBucketWithTheirGlyphs) {
  struct Font {
    const char* name;
    int nativeSize;
    std::u32string glyphs;
  };
  const std::u32string letters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ", lower = U"abcdefghijklmnopqrstuvwxyz",
                       digits = U"0123456789";
  const Font fonts[] = {
      {"Goudy Mediaeval Title", 26, letters + lower + digits + U" !'+,.:?"},
      {"Goudy Mediaeval Success", 38, letters + U" "},
      {"Morris Roman Numbers", 36, digits + U",./ "},
      {"Morris Roman LevelUp", 64, digits + letters + U"!"},
  };
  for (const Font& f : fonts) {
    for (int b = 1; b <= 3; ++b) {
      const std::string name = std::string(f.name) + kBuckets[b - 1];
      const fs::path path = assetsRoot() / "Atlases/Common" / kBuckets[b - 1] / (name + ".fnt");
      SCOPED_TRACE(path.string());
      ASSERT_TRUE(fs::exists(path));
      std::shared_ptr<engine::BitmapFont> font;
      ASSERT_NO_THROW(font = engine::BitmapFont::fromFile(path.string(), b));
      EXPECT_EQ(font->name(), name);
      // Baked at bucket x the largest size the game draws it at: in points, that size.
      EXPECT_DOUBLE_EQ(font->size(), f.nativeSize);
      for (char32_t c : f.glyphs)
        EXPECT_NE(font->getChar(c), nullptr) << "glyph U+" << std::hex << unsigned(c);
    }
  }
}

TEST(AssetManifest, EverySoundIsThere) {
  const std::map<std::string, std::vector<std::string>> sounds = {
      {"Common/Sounds", {"Button click", "Play click", "Screen fade in", "Upgrade click"}},
      {"Menu/Sounds", {"Unit upgrade"}},
      {"Menu/Music", {"TitleMusic", "MenuMusic"}},
      {"Game/Sounds",
       {"Blood Squirt",
        "Enemy soldier dying",
        "Enemy Soldier Hit",
        "Hero soldier dying",
        "Hero Soldier Hit",
        "Aim bow",
        "Aim cannon",
        "Enemy Aim Rock",
        "Hero Aim Rock",
        "Release arrow",
        "Release bullets",
        "Release cannon ball",
        "Release crossbow",
        "Release rock",
        "Arrow hits stone",
        "Arrow hits wood",
        "Bullet hits stone",
        "Bullet hits wood",
        "Cannon ball hits stone",
        "Cannon ball hits wood",
        "Rock hits stone",
        "Rock hits wood",
        "Projectile hits ground",
        "Exploding",
        "Stone block damaged",
        "Wood block damaged",
        "Stone block destroy",
        "Wood block destroy",
        "Stone block hit",
        "Wood block hit",
        "Firework"}},
      {"Game/Music", {"BattleMusic", "BattleDefeatMusic", "BattleVictoryMusic"}},
  };
  std::size_t count = 0;
  for (const auto& [folder, names] : sounds) {
    for (const auto& name : names) {
      ++count;
      EXPECT_TRUE(fs::exists(assetsRoot() / folder / (name + ".ogg"))) << folder << "/" << name << ".ogg";
    }
    // Nothing else in the folder: a misspelt name would otherwise go unnoticed.
    for (const auto& e : fs::directory_iterator(assetsRoot() / folder))
      EXPECT_NE(std::find(names.begin(), names.end(), e.path().stem().string()), names.end())
          << "unexpected " << e.path();
  }
  EXPECT_EQ(count, 41u);
}

TEST(AssetManifest, FortsInflateToTheirSourceLayouts) {
  const fs::path forts = assetsRoot() / "Game/Forts";
  for (const char* area : {"GrassLand", "Woods"}) {
    for (int n = 1; n <= 20; ++n) {
      const std::string name = std::string(area) + " Fort" + std::to_string(n);
      const fs::path bin = forts / (name + ".bin");
      if (!fs::exists(bin)) {
        ADD_FAILURE() << "missing " << bin;
        continue;
      }
      std::string xml;
      ASSERT_NO_THROW(xml = inflateZlib(readFile(bin))) << name;
      EXPECT_EQ(xml, readFile(sourcesRoot() / "forts" / (name + ".xml"))) << name;
      pugi::xml_document doc;
      ASSERT_TRUE(doc.load_string(xml.c_str())) << name;
      EXPECT_TRUE(doc.document_element().child("object")) << name;
    }
  }
}

TEST(AssetManifest, BlocksListAndGamesIdsAreShipped) {
  const fs::path blocks = assetsRoot() / "Game/Forts/BlocksList.xml";
  if (!fs::exists(sourcesRoot() / "forts/BlocksList.xml"))
    GTEST_SKIP() << "BlocksList.xml is not written yet";
  ASSERT_TRUE(fs::exists(blocks));
  EXPECT_EQ(readFile(blocks), readFile(sourcesRoot() / "forts/BlocksList.xml"));

  pugi::xml_document ids;
  ASSERT_TRUE(ids.load_file((assetsRoot() / "Common/games-ids.xml").c_str()));
  const auto root = ids.document_element();
  EXPECT_STREQ(root.name(), "resources");
  const auto leaderboard = root.find_child_by_attribute("string", "name", "leaderboard_ranks");
  ASSERT_TRUE(leaderboard);
  EXPECT_FALSE(std::string(leaderboard.child_value()).empty());
}
