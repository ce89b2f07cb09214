#pragma once

#include <memory>

#include "game/soundlite/MSound.h"

namespace quorrin {

// The game's named effects. The common ones live for the whole run; the menu's and
// the battle's are built at each state's set-up and dropped at every state switch.
class Effects {
public:
  using Sound = std::shared_ptr<MSound>;

  // Common group.
  static Sound buttonClick, playClick, screenFadeIn, upgradeClick;
  // Main group (menu state).
  static Sound unitUpgrade;
  // Game group (battle state).
  static Sound bloodSquirt, enemySoldierDying, enemySoldierHit, heroSoldierDying, heroSoldierHit, aimBow, aimCannon,
      enemyAimRock, heroAimRock, releaseArrow, releaseBullets, releaseCannonBall, releaseCrossbow, releaseRock,
      arrowHitsStone, arrowHitsWood, bulletHitsStone, bulletHitsWood, cannonballHitsStone, cannonballHitsWood,
      rockHitsStone, rockHitsWood, projectileHitsGround, explosion, stoneBlockDamaged, stoneBlockDestroy,
      stoneBlockHit, woodBlockDamaged, woodBlockDestroy, woodBlockHit, firework;

  // Builds the common sounds (once, at the start-up initialisation).
  Effects();
  // Builds the sounds of the current state (menu or battle).
  static void init();
  // Drops the state's sounds; the common ones stay.
  static void dispose();
  // Drops everything (tests).
  static void reset();
};

// The game's music tracks, built at each state's set-up.
class Music {
public:
  using Sound = std::shared_ptr<MSound>;
  static constexpr double VOLUME = 0.85;
  static constexpr int LOOPS = 1000;

  static Sound title, menu, battle, battleDefeat, battleVictory;

  Music();
  static void dispose();
};

}  // namespace quorrin
