#pragma once

#include <cstdint>

#include "game/generic/Hit.h"

namespace quorrin {

// The battle's contact rules, apart from Box2D and the views: from what the two sides of a contact
// are, the squared speed of its record and its impulse, which rule applies and what it asks for.
// ContactListener reads the contact, asks here and applies the answer (see Answer for the order).
class ContactRules {
public:
  // The squared speed (about 7.07 m/s) from which impacts count.
  static constexpr double MIN_VELOCITY_TRIGGER_SQUARED = 50;
  // A block or a shot knocking on a block or the ground counts past this impulse.
  static constexpr double MIN_KNOCK_IMPULSE = 100;
  // A block falls on an enemy from this impulse.
  static constexpr double MIN_CRUSH_IMPULSE = 30;

  enum class Kind : std::uint8_t { None, Unit, Projectile, Block, Ground, Border, CharacterBorder };

  struct Side {
    Kind kind = Kind::None;
    // A unit's.
    bool friendly = false;
    bool suddenDeath = false;
    // A projectile's.
    bool collidedWithUnit = false;  // it has hurt a unit already
    int level = 0;
    bool heroShot = false;
    bool inRage = false;
    bool barrage = false;
  };

  struct Contact {
    Side a, b;                // fixture A's and fixture B's
    bool recorded = false;    // the pair has a record, opened when it began
    double squaredSpeed = 0;  // of the record's velocity sum
    double impulse = 0;       // the first normal impulse (solved contacts only)
  };

  // The row of the rules that the pair matches, whether or not its condition held.
  enum class Rule : std::uint8_t {
    None,
    AreaBorder,
    CharacterBorder,
    ShotOnUnit,
    ShotOnBlock,
    ShotOnGround,
    BlockOnUnit,
    BlockOnBlock,
    BlockOnGround,
    UnitOnGround,
  };

  enum class Particle : std::uint8_t { None, Blood, Dust };

  // Sides as bits, A before B wherever both act.
  static constexpr std::uint8_t SIDE_A = 1;
  static constexpr std::uint8_t SIDE_B = 2;

  // What the contact asks for, applied in the order of the fields.
  struct Answer {
    Rule rule = Rule::None;
    bool disable = false;                // the contact is off for this step
    bool forgetRecord = false;           // the pair's record goes: a contact is judged once
    bool stopFollowing = false;          // the camera stops following the shot
    Particle particle = Particle::None;  // at the contact point
    bool bloodSquirt = false;
    bool shotHitEffect = false;       // the shot's hit sound, of the block's type or "Ground"
    std::uint8_t blockHitEffect = 0;  // the sides whose blocks play their hit sound
    std::uint8_t demolish = 0;        // the sides whose blocks break at once
    std::uint8_t damage = 0;          // the sides that take `hit`
    Hit hit;
    bool hitOnFixture = false;      // the struck unit's fixture of this contact goes with the hit
    bool slowShotIfBroken = false;  // a shot whose hit breaks the block flies on at half its entry velocity
    std::uint8_t consume = 0;       // the sides that leave play
    bool markShotCollided = false;  // the shot hurts one unit only
  };

  // Before the contact is solved, at every step while it touches: the borders and shots on units.
  static Answer preSolve(const Contact& contact);
  // After it is solved: impacts, judged once per recorded pair.
  static Answer postSolve(const Contact& contact);
};

}  // namespace quorrin
