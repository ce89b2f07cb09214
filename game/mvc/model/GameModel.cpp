#include "game/mvc/model/GameModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <box2d/box2d.h>

#include "engine/core/Assert.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/Quorrin.h"
#include "game/control/Camera.h"
#include "game/environment/Ground.h"
#include "game/environment/GroundBodies.h"
#include "game/environment/WorldGenerator.h"
#include "game/generic/BodyKind.h"
#include "game/generic/BoneFactory.h"
#include "game/generic/CollisionFilter.h"
#include "game/generic/ContactListener.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "game/generic/Particle.h"
#include "game/generic/Pool.h"
#include "game/main/Assets.h"
#include "game/mvc/model/BlockModel.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/BlockView.h"
#include "game/mvc/view/GameView.h"
#include "game/mvc/view/ProjectileView.h"
#include "game/mvc/view/UnitView.h"
#include "game/soundlite/MBG.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/FileLogger.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

GameModel* GameModel::instance = nullptr;
std::unique_ptr<engine::PhysicsWorld> GameModel::world;
const engine::Point GameModel::gravity{0, 40};

namespace {

constexpr double PARKED_X = -1000;

engine::PhysicsSettings worldSettings() {
  engine::PhysicsSettings settings;
  settings.gravity = {0.0f, static_cast<float>(GameModel::gravity.y)};
  settings.velocityIterations = 20;
  settings.positionIterations = 10;
  settings.allowSleeping = true;
  settings.bodyCapacity = 512;
  return settings;
}

// A static body of separate edges, in metres, parked far from any battle.
b2Body* makeBorder(BodyKind kind, double w, double h, bool withTopAndBottom, std::uint16_t category,
                   std::uint16_t mask) {
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(static_cast<float>(PARKED_X), 0.0f);
  auto handle = GameModel::world->createBody(def, kind, nullptr);
  b2Body* body = GameModel::world->body(handle);
  auto edge = [&](double x1, double y1, double x2, double y2) {
    b2EdgeShape shape;
    shape.SetTwoSided(b2Vec2(static_cast<float>(x1), static_cast<float>(y1)),
                      b2Vec2(static_cast<float>(x2), static_cast<float>(y2)));
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.filter = CollisionFilter::make(category, mask);
    body->CreateFixture(&fixture);
  };
  edge(0, 0, 0, h);
  edge(w, 0, w, h);
  if (withTopAndBottom) {
    edge(0, 0, w, 0);
    edge(0, h, w, h);
  }
  return body;
}

double borderHeight() {
  double H = Quorrin::stageFullH;
  return (2.5 * H + 200 * Quorrin::scaleFactor.y) / Camera::ZOOM_OUT_SCALE / 30.0;
}

bool asleep(b2Body* body) { return body == nullptr || !body->IsAwake(); }

// What makes a fort object unplaceable, or nothing: a body at a point that is not a number, or one far
// beyond the battle, breaks the physics world; a size below zero, or too large for a whole pixel
// count, turns a block inside out.
std::string fortObjectFault(double x, double y, double width, double height, double rotation) {
  // Design metres from the fort's origin; a fort stands within about 15 of them.
  constexpr double FAR = 1000;
  // Design pixels; a block of a thousand is as wide as the whole fort zone.
  constexpr double LARGEST = 4000;
  auto show = [](const char* what, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %g", what, value);
    return std::string(text);
  };
  if (!std::isfinite(x) || std::abs(x) > FAR) return show("x", x);
  if (!std::isfinite(y) || std::abs(y) > FAR) return show("y", y);
  if (!(width >= 0 && width <= LARGEST)) return show("width", width);
  if (!(height >= 0 && height <= LARGEST)) return show("height", height);
  if (!std::isfinite(rotation) || std::abs(rotation) > FAR) return show("rotation", rotation);
  return {};
}

// Whether the block materials hold a type; a fort naming another is skipped, not fatal.
bool knownBlockType(const std::string& type) {
  if (!Assets::blocksList) return false;
  for (auto block : Assets::blocksList->document_element().children("block")) {
    if (type == block.child("type").text().as_string()) return true;
  }
  return false;
}

// Ground chunks' static bodies of separate two-sided edges.
class BridgeGroundBodies : public GroundBodies {
public:
  void createGroundBody(Ground& chunk, const std::vector<GroundEdge>& edges) override {
    auto& world = *GameModel::world;
    b2BodyDef def;
    def.type = b2_staticBody;
    auto handle = world.createBody(def, BODY_GROUND, &chunk);
    b2Body* body = world.body(handle);
    for (const auto& e : edges) {
      b2EdgeShape shape;
      shape.SetTwoSided(b2Vec2(static_cast<float>(e.a.x), static_cast<float>(e.a.y)),
                        b2Vec2(static_cast<float>(e.b.x), static_cast<float>(e.b.y)));
      b2FixtureDef fixture;
      fixture.shape = &shape;
      fixture.filter = CollisionFilter::forKind(CollisionFilter::Kind::Scenery);
      body->CreateFixture(&fixture);
    }
    bodies_.push_back({&chunk, handle});
  }
  void destroyGroundBody(Ground& chunk) override {
    for (auto it = bodies_.begin(); it != bodies_.end(); ++it) {
      if (it->first != &chunk) continue;
      if (GameModel::world) GameModel::world->destroyBody(it->second);
      bodies_.erase(it);
      return;
    }
  }

private:
  std::vector<std::pair<Ground*, engine::PhysicsHandle>> bodies_;
};

}  // namespace

GroundBodies& GameModel::groundBodies() { return *groundBodies_; }

GameModel::GameModel() {
  instance = this;
  GoogleServices::sendEvent("GameEvents", GameData::selectedLevel + "Playing", "Event", 1);
  battlesBest = GameData::levels.at(static_cast<std::size_t>(GameData::selectedLevelIdx)).battles;
  mostBattlesAtStart = battlesBest;

  world = std::make_unique<engine::PhysicsWorld>(worldSettings());
  contactListener_ = std::make_unique<ContactListener>();
  world->setContactListener(contactListener_.get());
  groundBodies_ = std::make_unique<BridgeGroundBodies>();
  contacts.reserve(64);

  Camera::ZOOM_IN_SCALE = Camera::ZOOM_IN_SCALE_ORIGINAL / Assets::getHDScaleTransform();
  Camera::ZOOM_OUT_SCALE = Camera::ZOOM_OUT_SCALE_ORIGINAL / Assets::getHDScaleTransform();

  unitsPositionOffset = Numbers::toInt32(45 * Quorrin::HDScaleFactor.x);
  worldGenerator = std::make_unique<WorldGenerator>();

  double sx = Quorrin::scaleFactor.x;
  double h = borderHeight();
  border = makeBorder(BODY_BORDER, (battleAreaLength + cameraPositionOffset + 200 * sx) / 30.0, h, true,
                      CollisionFilter::Category_Borders, CollisionFilter::Mask_Borders);
  characterBorder =
      makeBorder(BODY_CHARACTER_BORDER, (battleAreaLength + cameraPositionOffset + 50 * sx) / 30.0, h, false,
                 CollisionFilter::Category_CharacterBorders, CollisionFilter::Mask_CharacterBorders);

  nextTurnTimer = std::make_unique<engine::Timer>(1);
  forwardTimer = std::make_unique<engine::Timer>(5000);
  autoForwardTimer = std::make_unique<engine::Timer>(3000);
  levelUpTimer = std::make_unique<engine::Timer>(2000);
  nextBattleTimer = std::make_unique<engine::Timer>(1000);
  nextTurnTimer->addEventListener(engine::EventType::TIMER, [this](engine::Event&) { onNextTurnTimer(); }, this);
  forwardTimer->addEventListener(engine::EventType::TIMER, [this](engine::Event&) { onForwardTimer(); }, this);
  autoForwardTimer->addEventListener(engine::EventType::TIMER, [this](engine::Event&) { onAutoForwardTimer(); },
                                     this);
  levelUpTimer->addEventListener(engine::EventType::TIMER, [this](engine::Event&) { onLevelUpTimer(); }, this);
  nextBattleTimer->addEventListener(engine::EventType::TIMER, [this](engine::Event&) { onNextBattleTimer(); },
                                    this);
  // The app going to the background pauses through the setter, so that the timers stop too.
  pause_.setPaused = [this](bool paused) { setGamePaused(paused); };
  pause_.updateAreaRecord = [this] { updateAreaRecord(); };
  Game::battle = &pause_;
}

GameModel::~GameModel() {
  dispose();
  if (Game::battle == &pause_) Game::battle = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Set-up

void GameModel::init() {
  auto* game = Game::instance;
  if (!game || !game->assets) return;
  loadAssets(Assets::GAME_COMPLETE, &Assets::loadGameAssets, [this] {
    BoneFactory::init();
    FileLogger::log("***BONES INITIALIZED***");
    pool_ = std::make_unique<Pool>();
    pool_->fill();
    FileLogger::log("***POOL INITIALIZED***");
    announceAssetsLoaded();
  });
}

void GameModel::createFriendlyUnits() {
  std::int32_t x = armyStartX;
  auto place = [&](const std::string& key, bool tilt) {
    auto* unit = Pool::instance->takeUnit(key);
    QUORRIN_ASSERT(unit, "the army's pool keys name units");
    if (!unit) return;
    unit->init(tilt ? getGroundAngle(x) : 0);
    double y = (getGroundHeight(x) - unit->height() * 0.5 - 2 + unit->pivotY()) / worldScale;
    if (auto* body = unit->body()) {
      world->setTransform(world->handleOf(body), b2Vec2(static_cast<float>(x / worldScale), static_cast<float>(y)),
                          body->GetAngle());
      unit->setPosition(body->GetPosition().x * worldScale, body->GetPosition().y * worldScale);
      unit->setRotation(body->GetAngle());
    }
    friendlyUnits.insert(friendlyUnits.begin(), unit);
    if (GameView::instance) GameView::instance->mainLayer->addChild(unit->sharedSelf());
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
  auto* view = GameView::instance;
  if (!view) return;
  auto global = view->sceneLayer->localToGlobal({static_cast<double>(battleAreaStartPosX), 0});
  battleAreaStartGroundPosX = view->groundLayer->globalToLocal(global).x;
}

void GameModel::moveUnitsToNextBattle() {
  bool first = true;
  std::int32_t target = battleAreaStartPosX;
  for (auto it = friendlyUnits.rbegin(); it != friendlyUnits.rend(); ++it) {
    UnitView* unit = *it;
    if (!unit->alive()) continue;
    if (!first) target += unitsPositionOffset;
    first = false;
    unit->moveTo(target);
  }
  unitsMoving = true;
}

std::int32_t GameModel::getGroundHeight(std::int32_t x) const { return worldGenerator->getGroundHeight(x); }

double GameModel::getGroundAngle(std::int32_t x) const { return worldGenerator->getGroundAngle(x); }

void GameModel::placeFort() {
  enemyPositions.clear();
  std::size_t index = static_cast<std::size_t>(currentFort - 1);
  ++currentFort;
  if (index >= Assets::forts.size() || !Assets::forts[index]) {
    FileLogger::log("Fort " + std::to_string(index + 1) + " of " + GameData::selectedLevel +
                    " is missing: the battle goes on without it");
    return;
  }
  const double HD = Quorrin::HDScaleFactor.x;
  const double S = battleAreaStartPosX;
  const double originX = S + fortStartOffsetX;
  const double g = getGroundHeight(static_cast<std::int32_t>(originX));
  auto root = Assets::forts[index]->document_element();
  for (auto object : root.children("object")) {
    auto number = [&](const char* name) { return object.child(name).text().as_double(0.0); };
    std::string type = object.child("type").text().as_string();
    const std::string fault =
        fortObjectFault(number("x"), number("y"), number("width"), number("height"), number("rotation"));
    if (!fault.empty()) {
      FileLogger::log("Fort " + std::to_string(index + 1) + " of " + GameData::selectedLevel + ": \"" + type +
                      "\" with " + fault + " cannot be placed: skipped");
      continue;
    }
    b2Vec2 point(static_cast<float>(number("x") * HD + originX / 30.0),
                 static_cast<float>(number("y") * HD + g / 30.0));
    if (type == "UNIT") {
      enemyPositions.insert(enemyPositions.begin(), {point.x, point.y});
      continue;
    }
    auto* block = knownBlockType(type) ? Pool::instance->takeBlock(type) : nullptr;
    if (!block) {
      FileLogger::log("Unknown block type \"" + type + "\" in fort " + std::to_string(index + 1) + ": skipped");
      continue;
    }
    block->init(Numbers::toInt32(number("width") * HD), Numbers::toInt32(number("height") * HD));
    if (auto* body = block->body()) {
      world->setTransform(world->handleOf(body), point, static_cast<float>(number("rotation")));
      block->setPosition(point.x * worldScale, point.y * worldScale);
      block->setRotation(number("rotation"));
    }
    blocks.push_back(block);
    if (GameView::instance) GameView::instance->blocksLayer->addChild(block->sharedSelf());
  }
}

void GameModel::spawnEnemies() {
  enemyUnits.clear();
  const auto* waves = GameData::enemyWavesOf(GameData::selectedLevel);
  std::size_t row = static_cast<std::size_t>(std::max(0, currentFort - 2));
  if (waves && row < waves->size()) {
    const auto& wave = (*waves)[row];
    for (std::size_t i = 0; i < wave.size(); ++i) {
      if (i >= enemyPositions.size()) {
        FileLogger::log("Fort " + std::to_string(row + 1) + " has no place for enemy " + std::to_string(i) +
                        ": the wave spawns without it");
        break;
      }
      std::int32_t level = wave[i];
      std::string key = level > 0 ? "EnemyUnit" + std::to_string(level) : "Skarveth";
      auto* unit = Pool::instance->takeUnit(key);
      if (!unit) continue;
      unit->init(0);
      if (auto* body = unit->body()) {
        b2Vec2 point(static_cast<float>(enemyPositions[i].x), static_cast<float>(enemyPositions[i].y));
        world->setTransform(world->handleOf(body), point, body->GetAngle());
        unit->setPosition(point.x * worldScale, point.y * worldScale);
      }
      enemyUnits.push_back(unit);
      if (GameView::instance) GameView::instance->mainLayer->addChild(unit->sharedSelf());
    }
  }
  enemyUnitsLength = static_cast<std::int32_t>(enemyUnits.size());
  selectedEnemyUnitIdx = -1;
}

UnitView* GameModel::getTargetUnit() {
  targets_.clear();
  for (auto* unit : friendlyUnits) {
    if (unit->alive()) targets_.push_back(unit);
  }
  if (targets_.empty()) return nullptr;
  auto index = static_cast<std::size_t>(
      Numbers::toInt32(Utilities::randomRange(0, static_cast<double>(targets_.size()) - 1)));
  return targets_[std::min(index, targets_.size() - 1)];
}

void GameModel::poolBlock(BlockView* block) {
  auto it = std::find(blocks.begin(), blocks.end(), block);
  QUORRIN_ASSERT(it != blocks.end(), "a block in play is in the battle's list");
  if (it == blocks.end()) return;
  blocks.erase(it);
  block->removeFromParent();
  block->putInPool();
}

void GameModel::poolUnit(UnitView* unit) {
  unit->removeFromParent();
  unit->putInPool();
}

void GameModel::poolProjectile(ProjectileView* projectile) {
  auto it = std::find(projectiles.begin(), projectiles.end(), projectile);
  QUORRIN_ASSERT(it != projectiles.end(), "a projectile in play is in the battle's list");
  if (it == projectiles.end()) return;
  projectiles.erase(it);
  projectile->removeFromParent();
  projectile->putInPool();
}

ProjectileView* GameModel::launchProjectile(const std::string& key, const Shot& shot, engine::Point at,
                                            engine::DisplayObjectContainer* layer) {
  QUORRIN_ASSERT(Pool::instance && world, "a shot is launched inside a running battle");
  auto* projectile = Pool::instance->takeProjectile(key);
  if (!projectile) return nullptr;
  projectile->init(shot);
  if (auto* body = projectile->body()) {
    world->setTransform(world->handleOf(body),
                        b2Vec2(static_cast<float>(at.x / worldScale), static_cast<float>(at.y / worldScale)),
                        body->GetAngle());
  }
  projectile->setPosition(at.x, at.y);
  if (layer) layer->addChild(projectile->sharedSelf());
  projectiles.push_back(projectile);
  return projectile;
}

void GameModel::setAreaBorders() {
  double S = battleAreaStartPosX;
  double sx = Quorrin::scaleFactor.x;
  double c = GameView::instance && GameView::instance->camera ? GameView::instance->camera->cameraPosition().y : 0;
  double h = borderHeight();
  auto y = static_cast<float>(c / 30.0 - 0.7 * h);
  world->setTransform(world->handleOf(border),
                      b2Vec2(static_cast<float>((S - cameraPositionOffset - 100 * sx) / 30.0), y), 0);
  world->setTransform(world->handleOf(characterBorder),
                      b2Vec2(static_cast<float>((S - cameraPositionOffset - 25 * sx) / 30.0), y), 0);
}

void GameModel::resetAreaBorders() {
  b2Vec2 parked(static_cast<float>(PARKED_X), 0.0f);
  world->setTransform(world->handleOf(border), parked, 0);
  world->setTransform(world->handleOf(characterBorder), parked, 0);
}

// ---------------------------------------------------------------------------------------------
// Turns

void GameModel::projectileFired(bool followProjectile) {
  sleepingCheckCount = 20;
  checkProjectilePosition = followProjectile;
  if (GameView::instance) GameView::instance->followingProjectileDirection.clear();
  sleepingCheck = true;
  nextTurnTimer->reset();
  forwardTimer->reset();
  forwardTimer->start();
  enableAbilities = false;
  updateView();
}

void GameModel::checkForSleepingBodies() {
  for (auto* projectile : projectiles) {
    if (!asleep(projectile->body())) return;
  }
  for (std::int32_t i = 0; i < friendlyUnitsLength && i < static_cast<std::int32_t>(friendlyUnits.size()); ++i) {
    if (!asleep(friendlyUnits[static_cast<std::size_t>(i)]->body())) return;
  }
  for (std::int32_t i = 0; i < enemyUnitsLength && i < static_cast<std::int32_t>(enemyUnits.size()); ++i) {
    if (!asleep(enemyUnits[static_cast<std::size_t>(i)]->body())) return;
  }
  for (auto* block : blocks) {
    if (!asleep(block->body())) return;
  }
  if (sleepingCheckCount > 0) {
    --sleepingCheckCount;
    return;
  }
  sleepingCheck = false;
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

void GameModel::onForwardTimer() {
  forwardTimer->reset();
  autoForwardTimer->reset();
  autoForwardTimer->start();
  showForwardButton = true;
  updateView();
}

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
  enemy->model()->stopShooting();
  enemy->deselectUnit();
}

void GameModel::onLevelUpTimer() {
  levelUpTimer->reset();
  showUpgradeBtn = true;
  upgradeBtnGlow = true;
  upgradeBtnGlowing = true;
  startBattle();
}

void GameModel::onNextBattleTimer() {
  nextBattleTimer->reset();
  moveUnitsToNextBattle();
  moveCameraToNextBattle = true;
  updateView();
}

bool GameModel::anyAlive(const std::vector<UnitView*>& units) {
  return std::any_of(units.begin(), units.end(), [](UnitView* unit) { return unit->alive(); });
}

void GameModel::moveCameraTo(UnitView* unit) {
  auto* view = GameView::instance;
  if (!view || !view->camera || !unit) return;
  view->camera->moveTo(unit->x(), unit->y(), "NONE", true, true);
}

void GameModel::nextTurn() {
  for (std::size_t i = 0; i < projectiles.size();) {
    ProjectileView* projectile = projectiles[i];
    if (projectile->inPool) {
      ++i;
      continue;
    }
    if (auto* particle = Pool::instance ? Pool::instance->takeParticle("cloud") : nullptr) {
      particle->init(projectile->x(), projectile->y());
    }
    poolProjectile(projectile);
  }

  bool friendsAlive = anyAlive(friendlyUnits);
  bool enemiesAlive = anyAlive(enemyUnits);

  if (friendsAlive && enemiesAlive) {
    if (usingAbility) {
      usingAbility = false;
      if (selectedFriendlyUnitIdx < static_cast<std::int32_t>(friendlyUnits.size()))
        moveCameraTo(friendlyUnits[static_cast<std::size_t>(selectedFriendlyUnitIdx)]);
    } else if (heroTurn) {
      heroTurn = false;
      enableAbilities = false;
      auto count = static_cast<std::int32_t>(enemyUnits.size());
      std::int32_t start = selectedEnemyUnitIdx;
      std::int32_t shooter = -1;
      for (std::int32_t step = 1; step <= count; ++step) {
        std::int32_t i = ((start < 0 ? -1 : start) + step) % count;
        if (enemyUnits[static_cast<std::size_t>(i)]->alive()) {
          shooter = i;
          break;
        }
      }
      if (shooter >= 0) {
        selectedEnemyUnitIdx = shooter;
        UnitView* enemy = enemyUnits[static_cast<std::size_t>(shooter)];
        enemy->selectUnit();
        enemy->beginShooting();
        moveCameraTo(enemy);
        forwardTimer->start();
      }
    } else {
      heroTurn = true;
      enableAbilities = true;
      updateCooldown = true;
      auto count = static_cast<std::int32_t>(friendlyUnits.size());
      std::int32_t previous = selectedFriendlyUnitIdx;
      std::int32_t chosen = -1;
      // The unit that just shot is not looked at again: when nobody after it is left to shoot,
      // the cycle starts over from the front.
      for (std::int32_t step = 1; step < count; ++step) {
        std::int32_t i = (previous + step) % count;
        UnitView* unit = friendlyUnits[static_cast<std::size_t>(i)];
        if (unit->alive() && unit->active()) {
          chosen = i;
          break;
        }
      }
      if (chosen >= 0) {
        if (previous >= 0 && previous < count) friendlyUnits[static_cast<std::size_t>(previous)]->setActive(false);
      } else {
        setCharactersActive(true);
        for (std::int32_t i = 0; i < count; ++i) {
          if (friendlyUnits[static_cast<std::size_t>(i)]->alive()) {
            chosen = i;
            break;
          }
        }
      }
      if (chosen >= 0) {
        selectedFriendlyUnitIdx = chosen;
        UnitView* unit = friendlyUnits[static_cast<std::size_t>(chosen)];
        unit->selectUnit();
        moveCameraTo(unit);
      }
      setCharactersTouchable(true);
    }
  } else if (friendsAlive) {
    setCharactersActive(true);
    for (auto* enemy : enemyUnits) {
      if (!enemy->alive()) ++demonsKilled;
    }
    if (usingAbility) {
      usingAbility = false;
      deselectCurrentFriendlyUnit();
    } else {
      updateCooldown = true;
    }
    if (currentFort > GameData::MAX_FORTS) {
      leveling();
      if (levelUp) {
        levelUp = false;
        nextLevel(true);
      } else {
        saveAreaInfo();
      }
      areaComplete(true);
    } else {
      leveling();
      renderGround();
    }
  } else {
    for (auto* enemy : enemyUnits) {
      if (!enemy->alive()) ++demonsKilled;
    }
    areaComplete(false);
  }
  updateView();
}

void GameModel::renderGround() {
  battleAreaStartPosX += battleAreaLength;
  setBattleGroundStart();
  allowCameraControl = false;
  renderNextGround = true;
  updateView();
}

void GameModel::nextBattle() {
  resetAreaBorders();
  placeFort();
  spawnEnemies();
  updateView();
  nextBattleTimer->reset();
  nextBattleTimer->start();
}

void GameModel::startBattle() {
  if (levelUp) {
    levelUp = false;
    nextLevel();
    return;
  }
  saveAreaInfo();
  setAreaBorders();
  heroTurn = true;
  for (std::size_t i = 0; i < friendlyUnits.size(); ++i) {
    if (friendlyUnits[i]->alive()) {
      selectedFriendlyUnitIdx = static_cast<std::int32_t>(i);
      friendlyUnits[i]->selectUnit();
      break;
    }
  }
  setCharactersTouchable(true);
  allowCameraControl = true;
  enableAbilities = true;
  updateView();
}

void GameModel::selectFriendlyUnit(UnitView* unit) {
  auto it = std::find(friendlyUnits.begin(), friendlyUnits.end(), unit);
  if (it == friendlyUnits.end()) return;
  selectedFriendlyUnitIdx = static_cast<std::int32_t>(it - friendlyUnits.begin());
  unit->selectUnit();
}

void GameModel::deselectCurrentFriendlyUnit() {
  if (selectedFriendlyUnitIdx < 0 || selectedFriendlyUnitIdx >= static_cast<std::int32_t>(friendlyUnits.size()))
    return;
  friendlyUnits[static_cast<std::size_t>(selectedFriendlyUnitIdx)]->deselectUnit();
}

void GameModel::setCharactersTouchable(bool flag) {
  for (auto* unit : friendlyUnits) {
    if (unit->alive()) unit->setTouchable(flag);
  }
}

void GameModel::setCharactersActive(bool flag) {
  for (auto* unit : friendlyUnits) {
    if (unit->alive()) unit->setActive(flag);
  }
}

// ---------------------------------------------------------------------------------------------
// Progression and the area's end

void GameModel::leveling() {
  GameData::hero.battlesWon = Numbers::saturatingAdd(GameData::hero.battlesWon, 1);
  ++totalBattlesWon;
  battlesBest = std::max(battlesBest, totalBattlesWon);
  // A due level-up is never lost, even when a restart skipped the exact count.
  if (GameData::hero.battlesWon >= GameData::hero.nextLevelBattles) levelUp = true;
}

void GameModel::nextLevel(bool onlyPoints) {
  auto& hero = GameData::hero;
  hero.level = Numbers::saturatingAdd(hero.level, 1);
  hero.battlesWon = 0;
  hero.nextLevelBattles = Numbers::toInt32(std::ceil(hero.nextLevelBattles * 1.5));
  hero.points = Numbers::saturatingAdd(hero.points, 2);
  saveAreaInfo();
  if (onlyPoints) return;
  for (auto* unit : friendlyUnits) {
    if (!unit->alive()) continue;
    unit->model()->health = 100;
    unit->model()->showHealthBar();
  }
  showLevelUp = true;
  updateView();
  levelUpTimer->reset();
  levelUpTimer->start();
}

void GameModel::updateAreaRecord() {
  GameData::levels.at(static_cast<std::size_t>(GameData::selectedLevelIdx)).battles = battlesBest;
}

void GameModel::saveAreaInfo() {
  updateAreaRecord();
  if (battlesBest > mostBattlesAtStart) {
    GoogleServices::sendEvent("GameEvents", GameData::selectedLevel + "Progress", "Event", battlesBest);
  }
}

void GameModel::areaComplete(bool victory) {
  if (victory) {
    areaCompleted = true;
    GoogleServices::sendEvent("GameEvents", GameData::selectedLevel + "Completed", "Event", 1);
  }
  setGamePaused(true);
  GameData::saveToDisk();
  areaCompleteState = WindowState::OPEN;
  GoogleServices::submitScore(GameData::calculateScore());
}

// ---------------------------------------------------------------------------------------------
// Pause and windows

void GameModel::setGamePaused(bool paused) {
  // Only a change acts: a second pause must not forget which timers ran.
  if (paused == pause_.gamePaused) return;
  pause_.gamePaused = paused;
  engine::Timer* timers[4] = {nextTurnTimer.get(), levelUpTimer.get(), forwardTimer.get(), autoForwardTimer.get()};
  if (paused) {
    for (std::size_t i = 0; i < 4; ++i) {
      timersState[i] = timers[i]->running();
      timers[i]->stop();
    }
  } else {
    for (std::size_t i = 0; i < 4; ++i) {
      if (timersState[i]) {
        timers[i]->reset();
        timers[i]->start();
      }
    }
  }
  for (std::int32_t i = 0; i < friendlyUnitsLength && i < static_cast<std::int32_t>(friendlyUnits.size()); ++i)
    friendlyUnits[static_cast<std::size_t>(i)]->resumeStopTimers(paused);
  for (std::int32_t i = 0; i < enemyUnitsLength && i < static_cast<std::int32_t>(enemyUnits.size()); ++i)
    enemyUnits[static_cast<std::size_t>(i)]->resumeStopTimers(paused);
}

void GameModel::openPause() {
  pauseState = WindowState::OPEN;
  setGamePaused(true);
  updateView();
}

void GameModel::closePause() {
  pauseState = WindowState::CLOSE;
  setGamePaused(false);
  updateView();
}

void GameModel::openRestartWindow() {
  restartState = WindowState::OPEN;
  updateView();
}

void GameModel::closeRestartWindow(bool restart) {
  restartState = WindowState::CLOSE;
  if (restart) {
    restartLevel = true;
    GameData::saveToDisk();
  }
  updateView();
}

void GameModel::openLeaveAreaWindow() {
  leaveAreaState = WindowState::OPEN;
  updateView();
}

void GameModel::closeLeaveAreaWindow(bool gotoMain) {
  leaveAreaState = WindowState::CLOSE;
  if (gotoMain) {
    returnToMenu = true;
    GameData::saveToDisk();
  }
  updateView();
}

void GameModel::closeAreaCompleteWindow(bool gotoMain) {
  areaCompleteState = WindowState::CLOSE;
  if (gotoMain) {
    returnToMenu = true;
  } else {
    restartLevel = true;
  }
  updateView();
}

void GameModel::closeAbilityPowerWindow() {
  abilityPowerState = WindowState::CLOSE;
  setGamePaused(false);
  updateView();
}

void GameModel::openBuyView() {
  buyViewState = WindowState::OPEN;
  updateView();
}

void GameModel::closeBuyView() {
  buyViewState = WindowState::CLOSE;
  updateView();
}

void GameModel::openHeroView() {
  heroViewState = WindowState::OPEN;
  setGamePaused(true);
  updateView();
}

void GameModel::closeHeroView() {
  heroViewState = WindowState::CLOSE;
  if (GameData::hero.points == 0) showUpgradeBtn = false;
  setGamePaused(false);
  updateView();
}

void GameModel::backKeyPushed() {
  goBack = true;
  updateView();
}

void GameModel::toggleMusic() {
  GameData::music = !MBG::toggleMute();
  updateView();
}

void GameModel::toggleEffects() {
  GameData::effects = !MSFX::toggleMute();
  updateView();
}

void GameModel::addPower(std::int32_t amount) {
  GameData::abilityPower = Numbers::saturatingAdd(GameData::abilityPower, amount);
  updateView();
}

void GameModel::removeCoins(std::int32_t amount) {
  GameData::coins = std::max(0, Numbers::saturatingAdd(GameData::coins, -amount));
  GameData::saveToDisk();
}

// ---------------------------------------------------------------------------------------------
// Disposal

void GameModel::dispose() {
  if (disposed_) return;
  disposed_ = true;
  stopWaitingForAssets();
  for (auto* timer : {nextTurnTimer.get(), forwardTimer.get(), autoForwardTimer.get(), levelUpTimer.get(),
                      nextBattleTimer.get()}) {
    if (!timer) continue;
    timer->reset();
    timer->removeEventListeners();
  }
  if (world) {
    if (border) world->destroyBody(world->handleOf(border));
    if (characterBorder) world->destroyBody(world->handleOf(characterBorder));
  }
  border = characterBorder = nullptr;
  for (auto& chunk : groundParts) {
    chunk->removeFromParent();
    chunk->destroyBody();
  }
  groundParts.clear();
  for (auto* block : blocks) {
    block->removeFromParent();
    block->putInPool();
  }
  for (auto* projectile : projectiles) {
    projectile->removeFromParent();
    projectile->putInPool();
  }
  for (auto* list : {&friendlyUnits, &enemyUnits}) {
    for (auto* unit : *list) {
      unit->removeFromParent();
      if (!unit->inPool) unit->putInPool();
    }
  }
  blocks.clear();
  projectiles.clear();
  friendlyUnits.clear();
  enemyUnits.clear();
  contacts.clear();
  if (instance == this) instance = nullptr;
  if (pool_) pool_->dispose();
  pool_.reset();
  BoneFactory::dispose();
  if (world) world->setContactListener(nullptr);
  world.reset();
  Assets::disposeGameAssets();
}

}  // namespace quorrin
