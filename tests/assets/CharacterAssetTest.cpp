// The characters as built: the skeleton's armatures, bones, slots and animations that the
// game asks for by name, every picture they show present in every bucket's one-page atlas
// with its registration point, the weapon placed where the muzzle distances expect it, and
// the figure standing on the centre line.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AssetFiles.h"

namespace fs = std::filesystem;
using namespace assettest;

namespace {

// Each entry is both a folder under Characters and the suffix of the atlas inside it, as in
// Characters/2x holding Characters2x.
const char* const kBuckets[] = {"1x", "2x", "3x"};
// One name serves as bone, as slot and as the last step of a picture's name. A new entry therefore
// needs a bone and a slot in all seven armatures and ten pictures per bucket (two sides, five
// levels).
const char* const kParts[] = {"ArmLowerR", "HandR",     "ArmUpperR", "Torso",     "Head",
                              "LegLowerR", "FootR",     "LegUpperR", "LegLowerL", "FootL",
                              "LegUpperL", "ArmLowerL", "HandL",     "ArmUpperL"};
const char* const kArmatures[] = {"Characters/Hero",  "Characters/Skarveth", "Characters/Unit1",
                                  "Characters/Unit2", "Characters/Unit3",    "Characters/Unit4",
                                  "Characters/Unit5"};

// Every test gets the same document. It lives until the program ends, which matters because
// pugixml nodes are only handles into it. A failed load is reported once, in the test that called
// first.
const pugi::xml_document& skeleton() {
  static pugi::xml_document doc;
  // The initialiser of a static local runs once, so the file is parsed a single time.
  static const bool loaded = [] {
    const auto result = doc.load_file((assetsRoot() / "Characters" / "skeleton.xml").c_str());
    EXPECT_TRUE(result) << result.description();
    return true;
  }();
  (void)loaded;
  return doc;
}

// Gives an empty node when no armature has the name. pugixml lets an empty node be queried, so a
// caller would loop over nothing; the rig test asserts on the node for that reason.
pugi::xml_node armature(const std::string& name) {
  return skeleton().child("skeleton").find_child_by_attribute("armature", "name", name.c_str());
}

// Position and turn relative to the armature's origin, with the turns of all parents already added
// in.
struct Transform {
  double x = 0, y = 0, rotation = 0;  // degrees
};

// Set-up world transforms of every bone of an armature.
std::map<std::string, Transform> setupWorld(const pugi::xml_node& arm) {
  std::map<std::string, Transform> world;
  // Bones are taken in document order, so a parent must come before its children or world.at
  // throws. The rig test checks that order.
  for (auto b : arm.children("bone")) {
    const std::string parent = b.attribute("parent").value();
    const double x = b.attribute("x").as_double(), y = b.attribute("y").as_double(),
                 r = b.attribute("rotation").as_double();
    Transform w{x, y, r};
    if (!parent.empty()) {
      const Transform& p = world.at(parent);
      // Turn the child's offset by the parent's angle, then add the parent's position. With a
      // parent at (10, 0) turned 90 degrees, an offset of (5, 0) lands at (10, 5).
      const double a = p.rotation * M_PI / 180;
      w = {p.x + x * std::cos(a) - y * std::sin(a), p.y + x * std::sin(a) + y * std::cos(a), p.rotation + r};
    }
    world[b.attribute("name").value()] = w;
  }
  return world;
}

// Climbs from parent to parent. The step up comes before the comparison, so a bone does not count
// as its own ancestor. An unknown bone reads as having no parent and gives false.
bool descendsFrom(const pugi::xml_node& arm, std::string bone, const std::string& ancestor) {
  while (!bone.empty()) {
    bone = arm.find_child_by_attribute("bone", "name", bone.c_str()).attribute("parent").value();
    if (bone == ancestor) return true;
  }
  return false;
}

// Merges the region names of all atlases in the bucket; a name held twice shows up once.
std::set<std::string> regionsOf(const char* bucket) {
  std::set<std::string> names;
  for (const auto& atlas : atlasesIn(assetsRoot() / "Characters" / bucket))
    for (const auto& s : atlas.subTextures) names.insert(s.name);
  return names;
}

}  // namespace

TEST(CharacterAssets, EveryArmatureHasTheRigAndTheNineAnimations) {
  const std::map<std::string, bool> loops = {{"static", true},   {"run", true},       {"stopRun", false},
                                             {"move", false},    {"readyAim", false}, {"aim", false},
                                             {"release", false}, {"hit", false},      {"fall", false}};
  for (const char* name : kArmatures) {
    SCOPED_TRACE(name);
    const pugi::xml_node arm = armature(name);
    ASSERT_TRUE(arm);
    std::set<std::string> bones;
    for (auto b : arm.children("bone")) {
      const std::string parent = b.attribute("parent").value();
      EXPECT_TRUE(parent.empty() || bones.count(parent))
          << b.attribute("name").value() << " before its parent";
      bones.insert(b.attribute("name").value());
    }
    std::vector<std::string> rig(std::begin(kParts), std::end(kParts));
    rig.push_back("Weapon");
    for (const auto& bone : rig) {
      EXPECT_TRUE(bones.count(bone)) << "no bone " << bone;
      // A missing slot comes back as an empty node whose bone attribute reads as empty text, so
      // the comparison fails without a separate check.
      const pugi::xml_node slot = arm.find_child_by_attribute("slot", "name", bone.c_str());
      EXPECT_EQ(std::string(slot.attribute("bone").value()), bone);
    }
    // What turns while aiming carries the weapon and the arms.
    const bool cannon = std::string(name) == "Characters/Unit5";
    // Unit5 is the exception: its Weapon hangs outside the Torso and turns by itself, while its
    // arms still belong to the Torso.
    EXPECT_EQ(descendsFrom(arm, "Weapon", "Torso"), !cannon);
    for (const char* a : {"ArmUpperR", "ArmLowerR", "HandR", "ArmUpperL", "ArmLowerL", "HandL"})
      EXPECT_TRUE(descendsFrom(arm, a, "Torso")) << a;

    std::map<std::string, bool> found;
    for (auto anim : arm.children("animation")) {
      const std::string animName = anim.attribute("name").value();
      // Only the exact text "true" counts as looping; a missing attribute or other text reads as
      // false.
      found[animName] = std::string(anim.attribute("loop").value()) == "true";
      const double duration = anim.attribute("duration").as_double();
      EXPECT_GT(duration, 0) << animName;
      for (auto tl : anim.children("timeline")) {
        EXPECT_TRUE(bones.count(tl.attribute("bone").value())) << animName;
        // Starting below zero lets the first key sit at t = 0. The comparison is strict, so times
        // 0, 0.2, 0.2 fail at the third key.
        double last = -1;
        for (auto key : tl.children("key")) {
          const double t = key.attribute("t").as_double();
          EXPECT_GT(t, last) << animName << " " << tl.attribute("bone").value();
          EXPECT_LE(t, duration + 1e-9) << animName;
          last = t;
        }
      }
    }
    // Comparing whole maps catches a missing animation, an extra one and a wrong loop flag at
    // once.
    EXPECT_EQ(found, loops);
  }
}

// The aim pose is the set-up: the weapon level, its origin where the shooting distances of
// both sides meet at its end, the aiming bone near the centre line.
TEST(CharacterAssets, WeaponAndAimingBoneSitWhereTheShotStarts) {
  // Hero has no entry, so its weapon is checked for being level but not for its x.
  const std::map<std::string, double> weaponX = {{"Characters/Unit1", -10}, {"Characters/Unit2", 25},
                                                 {"Characters/Unit3", 0},   {"Characters/Unit4", 5},
                                                 {"Characters/Unit5", 30},  {"Characters/Skarveth", 0}};
  for (const char* name : kArmatures) {
    SCOPED_TRACE(name);
    const pugi::xml_node arm = armature(name);
    const auto world = setupWorld(arm);
    const Transform& weapon = world.at("Weapon");
    // Rotation is the plain sum along the parent chain, so turns of 30 and -30 pass while a full
    // 360 does not.
    EXPECT_NEAR(weapon.rotation, 0, 1e-6);
    if (auto it = weaponX.find(name); it != weaponX.end()) {
      EXPECT_NEAR(weapon.x, it->second, 0.5);
    }
    const std::string aiming = std::string(name) == "Characters/Unit5" ? "Weapon" : "Torso";
    // Unit5 aims with the Weapon itself, whose x of 30 is checked above, so the centre line rule
    // is left to the others.
    if (aiming == "Torso") {
      EXPECT_LE(std::abs(world.at("Torso").x), 3);
    }
    // "aim" holds the set-up, so the aiming bone's rotation 0 points the weapon right.
    const pugi::xml_node aim = arm.find_child_by_attribute("animation", "name", "aim");
    for (auto tl : aim.children("timeline"))
      for (auto key : tl.children("key")) {
        // Presence is what counts, so even a rotation of 0 written out fails.
        EXPECT_FALSE(key.attribute("rotation")) << tl.attribute("bone").value();
        EXPECT_FALSE(key.attribute("x")) << tl.attribute("bone").value();
        EXPECT_FALSE(key.attribute("y")) << tl.attribute("bone").value();
      }
    // The figure stands centred on the origin: head near y -40, soles near +51.
    EXPECT_NEAR(world.at("Head").y, -22, 4);
    EXPECT_NEAR(world.at("FootL").y, 45, 2);
  }
}

// Gathers two sets first, the pictures with a registration point and the pictures that are needed,
// then looks up each needed name in both the pivots and the bucket's regions.
TEST(CharacterAssets, EveryDisplayAndSkinIsInTheOnePageAtlasOfEveryBucket) {
  std::set<std::string> pivots;
  for (auto t : skeleton().child("skeleton").child("textures").children("texture")) {
    EXPECT_TRUE(t.attribute("pivotX") && t.attribute("pivotY")) << t.attribute("name").value();
    pivots.insert(t.attribute("name").value());
  }
  std::set<std::string> needed;
  for (const char* name : kArmatures)
    for (auto slot : armature(name).children("slot")) needed.insert(slot.attribute("display").value());
  // Adds the skin names, for example Parts/EnemyUnit3/Head, whether or not a slot shows them in
  // the set-up.
  for (const char* side : {"Unit", "EnemyUnit"})
    for (int level = 1; level <= 5; ++level)
      for (const char* part : kParts)
        needed.insert("Parts/" + std::string(side) + std::to_string(level) + "/" + part);
  // The loops above give 2 x 5 x 14 = 140 names, so at least 35 more have to come from slot
  // displays. A skeleton whose slots were not found can't pass.
  EXPECT_GE(needed.size(), 140u + 5u + 2u * 15u);

  for (const char* bucket : kBuckets) {
    SCOPED_TRACE(bucket);
    const auto atlases = atlasesIn(assetsRoot() / "Characters" / bucket);
    // Must be fatal, since the next line reads atlases[0].
    ASSERT_EQ(atlases.size(), 1u);
    EXPECT_EQ(atlases[0].name, std::string("Characters") + bucket);
    const auto regions = regionsOf(bucket);
    for (const auto& name : needed) {
      EXPECT_TRUE(regions.count(name)) << name;
      EXPECT_TRUE(pivots.count(name)) << name << " has no registration point";
    }
  }
  const Png page = readPng(assetsRoot() / "Characters/3x/Characters3x.png");
  EXPECT_LE(page.width, 2048);
  EXPECT_LE(page.height, 2048);
}
