#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/geom/Geom.h"
#include "engine/physics/PhysicsScale.h"
#include "game/mvc/model/Model.h"
#include "game/interfaces/WindowState.h"
#include "game/main/Game.h"
#include "game/mvc/model/BattleStage.h"
#include "game/mvc/model/BattleWorld.h"
#include "game/mvc/model/TurnClock.h"

namespace engine {
class DisplayObjectContainer;
class PhysicsWorld;
}

namespace quorrin {

class BlockView;
struct ContactRecord;
class FortBuilder;
class Ground;
class Pool;
class ProjectileView;
struct Shot;
class UnitView;
class WorldGenerator;

// The battle's model: the army, the forts and waves, the turns, progression, pause, and the window
// states the battle's views follow. It is the facade over parts with one job each: the physics world
// with its borders (BattleWorld), the turn timers (TurnClock), the fort placing (FortBuilder), who
// shoots next (TurnOrder) and the hero's levels (Progression). The first two are private bases so
// that the fields the design names (`border`, `forwardTimer`, ...) stay the model's own. It knows no
// view: what it shows goes onto the layers its `stage` hands it, and what it asks of a unit, block or
// projectile goes through InPlay. GameModel::instance lives from construction to dispose().
class GameModel : public Model, private BattleWorld, private TurnClock {
public:
  static GameModel* instance;

  // World constants.
  // Pixels per metre: the physics bridge's scale, which every conversion goes through.
  static constexpr double worldScale = engine::PhysicsScale::PIXELS_PER_METRE;
  static constexpr double invWorldScale = 1.0 / worldScale;
  static constexpr double INV_MAX_VELOCITY_SQUARED = 1.0 / 1500.0;
  static constexpr double INV_MAX_IMPULSE = 1.0 / 60.0;
  static constexpr double ANGLE_LIMIT = 0.25132741228718347;
  static const engine::Point gravity;  // (0, 40) m/s^2, y down

  // The physics world of this stay in the battle state; null after dispose().
  static std::unique_ptr<engine::PhysicsWorld> world;

  GameModel();
  ~GameModel() override;

  // Set-up.
  void init();
  void createFriendlyUnits();
  void setBattleGroundStart();
  void moveUnitsToNextBattle();
  std::int32_t getGroundHeight(std::int32_t x) const;
  double getGroundAngle(std::int32_t x) const;
  void placeFort();
  void spawnEnemies();
  UnitView* getTargetUnit();  // null with no living friendly unit
  void poolBlock(BlockView* block);
  void poolUnit(UnitView* unit);
  void poolProjectile(ProjectileView* projectile);
  // Takes a projectile of the pool key, launches it, places it at `at` (scene pixels) and puts it in
  // play on `layer`; null when the key names no projectile.
  ProjectileView* launchProjectile(const std::string& key, const Shot& shot, engine::Point at,
                                   engine::DisplayObjectContainer* layer);
  void setAreaBorders();
  void resetAreaBorders();

  // Turn flow.
  void projectileFired(bool followProjectile = true);
  void checkForSleepingBodies();
  void forwardBtnClicked();
  void nextBattle();
  void startBattle();
  void selectFriendlyUnit(UnitView* unit);
  void deselectCurrentFriendlyUnit();
  void setCharactersTouchable(bool flag);
  void setCharactersActive(bool flag);

  // Progression: one won battle counted; a level gained (its points only when `onlyPoints`).
  void leveling();
  void nextLevel(bool onlyPoints = false);

  // Windows, sound, coins.
  void openPause();
  void closePause();
  void openRestartWindow();
  void closeRestartWindow(bool restart);
  void openLeaveAreaWindow();
  void closeLeaveAreaWindow(bool gotoMain);
  void closeAreaCompleteWindow(bool gotoMain);
  void closeAbilityPowerWindow();
  void openBuyView();
  void closeBuyView();
  void openHeroView();
  void closeHeroView();
  void backKeyPushed();
  void toggleMusic();
  void toggleEffects();
  void addPower(std::int32_t amount);
  void removeCoins(std::int32_t amount);

  // Abilities.
  void castAbility(int index, const engine::Point* target = nullptr);
  void closeAbilityCast();
  void hideGameUI();

  bool gamePaused() const { return pause_.gamePaused; }
  void setGamePaused(bool paused);
  bool& alreadyPaused() { return pause_.alreadyPaused; }

  void dispose() override;

  // Battle-area geometry (world pixels).
  std::int32_t battleAreaStartPosX = 896;
  static constexpr std::int32_t battleAreaLength = 1920;
  static constexpr std::int32_t cameraPositionOffset = 448;
  static constexpr std::int32_t fortStartOffsetX = 864;
  static constexpr std::int32_t fortEndOffsetX = 1670;
  static constexpr std::int32_t fortAreaLength = 806;
  static constexpr std::int32_t armyStartX = 100;
  std::int32_t unitsPositionOffset = 80;
  double battleAreaStartGroundPosX = 0;
  engine::Point cameraPosition;

  // Objects in play (non-owning; the pools own every object).
  std::vector<UnitView*> friendlyUnits;
  std::int32_t friendlyUnitsLength = 0;
  std::vector<UnitView*> enemyUnits;
  std::int32_t enemyUnitsLength = 0;
  std::vector<BlockView*> blocks;
  std::vector<ProjectileView*> projectiles;
  std::vector<std::shared_ptr<Ground>> groundParts;
  // The ground chunks' bodies on the physics bridge.
  using BattleWorld::groundBodies;
  std::vector<ContactRecord> contacts;

  std::int32_t currentFort = 1;
  std::vector<engine::Point> enemyPositions;  // metres; position 0 is the file's last "UNIT"
  std::unique_ptr<WorldGenerator> worldGenerator;

  // Run and turn state.
  std::int32_t totalBattlesWon = 0;
  std::int32_t battlesBest = 0;
  std::int32_t mostBattlesAtStart = 0;
  std::int32_t coinsLooted = 0;
  std::int32_t demonsKilled = 0;
  bool levelUp = false;
  bool heroTurn = false;
  std::int32_t selectedFriendlyUnitIdx = 0;
  std::int32_t selectedEnemyUnitIdx = -1;
  bool usingAbility = false;
  bool sleepingCheck = false;
  std::int32_t sleepingCheckCount = 20;
  bool checkProjectilePosition = false;
  bool unitsMoving = false;
  bool allowCameraControl = true;
  using TurnClock::timersState;  // next-turn, level-up, forward, auto-forward
  bool areaCompleted = false;

  // Lasting flags the views read.
  bool enableAbilities = false;
  bool showForwardButton = false;
  bool showUpgradeBtn = false;
  bool upgradeBtnGlowing = false;

  // One-shot flags (assetsLoaded is Model's).
  bool returnToMenu = false;
  bool restartLevel = false;
  bool moveCameraToNextBattle = false;
  bool renderNextGround = false;
  bool goBack = false;
  bool updateCooldown = false;
  bool enableCooldown = false;
  bool hideUI = false;
  bool showLevelUp = false;
  bool upgradeBtnGlow = false;

  // Window states.
  std::string pauseState = WindowState::IDLE;
  std::string restartState = WindowState::IDLE;
  std::string leaveAreaState = WindowState::IDLE;
  std::string abilityPowerState = WindowState::IDLE;
  std::string buyViewState = WindowState::IDLE;
  std::string abilityCastState = WindowState::IDLE;
  std::string areaCompleteState = WindowState::IDLE;
  std::string heroViewState = WindowState::IDLE;

  // The turn timers.
  using TurnClock::nextTurnTimer;
  using TurnClock::forwardTimer;
  using TurnClock::autoForwardTimer;
  using TurnClock::levelUpTimer;
  using TurnClock::nextBattleTimer;

  using BattleWorld::border;
  using BattleWorld::characterBorder;

  // The battle view's layers and camera, while it shows this battle.
  BattleStage stage;

private:
  void onNextTurnTimer();
  void onForwardTimer();
  void onAutoForwardTimer();
  void onLevelUpTimer();
  void onNextBattleTimer();
  void skipTurn();
  void deselectLastEnemy();
  static bool anyAlive(const std::vector<UnitView*>& units);
  void moveCameraTo(UnitView* unit);
  void nextTurn();
  void saveAreaInfo();
  // The area's record takes the best count of forts won (no save, no analytics).
  void updateAreaRecord();
  void areaComplete(bool victory);
  void renderGround();
  FortBuilder fortBuilder() const;

  BattlePause pause_;
  std::unique_ptr<Pool> pool_;
  std::vector<UnitView*> targets_;
  bool disposed_ = false;
};

}  // namespace quorrin
