/*
 * Spends the hero's points and coins: each operation checks its input and the balance before
 * touching GameData, so a refusal leaves everything as it was. buyAttributePoints adds the points
 * first and then goes through removeCoins, whose single save and view update cover both changes.
 * Loading takes the shared MainModel::loadHeroAssets flag into account, so a group the menu has
 * already loaded is only announced.
 */
#include "game/mvc/model/HeroModel.h"

#include "game/generic/GameData.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/mvc/model/MainModel.h"
#include "game/utils/Numbers.h"

namespace quorrin {

HeroModel::HeroModel() { Game::currentView = Game::HERO_VIEW; }

void HeroModel::init() {
  if (!MainModel::loadHeroAssets) {
    MainModel::loadHeroAssets = true;
    announceAssetsLoaded();
    return;
  }
  loadAssets(Assets::HERO_COMPLETE, &Assets::loadHeroAssets);
}

void HeroModel::openAttributeWindow() {
  attributeUpgradeViewState = WindowState::OPEN;
  updateView();
}

void HeroModel::closeAttributeWindow() {
  attributeUpgradeViewState = WindowState::CLOSE;
  updateView();
}

bool HeroModel::useAttributePoint(const std::string& attribute) {
  HeroRecord& hero = GameData::hero;
  std::int32_t* value = attribute == "STRENGTH"    ? &hero.strength
                        : attribute == "ARMOR"     ? &hero.armor
                        : attribute == "INTELLECT" ? &hero.intellect
                        : attribute == "TACTICS"   ? &hero.tactics
                                                   : nullptr;
  // An unknown name leaves the pointer null, so it is refused here before it can be dereferenced.
  if (!value || hero.points <= 0) return false;
  hero.points -= 1;
  *value = Numbers::saturatingAdd(*value, 1);
  GameData::saveToDisk();
  updateView();
  return true;
}

void HeroModel::addAttributePoints(std::int32_t pointsAmount) {
  if (pointsAmount > 0) GameData::hero.points = Numbers::saturatingAdd(GameData::hero.points, pointsAmount);
}

bool HeroModel::removeCoins(std::int32_t coinsAmount) {
  // A negative amount is refused because negating it below would add coins.
  if (coinsAmount < 0 || GameData::coins < coinsAmount) return false;
  GameData::addCoins(-coinsAmount);
  GameData::saveToDisk();
  updateView();
  if (MainModel::instance) MainModel::instance->updateView();
  return true;
}

bool HeroModel::buyAttributePoints(std::int32_t pointsAmount) {
  if (pointsAmount <= 0) return false;
  // The product is taken in 64 bits so that a large amount cannot overflow before it is compared
  // with the coins.
  const std::int64_t cost = static_cast<std::int64_t>(pointsAmount) * GameData::ATTRIBUTE_POINTS_COST;
  if (cost > GameData::coins) return false;
  addAttributePoints(pointsAmount);
  return removeCoins(static_cast<std::int32_t>(cost));
}

void HeroModel::dispose() {
  stopWaitingForAssets();
  Assets::disposeHeroAssets();
}

}  // namespace quorrin
