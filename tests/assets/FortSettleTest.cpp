#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "AssetFiles.h"
#include "BattleAssets.h"
#include "FortLayout.h"
#include "FortWorld.h"
#include "game/generic/GameData.h"
#include "game/main/Assets.h"
#include "game/mvc/model/BlockModel.h"
#include "tests/BitHash.h"

using namespace forttest;
using namespace forttest::fortscale;

namespace {

const std::string kFortsDir = (assettest::sourcesRoot() / "forts").string() + "/";

struct FortCase {
  std::string area;
  int number = 0;
  std::string name() const { return area + " Fort" + std::to_string(number); }
  // The battle's wave at this fort; 0 is the commander.
  const quorrin::EnemyWave& wave() const {
    return quorrin::GameData::enemyWavesOf(area)->at(static_cast<std::size_t>(number - 1));
  }
  FortLayout layout() const { return FortLayout::load(kFortsDir + name() + ".xml"); }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in FortCase's namespace.
// Without it a failure would show the case as raw bytes.
void PrintTo(const FortCase& fort, std::ostream* out) { *out << fort.name(); }

std::vector<FortCase> allForts() {
  std::vector<FortCase> out;
  for (const char* area : {"GrassLand", "Woods"}) {
    for (int n = 1; n <= 20; ++n) out.push_back({area, n});
  }
  return out;
}

// How still "still" is: a few battle px, well under a degree.
constexpr double kMaxDriftPixels = 4.0;
// In radians, so about 0.57 degrees.
constexpr double kMaxTurn = 0.01;
// The battle demolishes a block that presses on an enemy this hard.
constexpr float kCrushingImpulse = 30.0f;
// Counted in frames, at 60 a second.
constexpr int kTenSeconds = 600;

std::string describe(const FortBody& body) {
  return body.type + " placed at (" + std::to_string(body.start.x) + ", " + std::to_string(body.start.y) + ") px";
}

class FortSettle : public ::testing::TestWithParam<FortCase> {
 protected:
  FortLayout layout() const { return GetParam().layout(); }
};

TEST_P(FortSettle, LaysOutItsWaveInTheFortZone) {
  FortLayout fort;
  ASSERT_NO_THROW(fort = layout());
  EXPECT_GE(fort.enemyPositions().size(), GetParam().wave().size());
  ASSERT_FALSE(fort.blocks().empty());

  int stone = 0;
  int wood = 0;
  for (const FortObject& block : fort.blocks()) {
    // A size of 0 would take the picture's own size, which differs from screen to screen.
    EXPECT_GT(builtPixels(block.width), 0) << block.type;
    EXPECT_GT(builtPixels(block.height), 0) << block.type;
    if (block.type.starts_with("STONE")) {
      ++stone;
    } else if (block.type != "GUNPOWDER") {
      ++wood;  // crates are wood too
    }
  }
  if (GetParam().area == "Woods") {
    EXPECT_GT(wood, stone) << "a Woods fort is built mostly of wood";
  }

  FortWorld world(fort, GetParam().wave());
  const FortOverlap overlap = world.deepestOverlap();
  EXPECT_LE(overlap.depthPixels, 1.0) << overlap.first << " cuts " << overlap.depthPixels << " px into "
                                      << overlap.second << " at (" << overlap.at.x << ", " << overlap.at.y << ")";
  for (const FortBody& block : world.blocks()) {
    const b2AABB box = world.bounds(block);
    EXPECT_GE(box.lowerBound.x, kZoneLeft) << describe(block);
    EXPECT_LE(box.upperBound.x, kZoneRight) << describe(block);
    EXPECT_LE(box.upperBound.y, 0.5f) << describe(block) << " reaches into the ground";
  }
  for (const FortBody& enemy : world.enemies()) {
    EXPECT_GE(enemy.start.x - kUnitHalfWidth, kZoneLeft) << describe(enemy);
    EXPECT_LE(enemy.start.x + kUnitHalfWidth, kZoneRight) << describe(enemy);
  }
}

TEST_P(FortSettle, EnemiesStandOnTheFortInReachOfShots) {
  FortWorld world(layout(), GetParam().wave());
  for (const FortBody& enemy : world.enemies()) {
    // Something to stand on right under the feet: not cutting into the body, and no deeper than
    // half a unit's height below it.
    const double below = world.surfaceBelow(enemy.start);
    EXPECT_GE(below, kUnitFeet - 1.0) << describe(enemy);
    EXPECT_LE(below, kUnitFeet + kUnitHeight / 2) << describe(enemy);

    // Shots come in from the army on the left, from level to steeply falling: the head must be
    // open to at least one such line.
    const b2Vec2 head = enemy.start - b2Vec2(0.0f, static_cast<float>(kUnitHeadCentre));
    bool open = false;
    for (int degrees = 0; degrees <= 60 && !open; degrees += 5) {
      const double a = degrees * std::numbers::pi / 180.0;
      const b2Vec2 far = head + 2000.0f * b2Vec2(static_cast<float>(-std::cos(a)), static_cast<float>(-std::sin(a)));
      open = world.clearLine(head, far);
    }
    EXPECT_TRUE(open) << describe(enemy) << " is walled in";
  }
}

TEST_P(FortSettle, StandsStillForTenSecondsWithoutAShot) {
  FortWorld world(layout(), GetParam().wave());
  for (int frame = 0; frame < kTenSeconds; ++frame) world.stepFrame();

  for (const FortBody& block : world.blocks()) {
    EXPECT_LE(FortWorld::movedPixels(block), kMaxDriftPixels) << describe(block);
    EXPECT_LE(FortWorld::turned(block), kMaxTurn) << describe(block);
    // The battle passes the turn only once every body sleeps.
    EXPECT_FALSE(block.body->IsAwake()) << describe(block);
  }
  for (const FortBody& enemy : world.enemies()) {
    EXPECT_LE(FortWorld::movedPixels(enemy), kMaxDriftPixels) << describe(enemy);
    EXPECT_FALSE(enemy.body->IsAwake()) << describe(enemy);
  }
  EXPECT_LT(world.largestPushOnEnemy(), kCrushingImpulse) << "a block leans on an enemy";
}

// GoogleTest allows only letters, digits and underscores in these names, so name(), which contains
// a space, can't be used. The result is GrassLandFort1 and so on.
INSTANTIATE_TEST_SUITE_P(AllForts, FortSettle, ::testing::ValuesIn(allForts()),
                         [](const ::testing::TestParamInfo<FortCase>& info) {
                           return info.param.area + "Fort" + std::to_string(info.param.number);
                         });

// Where every body of every fort lies after ten seconds, on every build. A change to the fort world
// or the pieces of the game it stands on that moves a body changes this value in the same commit.
constexpr std::uint64_t kPinnedSettling = 0xc6eb24743e7c56cdull;

TEST(FortSettling, EveryFortEndsTheSameToTheBit) {
  testkit::BitHash all;
  std::string forts;  // which forts moved, when the total does
  for (const FortCase& fort : allForts()) {
    FortWorld world(fort.layout(), fort.wave());
    for (int frame = 0; frame < kTenSeconds; ++frame) world.stepFrame();
    testkit::BitHash one;
    for (const std::vector<FortBody>* bodies : {&world.blocks(), &world.enemies()}) {
      for (const FortBody& b : *bodies) {
        for (testkit::BitHash* h : {&all, &one}) {
          h->add(b.body->GetPosition().x);
          h->add(b.body->GetPosition().y);
          h->add(b.body->GetAngle());
          h->add(b.body->IsAwake());
        }
      }
    }
    char line[80];
    std::snprintf(line, sizeof line, "\n  %s %016llx", fort.name().c_str(),
                  static_cast<unsigned long long>(one.value));
    forts += line;
  }
  EXPECT_EQ(all.value, kPinnedSettling) << std::hex << "0x" << all.value << forts;
}

// The block materials as the battle loads and reads them.
TEST(FortMaterials, ShipsTheElevenBlockRows) {
  struct Row {
    std::string name, type;
    double density, restitution, friction;
  };
  const std::vector<Row> expected = {
      {"Stone", "STONE", 30, 0, 10},
      {"Stone Long", "STONE_LONG", 30, 0, 10},
      {"Stone Long Slim", "STONE_LONG_SLIM", 30, 0, 10},
      {"Stone Triangle", "STONE_TRIANGLE", 30, 0, 10},
      {"Wood", "WOOD", 10, 0, 10},
      {"Wood Long", "WOOD_LONG", 10, 0, 10},
      {"Wood Long Slim", "WOOD_LONG_SLIM", 10, 0, 10},
      {"Wood Triangle", "WOOD_TRIANGLE", 10, 0, 10},
      {"Crate", "CRATE", 15, 0, 10},
      {"Gunpowder", "GUNPOWDER", 15, 0, 10},
      {"Unit", "UNIT", 1, 0, 10},
  };
  BattleAssets::load();
  ASSERT_TRUE(quorrin::Assets::blocksList);
  std::vector<Row> shipped;
  for (pugi::xml_node block : quorrin::Assets::blocksList->document_element().children("block")) {
    const std::string type = block.child("type").text().as_string();
    if (type == "UNIT") {
      // Enemies stand where a fort has this row; no block is built from it.
      shipped.push_back(
          {block.child("name").text().as_string(), type, block.child("density").text().as_double(),
           block.child("restitution").text().as_double(), block.child("friction").text().as_double()});
      continue;
    }
    const quorrin::BlockModel model(type);
    shipped.push_back({model.name, type, model.density, model.restitution, model.friction});
  }
  ASSERT_EQ(shipped.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(shipped[i].type, expected[i].type);
    EXPECT_EQ(shipped[i].name, expected[i].name) << expected[i].type;
    EXPECT_EQ(shipped[i].density, expected[i].density) << expected[i].type;
    EXPECT_EQ(shipped[i].restitution, expected[i].restitution) << expected[i].type;
    EXPECT_EQ(shipped[i].friction, expected[i].friction) << expected[i].type;
  }
}

// The reader must take a layout as the battle does, or the checks above judge the wrong fort.
TEST(FortLayout, ReadsObjectsLikeTheBattle) {
  // One sample covers several rules: a root of any name, a foreign note element to skip, a missing
  // height and rotation, and UNITs on both sides of a block.
  const FortLayout fort = FortLayout::parse(
      "<anyroot><object><type>UNIT</type><x>1</x><y>-2</y></object><note/>"
      "<object><type>STONE</type><x>2.5</x><y>-0.5</y><width>40</width></object>"
      "<object><type>UNIT</type><x>3</x><y>-4</y></object></anyroot>",
      "inline");
  ASSERT_EQ(fort.objects().size(), 3u);
  ASSERT_EQ(fort.blocks().size(), 1u);
  EXPECT_EQ(fort.blocks()[0].width, 40.0);
  EXPECT_EQ(fort.blocks()[0].height, 0.0);
  EXPECT_EQ(fort.blocks()[0].rotation, 0.0);
  ASSERT_EQ(fort.enemyPositions().size(), 2u);
  EXPECT_EQ(fort.enemyPositions()[0].x, 3.0);  // the last UNIT is position 0
  EXPECT_EQ(fort.enemyPositions()[1].x, 1.0);

  // Unlike size and rotation, a position has no default, so a missing y must throw just as an
  // unreadable one does.
  EXPECT_THROW(FortLayout::parse("<fort><object><type>WOOD</type><x>1</x></object></fort>", "no y"),
               std::runtime_error);
  EXPECT_THROW(FortLayout::parse("<fort><object><type>WOOD</type><x>1</x><y>up</y></object></fort>", "bad y"),
               std::runtime_error);
  EXPECT_THROW(FortLayout::parse("<fort><object>", "cut short"), std::runtime_error);
}

}  // namespace
