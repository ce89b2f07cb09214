/*
 * Turns the sound buffers of the asset groups into shared static sound objects that other code
 * reaches by field. Construction and init() fill those fields through one helper, which throws
 * when a sound is absent, so the matching group must be loaded before the call. Both init() and
 * the music constructor choose what to build from Game::currentState, so the state has to be set
 * first as well. The dispose methods let go of what belongs to a state, and a field that has not
 * been built is null.
 */
#include "game/generic/Effects.h"

#include <utility>

#include "game/main/Assets.h"
#include "game/main/Game.h"

namespace quorrin {

Effects::Sound Effects::buttonClick, Effects::playClick, Effects::screenFadeIn, Effects::upgradeClick,
    Effects::unitUpgrade, Effects::bloodSquirt, Effects::enemySoldierDying, Effects::enemySoldierHit,
    Effects::heroSoldierDying, Effects::heroSoldierHit, Effects::aimBow, Effects::aimCannon, Effects::enemyAimRock,
    Effects::heroAimRock, Effects::releaseArrow, Effects::releaseBullets, Effects::releaseCannonBall,
    Effects::releaseCrossbow, Effects::releaseRock, Effects::arrowHitsStone, Effects::arrowHitsWood,
    Effects::bulletHitsStone, Effects::bulletHitsWood, Effects::cannonballHitsStone, Effects::cannonballHitsWood,
    Effects::rockHitsStone, Effects::rockHitsWood, Effects::projectileHitsGround, Effects::explosion,
    Effects::stoneBlockDamaged, Effects::stoneBlockDestroy, Effects::stoneBlockHit, Effects::woodBlockDamaged,
    Effects::woodBlockDestroy, Effects::woodBlockHit, Effects::firework;
Music::Sound Music::title, Music::menu, Music::battle, Music::battleDefeat, Music::battleVictory;

namespace {
std::shared_ptr<MSound> load(const Assets::Manager& group, const char* groupName, const std::string& name,
                             int loops = 0, double volume = 1) {
  // A null group gives a null buffer here, so an unloaded group and a missing sound end in the
  // same throw below, which then tells the two apart in its message.
  auto buffer = group ? group->getSound(name) : nullptr;
  if (!buffer)
    throw AssetError(std::string(groupName) + " group: sound \"" + name + "\" is missing: " +
                     (group ? group->describeMissing(name, {".ogg", ".wav"}) : "the group is not loaded"));
  // Each call makes a separate MSound, so loading the same name twice does not share one object.
  return std::make_shared<MSound>(std::move(buffer), loops, volume);
}

// The battle's effects, field and asset name.
const std::pair<Effects::Sound*, const char*> BATTLE_EFFECTS[] = {
    {&Effects::bloodSquirt, "Blood Squirt"},
    {&Effects::enemySoldierDying, "Enemy soldier dying"},
    {&Effects::enemySoldierHit, "Enemy Soldier Hit"},
    {&Effects::heroSoldierDying, "Hero soldier dying"},
    {&Effects::heroSoldierHit, "Hero Soldier Hit"},
    {&Effects::aimBow, "Aim bow"},
    {&Effects::aimCannon, "Aim cannon"},
    {&Effects::enemyAimRock, "Enemy Aim Rock"},
    {&Effects::heroAimRock, "Hero Aim Rock"},
    {&Effects::releaseArrow, "Release arrow"},
    {&Effects::releaseBullets, "Release bullets"},
    {&Effects::releaseCannonBall, "Release cannon ball"},
    {&Effects::releaseCrossbow, "Release crossbow"},
    {&Effects::releaseRock, "Release rock"},
    {&Effects::arrowHitsStone, "Arrow hits stone"},
    {&Effects::arrowHitsWood, "Arrow hits wood"},
    {&Effects::bulletHitsStone, "Bullet hits stone"},
    {&Effects::bulletHitsWood, "Bullet hits wood"},
    {&Effects::cannonballHitsStone, "Cannon ball hits stone"},
    {&Effects::cannonballHitsWood, "Cannon ball hits wood"},
    {&Effects::rockHitsStone, "Rock hits stone"},
    {&Effects::rockHitsWood, "Rock hits wood"},
    {&Effects::projectileHitsGround, "Projectile hits ground"},
    {&Effects::explosion, "Exploding"},
    {&Effects::stoneBlockDamaged, "Stone block damaged"},
    {&Effects::stoneBlockDestroy, "Stone block destroy"},
    {&Effects::stoneBlockHit, "Stone block hit"},
    {&Effects::woodBlockDamaged, "Wood block damaged"},
    {&Effects::woodBlockDestroy, "Wood block destroy"},
    {&Effects::woodBlockHit, "Wood block hit"},
    {&Effects::firework, "Firework"},
};
}  // namespace

// Fills static fields only, so the object itself holds nothing and may be discarded at once.
// Running it again replaces the four sounds with new ones.
Effects::Effects() {
  buttonClick = load(Assets::commonAssets, "common", "Button click");
  playClick = load(Assets::commonAssets, "common", "Play click");
  screenFadeIn = load(Assets::commonAssets, "common", "Screen fade in");
  upgradeClick = load(Assets::commonAssets, "common", "Upgrade click");
}

void Effects::init() {
  // Any state other than MAIN_STATE takes the battle branch.
  if (Game::currentState == Game::MAIN_STATE) {
    unitUpgrade = load(Assets::mainAssets, "main", "Unit upgrade");
  } else {
    // The table holds the addresses of the static fields, so this loop writes straight into them.
    // A battle sound needs a row there to be both built here and released in dispose(). If one
    // load throws, the rows before it stay filled.
    for (auto& [field, name] : BATTLE_EFFECTS) *field = load(Assets::gameAssets, "game", name);
  }
}

void Effects::dispose() {
  // The current state is not checked: resetting a null pointer does nothing, so this works
  // whichever set was built, or after an init() that stopped halfway.
  unitUpgrade.reset();
  for (auto& [field, name] : BATTLE_EFFECTS) field->reset();
}

void Effects::reset() {
  dispose();
  buttonClick.reset();
  playClick.reset();
  screenFadeIn.reset();
  upgradeClick.reset();
}

Music::Music() {
  if (Game::currentState == Game::MAIN_STATE) {
    title = load(Assets::mainAssets, "main", "TitleMusic", LOOPS, VOLUME);
    menu = load(Assets::mainAssets, "main", "MenuMusic", LOOPS, VOLUME);
  } else {
    battle = load(Assets::gameAssets, "game", "BattleMusic", LOOPS, VOLUME);
    // Defeat and victory get a loop count of 0, unlike the LOOPS of the other tracks.
    battleDefeat = load(Assets::gameAssets, "game", "BattleDefeatMusic", 0, VOLUME);
    battleVictory = load(Assets::gameAssets, "game", "BattleVictoryMusic", 0, VOLUME);
  }
}

// Clears the tracks of both states, since the constructor fills just one set and leaves the other
// fields as they were.
void Music::dispose() {
  title.reset();
  menu.reset();
  battle.reset();
  battleDefeat.reset();
  battleVictory.reset();
}

}  // namespace quorrin
