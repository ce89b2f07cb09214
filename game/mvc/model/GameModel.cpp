/*
 * Runs a battle area from set-up to disposal: the army, one fort after another, the turns,
 * levelling and the area's end. A shot starts a watch on the bodies; when they have come to rest a
 * timer calls nextTurn, which passes the turn, moves on to the next fort or ends the area. Between
 * forts control goes through renderGround, nextBattle, the march and startBattle, with flags for
 * the view and updateView to announce them. The unit lists keep their dead, so an index stays
 * valid through a battle, while blocks and projectiles leave their lists when pooled.
 */
#include "game/mvc/model/GameModel.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/Assert.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/physics/PhysicsScale.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/Quorrin.h"
#include "game/control/Camera.h"
#include "game/environment/Ground.h"
#include "game/environment/WorldGenerator.h"
#include "game/generic/BoneFactory.h"
#include "game/generic/ContactListener.h"
#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "game/generic/InPlay.h"
#include "game/generic/Particle.h"
#include "game/generic/Pool.h"
#include "game/generic/ShowQueue.h"
#include "game/main/Assets.h"
#include "game/mvc/model/FortBuilder.h"
#include "game/mvc/model/Progression.h"
#include "game/mvc/model/TurnOrder.h"
#include "game/mvc/model/UnitModel.h"
#include "game/utils/FileLogger.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

GameModel* GameModel::instance = nullptr;
std::unique_ptr<engine::PhysicsWorld> GameModel::world;
// The y axis points down, so a positive y pulls towards the ground.
const engine::Point GameModel::gravity{0, 40};

namespace {

// A body gone or never made counts as asleep.
bool asleep(engine::PhysicsHandle handle) { return !GameModel::world->isAwake(handle); }

// Whether the list's unit at an index lives, for the turn order's searches.
TurnOrder::Test livingAt(const std::vector<UnitView*>& units) {
  // The list is held by reference, so the test sees its present state and must not outlive it.
  return [&units](std::int32_t i) { return InPlay::alive(units[static_cast<std::size_t>(i)]); };
}

}  // namespace

GameModel::GameModel() {
  instance = this;
  GoogleServices::sendEvent("GameEvents", GameData::selectedLevel + "Playing", "Event", 1);
  battlesBest = GameData::levels.at(static_cast<std::size_t>(GameData::selectedLevelIdx)).battles;
  // The record as it stood on entry is kept apart from battlesBest, which grows with the wins, so
  // that saveAreaInfo can tell whether it was beaten.
  mostBattlesAtStart = battlesBest;

  openWorld();
  contacts.reserve(64);

  // The zooms are divided by the screen's texture scale, and this comes before makeBorders because
  // the borders' height is worked out from ZOOM_OUT_SCALE.
  Camera::ZOOM_IN_SCALE = Camera::ZOOM_IN_SCALE_ORIGINAL / Assets::getHDScaleTransform();
  Camera::ZOOM_OUT_SCALE = Camera::ZOOM_OUT_SCALE_ORIGINAL / Assets::getHDScaleTransform();

  unitsPositionOffset = Numbers::toInt32(45 * Quorrin::HDScaleFactor.x);
  worldGenerator = std::make_unique<WorldGenerator>();

  makeBorders();

  listen({.nextTurn = [this] { onNextTurnTimer(); },
          .forward = [this] { onForwardTimer(); },
          .autoForward = [this] { onAutoForwardTimer(); },
          .levelUp = [this] { onLevelUpTimer(); },
          .nextBattle = [this] { onNextBattleTimer(); }});
  // The app going to the background pauses through the setter, so that the timers stop too.
  pause_.setPaused = [this](bool paused) { setGamePaused(paused); };
  pause_.updateAreaRecord = [this] { updateAreaRecord(); };
  Game::battle = &pause_;
}

GameModel::~GameModel() {
  dispose();
  // Another battle may have registered itself meanwhile, so just this one's own entry is cleared.
  if (Game::battle == &pause_) Game::battle = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Set-up

void GameModel::init() {
  auto* game = Game::instance;
  if (!game || !game->assets) return;
  // The rest runs when the loading ends; the assets are announced after the pool is filled, so
  // whoever hears it can take units at once.
  loadAssets(Assets::GAME_COMPLETE, &Assets::loadGameAssets, [this] {
    BoneFactory::init();
    FileLogger::log("***BONES INITIALIZED***");
    pool_ = std::make_unique<Pool>();
    pool_->fill();
    FileLogger::log("***POOL INITIALIZED***");
    announceAssetsLoaded();
  });
}

// Places the army from left to right, starting with the highest slot and ending with the hero, and
// inserts each unit at the front of the list. With levels 1, 2 and 0 in three slots, Unit2 stands
// first, then Unit1, then the hero, and the list reads hero, Unit1, Unit2. An empty slot leaves no
// gap.
void GameModel::createFriendlyUnits() {
  std::int32_t x = armyStartX;
  auto place = [&](const std::string& key, bool tilt) {
    auto* unit = Pool::instance->takeUnit(key);
    QUORRIN_ASSERT(unit, "the army's pool keys name units");
    if (!unit) return;
    InPlay::init(unit, tilt ? getGroundAngle(x) : 0);
    engine::DisplayObject& shown = InPlay::display(unit);
    // The picture's lower edge is set 2 pixels above the ground, corrected for its pivot, so that
    // the body does not start inside the ground.
    double y = engine::PhysicsScale::toMetresDouble(getGroundHeight(x) - shown.height() * 0.5 - 2 + shown.pivotY());
    if (auto h = InPlay::handle(unit); world->isCurrent(h)) {
      world->setTransform(h, b2Vec2(engine::PhysicsScale::toMetres(x), static_cast<float>(y)), world->angle(h));
      // The position is read back from the body, so the picture stands exactly where the physics
      // has the unit.
      const engine::Point placed = engine::PhysicsScale::toPixels(world->position(h));
      shown.setPosition(placed.x, placed.y);
      shown.setRotation(world->angle(h));
    }
    friendlyUnits.insert(friendlyUnits.begin(), unit);
    if (stage.mainLayer) stage.mainLayer->addChild(shown.sharedSelf());
    x += unitsPositionOffset;
  };
  for (int slot = GameData::UNIT_SLOTS - 1; slot >= 0; --slot) {
    std::int32_t level = GameData::units[static_cast<std::size_t>(slot)];
    if (level <= 0) continue;
    place("Unit" + std::to_string(level), level == 5);
  }
  place("Hero", false);
  friendlyUnitsLength = static_cast<std::int32_t>(friendlyUnits.size());
}

void GameModel::setBattleGroundStart() {
  if (stage.groundX) battleAreaStartGroundPosX = stage.groundX(battleAreaStartPosX);
}

// Walks the list backwards, from the rearmost unit to the hero, and gives each living one a target
// one offset further on. With an offset of 45 and three alive the targets are the area's start,
// +45 and +90. The dead are passed over and leave no gap.
void GameModel::moveUnitsToNextBattle() {
  bool first = true;
  std::int32_t target = battleAreaStartPosX;
  for (auto it = friendlyUnits.rbegin(); it != friendlyUnits.rend(); ++it) {
    UnitView* unit = *it;
    if (!InPlay::alive(unit)) continue;
    if (!first) target += unitsPositionOffset;
    first = false;
    InPlay::moveTo(unit, target);
  }
  unitsMoving = true;
}

std::int32_t GameModel::getGroundHeight(std::int32_t x) const { return worldGenerator->getGroundHeight(x); }

double GameModel::getGroundAngle(std::int32_t x) const { return worldGenerator->getGroundAngle(x); }

// Built afresh for each use, so it takes the layers the stage has at that moment.
FortBuilder GameModel::fortBuilder() const {
  return FortBuilder({.blocksLayer = stage.blocksLayer,
                      .mainLayer = stage.mainLayer,
                      .groundHeight = [this](std::int32_t x) { return getGroundHeight(x); }});
}

void GameModel::placeFort() {
  enemyPositions.clear();
  // The counter moves on as the fort is placed and from then on names the next one. spawnEnemies
  // therefore takes row currentFort - 2: after fort 1 the counter is 2 and the row is 0.
  std::int32_t number = currentFort++;
  fortBuilder().placeFort(number, battleAreaStartPosX, blocks, enemyPositions);
}

void GameModel::spawnEnemies() {
  enemyUnits.clear();
  fortBuilder().spawnWave(static_cast<std::size_t>(std::max(0, currentFort - 2)), enemyPositions, enemyUnits);
  enemyUnitsLength = static_cast<std::int32_t>(enemyUnits.size());
  // -1 means no enemy has been chosen yet in this battle.
  selectedEnemyUnitIdx = -1;
}

UnitView* GameModel::getTargetUnit() {
  targets_.clear();
  for (auto* unit : friendlyUnits) {
    if (InPlay::alive(unit)) targets_.push_back(unit);
  }
  // With no living friend there is no target, and the caller gets null.
  if (targets_.empty()) return nullptr;
  auto index = static_cast<std::size_t>(
      Numbers::toInt32(Utilities::randomRange(0, static_cast<double>(targets_.size()) - 1)));
  return targets_[std::min(index, targets_.size() - 1)];
}

void GameModel::poolBlock(BlockView* block) {
  auto it = std::find(blocks.begin(), blocks.end(), block);
  QUORRIN_ASSERT(it != blocks.end(), "a block in play is in the battle's list");
  if (it == blocks.end()) return;
  // The block leaves the list before it goes back to the pool, so a later walk of the list,
  // dispose included, cannot pool it twice.
  blocks.erase(it);
  InPlay::display(block).removeFromParent();
  InPlay::putInPool(block);
}

// The unit stays in its battle list, unlike a block or a projectile: the turn indices count on
// fixed places. dispose therefore asks whether a unit is already pooled.
void GameModel::poolUnit(UnitView* unit) {
  InPlay::display(unit).removeFromParent();
  InPlay::putInPool(unit);
}

void GameModel::poolProjectile(ProjectileView* projectile) {
  auto it = std::find(projectiles.begin(), projectiles.end(), projectile);
  QUORRIN_ASSERT(it != projectiles.end(), "a projectile in play is in the battle's list");
  if (it == projectiles.end()) return;
  projectiles.erase(it);
  InPlay::display(projectile).removeFromParent();
  InPlay::putInPool(projectile);
}

// Takes a projectile from the pool, initialises it with the shot and puts its body and picture at
// `at`, given in pixels. When the pool has none it returns null and nothing has changed.
ProjectileView* GameModel::launchProjectile(const std::string& key, const Shot& shot, engine::Point at,
                                            engine::DisplayObjectContainer* layer) {
  QUORRIN_ASSERT(Pool::instance && world, "a shot is launched inside a running battle");
  auto* projectile = Pool::instance->takeProjectile(key);
  if (!projectile) return nullptr;
  InPlay::init(projectile, shot);
  if (auto h = InPlay::handle(projectile); world->isCurrent(h)) {
    world->setTransform(h, engine::PhysicsScale::toMetres(at), world->angle(h));
  }
  engine::DisplayObject& shown = InPlay::display(projectile);
  shown.setPosition(at.x, at.y);
  if (layer) layer->addChild(shown.sharedSelf());
  // Being in this list is what makes the resting check wait for the shot and nextTurn clear it
  // away.
  projectiles.push_back(projectile);
  return projectile;
}

void GameModel::setAreaBorders() { setBorders(battleAreaStartPosX, stage.cameraY ? stage.cameraY() : 0); }

void GameModel::resetAreaBorders() { parkBorders(); }

// ---------------------------------------------------------------------------------------------
// Turns

void GameModel::projectileFired(bool followProjectile) {
  // The number of checks that must find everything asleep before the turn may end, which gives a
  // fresh shot time to stir things.
  sleepingCheckCount = 20;
  checkProjectilePosition = followProjectile;
  if (stage.shotFired) stage.shotFired();
  sleepingCheck = true;
  // A turn change still pending from earlier must not cut this shot short.
  nextTurnTimer->reset();
  forwardTimer->reset();
  forwardTimer->start();
  enableAbilities = false;
  // An enemy killed in its own turn fires this from inside the step: the HUD follows after it.
  ShowQueue::update(*this);
}

// Ends the turn once everything in play sleeps; one body awake is enough to leave at once. The
// countdown goes down just on checks that find all asleep and does not start over when something
// wakes. From 20, the first 20 such checks count down and the next one ends the turn.
void GameModel::checkForSleepingBodies() {
  for (auto* projectile : projectiles) {
    if (!asleep(InPlay::handle(projectile))) return;
  }
  for (std::int32_t i = 0; i < friendlyUnitsLength && i < static_cast<std::int32_t>(friendlyUnits.size()); ++i) {
    if (!asleep(InPlay::handle(friendlyUnits[static_cast<std::size_t>(i)]))) return;
  }
  for (std::int32_t i = 0; i < enemyUnitsLength && i < static_cast<std::int32_t>(enemyUnits.size()); ++i) {
    if (!asleep(InPlay::handle(enemyUnits[static_cast<std::size_t>(i)]))) return;
  }
  for (auto* block : blocks) {
    if (!asleep(InPlay::handle(block))) return;
  }
  if (sleepingCheckCount > 0) {
    --sleepingCheckCount;
    return;
  }
  sleepingCheck = false;
  // The turn is ending by itself, so neither the forward button nor the automatic skip may still
  // come.
  forwardTimer->reset();
  autoForwardTimer->reset();
  nextTurnTimer->start();
}

void GameModel::onNextTurnTimer() {
  nextTurnTimer->reset();
  if (showForwardButton) {
    showForwardButton = false;
    updateView();
  }
  nextTurn();
}

// The turn has lasted long enough for the player to be offered a skip; from now on the automatic
// skip is counting as well.
void GameModel::onForwardTimer() {
  forwardTimer->reset();
  autoForwardTimer->reset();
  autoForwardTimer->start();
  showForwardButton = true;
  updateView();
}

// Stops the timers and the resting check together, because whichever was left running would call
// nextTurn a second time.
void GameModel::skipTurn() {
  forwardTimer->reset();
  autoForwardTimer->reset();
  nextTurnTimer->reset();
  sleepingCheck = false;
  deselectLastEnemy();
}

void GameModel::onAutoForwardTimer() {
  skipTurn();
  showForwardButton = false;
  updateView();
  nextTurn();
}

void GameModel::forwardBtnClicked() {
  skipTurn();
  nextTurn();
}

void GameModel::deselectLastEnemy() {
  if (selectedEnemyUnitIdx < 0 || selectedEnemyUnitIdx >= static_cast<std::int32_t>(enemyUnits.size())) return;
  UnitView* enemy = enemyUnits[static_cast<std::size_t>(selectedEnemyUnitIdx)];
  // An enemy still waiting to shoot, or already readying its aim, must not fire into the next turn.
  InPlay::model(enemy).stopShooting();
  InPlay::deselectUnit(enemy);
}

void GameModel::onLevelUpTimer() {
  levelUpTimer->reset();
  showUpgradeBtn = true;
  upgradeBtnGlow = true;
  upgradeBtnGlowing = true;
  // startBattle cleared levelUp before this timer was started, so this second call goes on into
  // the battle itself.
  startBattle();
}

void GameModel::onNextBattleTimer() {
  nextBattleTimer->reset();
  moveUnitsToNextBattle();
  moveCameraToNextBattle = true;
  updateView();
}

bool GameModel::anyAlive(const std::vector<UnitView*>& units) {
  return std::any_of(units.begin(), units.end(), [](UnitView* unit) { return InPlay::alive(unit); });
}

void GameModel::moveCameraTo(UnitView* unit) {
  if (!stage.moveCameraTo || !unit) return;
  stage.moveCameraTo(InPlay::display(unit).x(), InPlay::display(unit).y());
}

// Clears the spent projectiles and then decides by who is left: with both sides alive the turn
// passes, with friends alone the battle is won, and otherwise the area is lost, even if the last
// enemy fell too.
void GameModel::nextTurn() {
  // poolProjectile erases the entry at i, so the next one moves into its place and i stays; it
  // goes up just for one that is already pooled.
  for (std::size_t i = 0; i < projectiles.size();) {
    ProjectileView* projectile = projectiles[i];
    if (InPlay::inPool(projectile)) {
      ++i;
      continue;
    }
    if (auto* particle = Pool::instance ? Pool::instance->takeParticle("cloud") : nullptr) {
      particle->init(InPlay::display(projectile).x(), InPlay::display(projectile).y());
    }
    poolProjectile(projectile);
  }

  bool friendsAlive = anyAlive(friendlyUnits);
  bool enemiesAlive = anyAlive(enemyUnits);

  if (friendsAlive && enemiesAlive) {
    // An ability does not use up the turn: heroTurn stays as it is and the camera returns to the
    // selected unit.
    if (usingAbility) {
      usingAbility = false;
      if (selectedFriendlyUnitIdx < static_cast<std::int32_t>(friendlyUnits.size()))
        moveCameraTo(friendlyUnits[static_cast<std::size_t>(selectedFriendlyUnitIdx)]);
    } else if (heroTurn) {
      heroTurn = false;
      enableAbilities = false;
      std::int32_t shooter = TurnOrder::nextEnemy(static_cast<std::int32_t>(enemyUnits.size()),
                                                  selectedEnemyUnitIdx, livingAt(enemyUnits));
      if (shooter >= 0) {
        selectedEnemyUnitIdx = shooter;
        UnitView* enemy = enemyUnits[static_cast<std::size_t>(shooter)];
        InPlay::selectUnit(enemy);
        InPlay::beginShooting(enemy);
        moveCameraTo(enemy);
        // Started before the enemy has fired, so a turn in which no shot comes can still be
        // skipped.
        forwardTimer->start();
      }
    } else {
      heroTurn = true;
      enableAbilities = true;
      updateCooldown = true;
      auto count = static_cast<std::int32_t>(friendlyUnits.size());
      std::int32_t previous = selectedFriendlyUnitIdx;
      // The pick is made while the previous unit still has its old flag; the flags change
      // afterwards.
      const TurnOrder::Pick pick = TurnOrder::nextFriendly(
          count, previous, livingAt(friendlyUnits),
          [this](std::int32_t i) { return InPlay::active(friendlyUnits[static_cast<std::size_t>(i)]); });
      // A new cycle makes the living units active again. Otherwise the one that has just played is
      // set inactive, which the next pick's test will see.
      if (pick.newCycle) {
        setCharactersActive(true);
      } else if (previous >= 0 && previous < count) {
        InPlay::setActive(friendlyUnits[static_cast<std::size_t>(previous)], false);
      }
      const std::int32_t chosen = pick.index;
      if (chosen >= 0) {
        selectedFriendlyUnitIdx = chosen;
        UnitView* unit = friendlyUnits[static_cast<std::size_t>(chosen)];
        InPlay::selectUnit(unit);
        moveCameraTo(unit);
      }
      setCharactersTouchable(true);
    }
  } else if (friendsAlive) {
    setCharactersActive(true);
    // The fallen are counted once, at the battle's end; after a defeat the same loop counts those
    // that fell before it.
    for (auto* enemy : enemyUnits) {
      if (!InPlay::alive(enemy)) ++demonsKilled;
    }
    // A battle won by an ability deselects the unit and does not ask for the cooldown update that
    // a win by a shot brings.
    if (usingAbility) {
      usingAbility = false;
      deselectCurrentFriendlyUnit();
    } else {
      updateCooldown = true;
    }
    // currentFort already names the fort after the one just won, so with 20 forts it stands at 21
    // after the last.
    if (currentFort > GameData::MAX_FORTS) {
      leveling();
      // No further battle will start and apply the level, so it is given here. nextLevel saves the
      // area's record itself, which is why the other branch has to.
      if (levelUp) {
        levelUp = false;
        nextLevel(true);
      } else {
        saveAreaInfo();
      }
      areaComplete(true);
    } else {
      // A level gained here stays pending in levelUp until startBattle, after the march.
      leveling();
      renderGround();
    }
  } else {
    for (auto* enemy : enemyUnits) {
      if (!InPlay::alive(enemy)) ++demonsKilled;
    }
    areaComplete(false);
  }
  updateView();
}

void GameModel::renderGround() {
  // The next area begins where this one ends. The ground layer's coordinate is derived from the
  // start, so it is taken again right after.
  battleAreaStartPosX += battleAreaLength;
  setBattleGroundStart();
  allowCameraControl = false;
  renderNextGround = true;
  updateView();
}

void GameModel::nextBattle() {
  // The borders go first, since the army has to walk out of the old area.
  resetAreaBorders();
  // The fort must be placed before the enemies: it fills their positions and moves the counter
  // their row is taken from.
  placeFort();
  spawnEnemies();
  updateView();
  nextBattleTimer->reset();
  nextBattleTimer->start();
}

void GameModel::startBattle() {
  // A pending level comes before the battle: nextLevel shows it and starts a timer, whose handler
  // calls this method again. The flag is cleared first, or the two would go round for ever.
  if (levelUp) {
    levelUp = false;
    nextLevel();
    return;
  }
  saveAreaInfo();
  setAreaBorders();
  heroTurn = true;
  // The lowest living index opens the battle; the hero has index 0 and so comes first while alive.
  if (std::int32_t first =
          TurnOrder::firstAlive(static_cast<std::int32_t>(friendlyUnits.size()), livingAt(friendlyUnits));
      first >= 0) {
    selectedFriendlyUnitIdx = first;
    InPlay::selectUnit(friendlyUnits[static_cast<std::size_t>(first)]);
  }
  setCharactersTouchable(true);
  allowCameraControl = true;
  enableAbilities = true;
  updateView();
}

void GameModel::selectFriendlyUnit(UnitView* unit) {
  auto it = std::find(friendlyUnits.begin(), friendlyUnits.end(), unit);
  // A unit that is not in the friendly list is ignored and the selection stays.
  if (it == friendlyUnits.end()) return;
  selectedFriendlyUnitIdx = static_cast<std::int32_t>(it - friendlyUnits.begin());
  InPlay::selectUnit(unit);
}

void GameModel::deselectCurrentFriendlyUnit() {
  if (selectedFriendlyUnitIdx < 0 || selectedFriendlyUnitIdx >= static_cast<std::int32_t>(friendlyUnits.size()))
    return;
  InPlay::deselectUnit(friendlyUnits[static_cast<std::size_t>(selectedFriendlyUnitIdx)]);
}

void GameModel::setCharactersTouchable(bool flag) {
  for (auto* unit : friendlyUnits) {
    if (InPlay::alive(unit)) InPlay::display(unit).setTouchable(flag);
  }
}

void GameModel::setCharactersActive(bool flag) {
  for (auto* unit : friendlyUnits) {
    if (InPlay::alive(unit)) InPlay::setActive(unit, flag);
  }
}

// ---------------------------------------------------------------------------------------------
// Progression and the area's end

void GameModel::leveling() {
  const bool due = Progression::countBattle(GameData::hero);
  ++totalBattlesWon;
  battlesBest = std::max(battlesBest, totalBattlesWon);
  // The flag is set here and cleared by whoever applies the level, so a win without a level does
  // not wipe out one still waiting.
  if (due) levelUp = true;
}

void GameModel::nextLevel(bool onlyPoints) {
  Progression::gainLevel(GameData::hero);
  saveAreaInfo();
  // After the last fort the level still counts, but there is no battle left to heal the army for
  // or to show it before.
  if (onlyPoints) return;
  for (auto* unit : friendlyUnits) {
    if (!InPlay::alive(unit)) continue;
    InPlay::model(unit).health = 100;
    InPlay::model(unit).showHealthBar();
  }
  showLevelUp = true;
  updateView();
  levelUpTimer->reset();
  levelUpTimer->start();
}

void GameModel::updateAreaRecord() {
  // battlesBest began as the stored record and only rises, so this cannot lower it; at() throws on
  // an area index out of range.
  GameData::levels.at(static_cast<std::size_t>(GameData::selectedLevelIdx)).battles = battlesBest;
}

void GameModel::saveAreaInfo() {
  updateAreaRecord();
  // Progress is reported just beyond the record held on entry: with 7 stored, the eighth win is
  // the first to be sent.
  if (battlesBest > mostBattlesAtStart) {
    GoogleServices::sendEvent("GameEvents", GameData::selectedLevel + "Progress", "Event", battlesBest);
  }
}

void GameModel::areaComplete(bool victory) {
  if (victory) {
    areaCompleted = true;
    GoogleServices::sendEvent("GameEvents", GameData::selectedLevel + "Completed", "Event", 1);
  }
  // Pausing stops the turn and unit timers, so nothing plays on behind the window.
  setGamePaused(true);
  // The record in memory is already up to date: a victory saved it just before, and on a defeat
  // startBattle had stored the last win.
  GameData::saveToDisk();
  areaCompleteState = WindowState::OPEN;
  GoogleServices::submitScore(GameData::calculateScore());
}

// ---------------------------------------------------------------------------------------------
// Pause (the windows are in GameModelWindows.cpp)

void GameModel::setGamePaused(bool paused) {
  // Only a change acts: a second pause must not forget which timers ran.
  if (paused == pause_.gamePaused) return;
  pause_.gamePaused = paused;
  if (paused) {
    stopTurnTimers();
  } else {
    resumeTurnTimers();
  }
  // The units have timers of their own, which stop and resume with the battle's.
  for (std::int32_t i = 0; i < friendlyUnitsLength && i < static_cast<std::int32_t>(friendlyUnits.size()); ++i)
    InPlay::resumeStopTimers(friendlyUnits[static_cast<std::size_t>(i)], paused);
  for (std::int32_t i = 0; i < enemyUnitsLength && i < static_cast<std::int32_t>(enemyUnits.size()); ++i)
    InPlay::resumeStopTimers(enemyUnits[static_cast<std::size_t>(i)], paused);
}

// ---------------------------------------------------------------------------------------------
// Disposal

void GameModel::dispose() {
  // The destructor calls this too, so after an earlier explicit call it must do nothing.
  if (disposed_) return;
  disposed_ = true;
  stopWaitingForAssets();
  silence();
  // Borders and ground chunks give up their bodies while the world still exists; closeWorld comes
  // near the end.
  destroyBorders();
  for (auto& chunk : groundParts) {
    chunk->removeFromParent();
    chunk->destroyBody();
  }
  groundParts.clear();
  // poolBlock and poolProjectile are not used here because they erase from the very lists being
  // walked.
  for (auto* block : blocks) {
    InPlay::display(block).removeFromParent();
    InPlay::putInPool(block);
  }
  for (auto* projectile : projectiles) {
    InPlay::display(projectile).removeFromParent();
    InPlay::putInPool(projectile);
  }
  for (auto* list : {&friendlyUnits, &enemyUnits}) {
    for (auto* unit : *list) {
      InPlay::display(unit).removeFromParent();
      // A unit that died may have gone back to the pool already, while still standing in its list.
      if (!InPlay::inPool(unit)) InPlay::putInPool(unit);
    }
  }
  blocks.clear();
  projectiles.clear();
  friendlyUnits.clear();
  enemyUnits.clear();
  contacts.clear();
  if (instance == this) instance = nullptr;
  // The pool goes after everything in play has come back to it and before the world closes; the
  // textures are given up last.
  if (pool_) pool_->dispose();
  pool_.reset();
  BoneFactory::dispose();
  closeWorld();
  Assets::disposeGameAssets();
}

}  // namespace quorrin
