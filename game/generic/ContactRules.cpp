/*
 * Decides what a contact does from plain values alone and leaves the acting to the caller.
 * preSolve handles the pairs that must not bounce, which are borders and shots on units, while
 * postSolve judges impacts whose force is known only after solving. Both find their sides by kind
 * through sideOf, so the order of A and B does not matter, and the answer names its targets by
 * side bits.
 */
#include "game/generic/ContactRules.h"

namespace quorrin {

namespace {

using Kind = ContactRules::Kind;
using Side = ContactRules::Side;

// The kinds that can leave play; it must agree with the kinds the listener's consume handles.
bool consumable(const Side& side) {
  return side.kind == Kind::Unit || side.kind == Kind::Block || side.kind == Kind::Projectile;
}

// The bit of the first side of that kind, A before B; 0 when neither is.
std::uint8_t sideOf(const ContactRules::Contact& c, Kind kind) {
  if (c.a.kind == kind) return ContactRules::SIDE_A;
  if (c.b.kind == kind) return ContactRules::SIDE_B;
  return 0;
}

// Any bit but SIDE_A gives B, even 0, so callers first make sure that the bit is set.
const Side& side(const ContactRules::Contact& c, std::uint8_t bit) {
  return bit == ContactRules::SIDE_A ? c.a : c.b;
}

}  // namespace

ContactRules::Answer ContactRules::preSolve(const Contact& c) {
  Answer answer;
  if (std::uint8_t border = sideOf(c, Kind::Border)) {
    answer.rule = Rule::AreaBorder;
    const std::uint8_t other = border == SIDE_A ? SIDE_B : SIDE_A;
    // Ground keeps its normal contact with the border. Anything else passes through, and a second
    // border is let through without being consumed.
    if (side(c, other).kind != Kind::Ground) {
      answer.disable = true;
      if (consumable(side(c, other))) answer.consume = other;
    }
    return answer;
  }
  if (std::uint8_t border = sideOf(c, Kind::CharacterBorder)) {
    answer.rule = Rule::CharacterBorder;
    const std::uint8_t other = border == SIDE_A ? SIDE_B : SIDE_A;
    // Other kinds keep their normal contact here, as only units are consumed.
    if (side(c, other).kind == Kind::Unit) {
      answer.disable = true;
      answer.consume = other;
    }
    return answer;
  }
  const std::uint8_t shot = sideOf(c, Kind::Projectile);
  const std::uint8_t unit = sideOf(c, Kind::Unit);
  // Every other pair gets the default answer, is solved as usual and is judged in postSolve.
  if (!shot || !unit) return answer;
  answer.rule = Rule::ShotOnUnit;
  // A shot never bounces off a unit.
  answer.disable = true;
  const Side& projectile = side(c, shot);
  // Comes after the disabling, so a spent shot or one without a record still passes through the
  // unit but does no harm.
  if (projectile.collidedWithUnit || !c.recorded) return answer;
  answer.stopFollowing = true;
  answer.particle = Particle::Blood;
  answer.bloodSquirt = true;
  answer.damage = unit;
  // No impulse is given, because the contact has not been solved yet.
  answer.hit = {.squaredSpeed = c.squaredSpeed,
                .projectileLevel = projectile.level,
                .attackerInRage = projectile.inRage,
                .barrage = projectile.barrage};
  // "Head" and "Legs" count.
  answer.hitOnFixture = true;
  answer.consume = shot;
  answer.markShotCollided = true;
  return answer;
}

ContactRules::Answer ContactRules::postSolve(const Contact& c) {
  Answer answer;
  if (!c.recorded) return answer;
  // Every pair's record goes, whether or not its rule's condition holds.
  answer.forgetRecord = true;
  const double s = c.squaredSpeed;
  const double force = c.impulse;
  const bool fast = s >= MIN_VELOCITY_TRIGGER_SQUARED;
  // A knock needs both speed and force, so a heavy block resting in place does not count, nor does
  // a fast graze.
  const bool knock = fast && force > MIN_KNOCK_IMPULSE;
  const std::uint8_t shot = sideOf(c, Kind::Projectile);
  const std::uint8_t block = sideOf(c, Kind::Block);
  const std::uint8_t unit = sideOf(c, Kind::Unit);
  const bool ground = sideOf(c, Kind::Ground) != 0;
  const Hit impact{.squaredSpeed = s, .impulse = force};

  if (shot && block) {
    answer.rule = Rule::ShotOnBlock;
    answer.stopFollowing = true;
    if (fast) {
      answer.particle = Particle::Dust;
      answer.shotHitEffect = true;
    }
    // A slow shot still has its damage judged, at its speed.
    const Side& projectile = side(c, shot);
    answer.damage = block;
    answer.hit = {.squaredSpeed = s,
                  .projectileLevel = projectile.level,
                  .heroShot = projectile.heroShot,
                  .attackerInRage = projectile.inRage};
    answer.slowShotIfBroken = true;
  } else if (shot && ground) {
    answer.rule = Rule::ShotOnGround;
    answer.stopFollowing = true;
    if (knock) {
      answer.particle = Particle::Dust;
      answer.shotHitEffect = true;
    }
  } else if (block && unit) {
    answer.rule = Rule::BlockOnUnit;
    // Force alone decides here, without a speed test, so a slow but heavy block still crushes. A
    // unit in sudden death is hurt by any force.
    if (force >= MIN_CRUSH_IMPULSE || side(c, unit).suddenDeath) {
      answer.particle = Particle::Blood;
      answer.bloodSquirt = true;
      answer.demolish = block;
      answer.damage = unit;
      answer.hit = impact;
    }
  } else if (c.a.kind == Kind::Block && c.b.kind == Kind::Block) {
    answer.rule = Rule::BlockOnBlock;
    if (knock) {
      answer.particle = Particle::Dust;
      answer.blockHitEffect = SIDE_A | SIDE_B;
      answer.damage = SIDE_A | SIDE_B;
      answer.hit = impact;
    }
  } else if (block && ground) {
    answer.rule = Rule::BlockOnGround;
    if (knock) {
      answer.particle = Particle::Dust;
      answer.blockHitEffect = block;
      answer.damage = block;
      answer.hit = impact;
    }
  } else if (unit && ground) {
    answer.rule = Rule::UnitOnGround;
    // Friendly units take no fall damage.
    const Side& u = side(c, unit);
    // Landing speed decides, not impulse; in sudden death any recorded landing hurts.
    if (!u.friendly && (fast || u.suddenDeath)) {
      answer.particle = Particle::Blood;
      answer.bloodSquirt = true;
      answer.damage = unit;
      answer.hit = impact;
    }
  }
  // A pair that matched no branch only loses its record.
  return answer;
}

}  // namespace quorrin
