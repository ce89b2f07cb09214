#pragma once

#include <box2d/b2_math.h>

namespace quorrin {

// The forty-ray blast of an explosive shot or a gunpowder keg: each ray pushes and damages the last
// body it reports. It runs inside the physics step, so it only sets velocities, numbers and flags.
class Blast {
public:
  static constexpr int numRays = 40;
  static constexpr double inv_numRays = 0.025;
  static constexpr int blastPower = 7000;  // a gunpowder keg's, and an explosive shot's before its bonuses

  // `power` per blast, `radius` in metres, from `centre` in metres.
  static void run(const b2Vec2& centre, int power, double radius);
  // The push of one ray on the body at `point`: power per ray over the squared distance.
  static double push(int power, double distance);
};

}  // namespace quorrin
