#pragma once

class b2Fixture;

namespace quorrin {

// One hit on a unit or a block, filled from its defaults and the fields that differ.
struct Hit {
  // The unit's fixture that was hit ("Head" and "Legs" change the damage); none for impulses and blasts.
  const b2Fixture* fixture = nullptr;
  // Square metres per second squared: the contact's squared speed, or 2000 for a blast.
  double squaredSpeed = 0;
  // The level of the projectile that hit; 0 for a hit by an impulse.
  int projectileLevel = 0;
  double impulse = 0;
  // Taken by blocks, where it changes nothing.
  bool heroShot = false;
  bool attackerInRage = false;
  bool barrage = false;
  bool playSound = true;
};

}  // namespace quorrin
