// The contact rules on plain values: which rule a pair of sides meets, on both sides of each
// threshold, and what it asks of the listener. The booted combat tests check the wiring.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/generic/ContactRules.h"

using namespace quorrin;
using Kind = ContactRules::Kind;
using Side = ContactRules::Side;

namespace {

Side of(Kind kind) { return {.kind = kind}; }
Side enemy(bool suddenDeath = false) { return {.kind = Kind::Unit, .suddenDeath = suddenDeath}; }
Side friendlyUnit(bool suddenDeath = false) {
  return {.kind = Kind::Unit, .friendly = true, .suddenDeath = suddenDeath};
}
Side shot(int level = 3) {
  return {.kind = Kind::Projectile, .level = level, .heroShot = true, .inRage = true, .barrage = true};
}
const Side block = of(Kind::Block);
const Side ground = of(Kind::Ground);
const Side border = of(Kind::Border);
const Side characterBorder = of(Kind::CharacterBorder);

std::string sides(std::uint8_t mask) {
  std::string out;
  if (mask & ContactRules::SIDE_A) out += 'A';
  if (mask & ContactRules::SIDE_B) out += 'B';
  return out;
}

// An answer in words, in the order the listener applies it; "" when it asks for nothing.
std::string describe(const ContactRules::Answer& a) {
  std::ostringstream out;
  auto word = [&](bool on, const std::string& text) {
    if (on) out << (out.tellp() > 0 ? " " : "") << text;
  };
  word(a.disable, "disable");
  word(a.forgetRecord, "forget");
  word(a.stopFollowing, "unfollow");
  word(a.particle == ContactRules::Particle::Blood, "blood");
  word(a.particle == ContactRules::Particle::Dust, "dust");
  word(a.bloodSquirt, "squirt");
  word(a.shotHitEffect, "shot-sound");
  word(a.blockHitEffect != 0, "knock:" + sides(a.blockHitEffect));
  word(a.demolish != 0, "demolish:" + sides(a.demolish));
  if (a.damage != 0) {
    std::ostringstream hit;
    hit << "damage:" << sides(a.damage) << "(s " << a.hit.squaredSpeed << ", level " << a.hit.projectileLevel
        << ", impulse " << a.hit.impulse << (a.hit.heroShot ? ", hero" : "")
        << (a.hit.attackerInRage ? ", rage" : "") << (a.hit.barrage ? ", barrage" : "")
        << (a.hitOnFixture ? ", fixture" : "") << ")";
    word(true, hit.str());
  }
  word(a.slowShotIfBroken, "slow-if-broken");
  word(a.consume != 0, "consume:" + sides(a.consume));
  word(a.markShotCollided, "mark");
  return out.str();
}

struct Row {
  const char* what;
  Side a, b;
  double squaredSpeed, impulse;
  ContactRules::Rule rule;
  const char* answer;
};

void check(const Row& r, ContactRules::Answer (*judge)(const ContactRules::Contact&)) {
  ContactRules::Answer answer =
      judge({.a = r.a, .b = r.b, .recorded = true, .squaredSpeed = r.squaredSpeed, .impulse = r.impulse});
  EXPECT_EQ(describe(answer), r.answer) << r.what;
  EXPECT_EQ(answer.rule, r.rule) << r.what;
}

using Rule = ContactRules::Rule;

}  // namespace

TEST(ContactRules, TheBordersConsumeWhatCrossesThemAndShotsHurtOneUnitBeforeTheSolve) {
  const Row rows[] = {
      {"the area border takes a unit", border, enemy(), 0, 0, Rule::AreaBorder, "disable consume:B"},
      {"on either side", enemy(), border, 0, 0, Rule::AreaBorder, "disable consume:A"},
      {"a friendly unit too", friendlyUnit(), border, 0, 0, Rule::AreaBorder, "disable consume:A"},
      {"a block", border, block, 0, 0, Rule::AreaBorder, "disable consume:B"},
      {"a shot", shot(), border, 0, 0, Rule::AreaBorder, "disable consume:A"},
      {"the ground rests on it", border, ground, 0, 0, Rule::AreaBorder, ""},
      {"the ground on either side", ground, border, 0, 0, Rule::AreaBorder, ""},
      {"the area border goes first", characterBorder, border, 0, 0, Rule::AreaBorder, "disable"},
      {"the character border takes a unit", characterBorder, enemy(), 0, 0, Rule::CharacterBorder,
       "disable consume:B"},
      {"on either side", friendlyUnit(), characterBorder, 0, 0, Rule::CharacterBorder, "disable consume:A"},
      {"and nothing else", block, characterBorder, 0, 0, Rule::CharacterBorder, ""},
      {"a shot on a unit, at any speed", shot(2), enemy(), 1, 0, Rule::ShotOnUnit,
       "disable unfollow blood squirt damage:B(s 1, level 2, impulse 0, rage, barrage, fixture) consume:A "
       "mark"},
      {"on either side", friendlyUnit(), shot(5), 900, 0, Rule::ShotOnUnit,
       "disable unfollow blood squirt damage:A(s 900, level 5, impulse 0, rage, barrage, fixture) consume:B "
       "mark"},
      {"impacts wait for the solve", block, enemy(), 2500, 0, Rule::None, ""},
      {"a shot on a block too", shot(), block, 2500, 0, Rule::None, ""},
  };
  for (const Row& r : rows) check(r, ContactRules::preSolve);
}

TEST(ContactRules, AShotHurtsOneUnitOnceAndOnlyWithARecord) {
  const ContactRules::Contact fresh{.a = shot(), .b = enemy(), .recorded = true, .squaredSpeed = 2500};
  EXPECT_TRUE(ContactRules::preSolve(fresh).markShotCollided);

  // Its second fixture of the same unit, or a second unit in the same step: it never bounces, never hurts.
  ContactRules::Contact spent = fresh;
  spent.a.collidedWithUnit = true;
  EXPECT_EQ(describe(ContactRules::preSolve(spent)), "disable");
  spent.a.collidedWithUnit = false;
  spent.b = friendlyUnit();
  spent.recorded = false;
  EXPECT_EQ(describe(ContactRules::preSolve(spent)), "disable");
}

TEST(ContactRules, ImpactsFollowTheirRowsOnBothSidesOfEachThreshold) {
  const double below50 = 49.99, below30 = 29.99, past100 = 100.01;
  const Row rows[] = {
      // A shot on a block: the camera lets go whatever the speed; dust and the sound from 50.
      {"a shot on a block at 50", shot(5), block, 50, 0, Rule::ShotOnBlock,
       "forget unfollow dust shot-sound damage:B(s 50, level 5, impulse 0, hero, rage) slow-if-broken"},
      {"a slow shot on a block is still judged", block, shot(1), below50, 0, Rule::ShotOnBlock,
       "forget unfollow damage:A(s 49.99, level 1, impulse 0, hero, rage) slow-if-broken"},
      // A shot on the ground: the dust needs 50 and an impulse past 100; never damage.
      {"a shot on the ground", shot(), ground, 50, past100, Rule::ShotOnGround,
       "forget unfollow dust shot-sound"},
      {"a shot on the ground at 100", ground, shot(), 50, 100, Rule::ShotOnGround, "forget unfollow"},
      {"a slow shot on the ground", shot(), ground, below50, 500, Rule::ShotOnGround, "forget unfollow"},
      // A block on an enemy: from the impulse 30, at any speed; or any impulse in sudden death.
      {"a block falls on an enemy", block, enemy(), 1, 30, Rule::BlockOnUnit,
       "forget blood squirt demolish:A damage:B(s 1, level 0, impulse 30)"},
      {"a block rests on an enemy", enemy(), block, 2500, below30, Rule::BlockOnUnit, "forget"},
      {"a block touches an enemy in sudden death", enemy(true), block, 2500, 0, Rule::BlockOnUnit,
       "forget blood squirt demolish:B damage:A(s 2500, level 0, impulse 0)"},
      // Two blocks: 50 and an impulse past 100; both knock and both take the hit, A first.
      {"two blocks knock", block, block, 50, past100, Rule::BlockOnBlock,
       "forget dust knock:AB damage:AB(s 50, level 0, impulse 100.01)"},
      {"two blocks at the impulse 100", block, block, 2500, 100, Rule::BlockOnBlock, "forget"},
      {"two slow blocks", block, block, below50, 5000, Rule::BlockOnBlock, "forget"},
      // A block on the ground: the same thresholds.
      {"a block knocks on the ground", ground, block, 50, past100, Rule::BlockOnGround,
       "forget dust knock:B damage:B(s 50, level 0, impulse 100.01)"},
      {"a block on the ground at the impulse 100", block, ground, 2500, 100, Rule::BlockOnGround, "forget"},
      {"a slow block on the ground", block, ground, below50, 5000, Rule::BlockOnGround, "forget"},
      // A unit on the ground: an enemy from 50 at any impulse, or in sudden death; a friendly never.
      {"an enemy falls", enemy(), ground, 50, 0, Rule::UnitOnGround,
       "forget blood squirt damage:A(s 50, level 0, impulse 0)"},
      {"an enemy lands softly", ground, enemy(), below50, 5000, Rule::UnitOnGround, "forget"},
      {"an enemy in sudden death lands", ground, enemy(true), 0, 0, Rule::UnitOnGround,
       "forget blood squirt damage:B(s 0, level 0, impulse 0)"},
      {"a friendly unit falls", friendlyUnit(), ground, 5000, 5000, Rule::UnitOnGround, "forget"},
      {"even in sudden death", ground, friendlyUnit(true), 5000, 5000, Rule::UnitOnGround, "forget"},
      // Pairs without a row are judged too: their record goes.
      {"a shot and a unit", shot(), enemy(), 2500, 500, Rule::None, "forget"},
      {"an unknown body", of(Kind::None), block, 2500, 500, Rule::None, "forget"},
  };
  for (const Row& r : rows) check(r, ContactRules::postSolve);
}

TEST(ContactRules, AContactIsJudgedOnceAtItsFirstSolvedStep) {
  // After the solve the record goes, whether the rule's condition held or not; before it, never.
  const Side all[] = {enemy(), friendlyUnit(), enemy(true), shot(), block, ground, of(Kind::None)};
  for (const Side& a : all) {
    for (const Side& b : all) {
      for (double speed : {0.0, 2500.0}) {
        ContactRules::Contact c{.a = a, .b = b, .recorded = true, .squaredSpeed = speed, .impulse = speed};
        EXPECT_TRUE(ContactRules::postSolve(c).forgetRecord);
        EXPECT_FALSE(ContactRules::preSolve(c).forgetRecord);
        // A pair without a record (its contact began as a border's, or already judged) asks for nothing.
        c.recorded = false;
        EXPECT_EQ(describe(ContactRules::postSolve(c)), "");
      }
    }
  }
}
