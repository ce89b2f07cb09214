#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/geom/Geom.h"
#include "game/generic/AbilityRecord.h"
#include "game/generic/HeroRecord.h"
#include "game/generic/LevelRecord.h"

namespace engine {
class LocalStorage;
}

namespace quorrin {

class SaveRepairs;

// The levels of the enemies at one fort: a soldier level 1 to 5, or 0 for the enemy commander.
// Entry i stands at enemy position i of the fort.
using EnemyWave = std::vector<std::int32_t>;

// The game's one store of progress and numbers. The saved values live in static fields that the
// screens read and write directly; saveToDisk() writes all of them as the record "Quorrin". Beside them
// stand the values of the current run (never saved) and every economy and content table.
//
// Whole-number fields hold 32-bit values; coins and ability power should change through addCoins() and
// addAbilityPower(), which never wrap and never go below 0.
class GameData {
public:
  static constexpr const char* RECORD_NAME = "Quorrin";
  static constexpr const char* VERSION = "1.1.6";
  static constexpr std::int32_t MAX_FORTS = 20;
  static constexpr std::int32_t ATTRIBUTE_POINTS_COST = 500;
  static constexpr std::int32_t ABILITY_POWER_COST = 20;
  static constexpr std::int32_t UNIT_SLOTS = 4;
  static constexpr std::int32_t MAX_SOLDIER_LEVEL = 5;
  // The hero's limits, from the game's own rules. The battles needed for the next level grow by half at
  // each level (ceil(n x 1.5)) from 1 and are a 32-bit count: MAX_NEXT_LEVEL_BATTLES is the largest from
  // which the next level-up still fits, and MAX_HERO_LEVEL the level at which the count runs out. Points
  // and each attribute stay within what a full purse (2^31 - 1 coins) buys at ATTRIBUTE_POINTS_COST a
  // point, far from where the battle's sums of them (tactics + 3, ...) would leave 32 bits.
  static constexpr std::int32_t MAX_NEXT_LEVEL_BATTLES = 1431655764;
  static constexpr std::int32_t MAX_HERO_LEVEL = 52;
  static constexpr std::int32_t MAX_HERO_ATTRIBUTE = INT32_MAX / ATTRIBUTE_POINTS_COST;

  // Drag distances in screen pixels: 15 and 20 at the design size, scaled when GameData is created.
  static std::int32_t DRAG_SENSITIVITY_X;
  static std::int32_t DRAG_SENSITIVITY_Y;

  // --- saved values ---------------------------------------------------------
  static std::int32_t coins;
  static std::int32_t abilityPower;
  static std::vector<LevelRecord> levels;  // one per area, in levelNames order
  static HeroRecord hero;
  static std::vector<AbilityRecord> heroAbilities;    // in ability table order
  static std::array<std::int32_t, UNIT_SLOTS> units;  // 0 = empty slot, else the soldier's level
  static bool effects;
  static bool music;
  static bool ads;  // cleared for good once a coin pack is granted
  static bool facebookPageLiked;

  // --- values of the current run ------------------------------------------
  static std::int32_t selectedLevelIdx;
  static std::string selectedLevel;
  static std::string userID;  // empty until the first sign-in result
  static bool welcomeScene;

  // --- area tables (index = selectedLevelIdx) ------------------------------
  static constexpr std::array<std::string_view, 2> levelNames{"GrassLand", "Woods"};
  static constexpr std::array<std::int32_t, 5> levelCosts{0, 2000, 5000, 8500, 11000};
  static constexpr std::array<std::int32_t, 2> levelDifficulties{1, 1};
  static constexpr std::array<std::int32_t, 2> levelSeeds{873127, 2123895};
  // Sky colour at the top and at the bottom.
  static constexpr std::array<std::array<std::uint32_t, 2>, 2> levelBackgrounds{
      {{0x0076D4, 0xD3D3D3}, {0x005B99, 0xFFC687}}};

  // Row = fort number - 1.
  static const std::array<EnemyWave, MAX_FORTS> grassLandEnemies;
  static const std::array<EnemyWave, MAX_FORTS> woodsEnemies;
  // The enemy table of an area by its name; null for a name that has none.
  static const std::array<EnemyWave, MAX_FORTS>* enemyWavesOf(std::string_view levelName);

  // --- ability, soldier and shop tables ------------------------------------
  // Base cost: learning costs the base; after an upgrade to level L the next costs base x (L + 1).
  static constexpr std::array<std::int32_t, 4> abilitiesCosts{500, 1000, 3000, 5000};
  // Coins to recruit a level-1 soldier into slot 0 to 3.
  static constexpr std::array<std::int32_t, UNIT_SLOTS> recruitsCost{250, 1000, 5000, 10000};
  // Entry L (1 to 4) raises a soldier from level L to L + 1; entry 0 is unused.
  static constexpr std::array<std::int32_t, 5> soldiersCost{0, 500, 1000, 2000, 3000};
  // Coins granted by shop row 0 (the like), 1 (the rewarded video) and 2 to 9 (the coin packs).
  static constexpr std::array<std::int32_t, 10> buyAmounts{100,   250,   5000,   10000,  20000,
                                                           35000, 75000, 140000, 215000, 450000};

  // Scales the drag thresholds, then loads, migrates and refreshes the saved record, or makes the
  // first-run record. Points at the user's data folder unless useStorage() chose another storage.
  explicit GameData(engine::Point scaleFactor = {1.0, 1.0});

  // Writes every saved value as the record "Quorrin". False when it was not written (the values stay
  // in memory and the next save writes them all again).
  static bool saveToDisk();
  // Whether this run's record has been read or made (a GameData was created): until then the fields
  // hold first-run values that must never be written over a player's record.
  static bool loaded() { return loaded_; }
  // The leaderboard score.
  static double calculateScore();

  // Coins and ability power change by `amount` (negative to spend), staying within 0 and 2^31 - 1.
  static void addCoins(std::int32_t amount);
  static void addAbilityPower(std::int32_t amount);
  // The largest powerCost among heroAbilities: the ceiling of what kills earn.
  static std::int32_t maxAbilityPowerCost();

  // The saved values as the record that saveToDisk() writes.
  static nlohmann::ordered_json toRecord();
  // Whether a stored record can be read as the record at all (an object holding savedCoins). A readable
  // record with bad values is repaired field by field when it is loaded, never set aside.
  static bool isLoadableRecord(const nlohmann::ordered_json& record);
  // Loads a stored record into the fields: older shapes brought up to date, each value out of its range
  // clamped or given its first-run value (each repair logged). False, with nothing changed, when the
  // record cannot be read as the record at all.
  static bool loadRecord(const nlohmann::ordered_json& record);

  // Where records go; the app's default is made by the constructor when none is set.
  static void useStorage(std::shared_ptr<engine::LocalStorage> storage);
  static const std::shared_ptr<engine::LocalStorage>& storage();
  // Every field back to its start-of-process value and no storage (tests).
  static void reset();

private:
  struct SavedValues;

  static constexpr std::array<std::string_view, 4> abilities{"RAGE", "ARROW BARRAGE", "CANNONBALL BARRAGE",
                                                             "EXPLOSIVE SHOT"};
  static constexpr std::array<std::string_view, 4> abilitiesIcons{"RageUI", "ArrowBarrageUI",
                                                                  "CannonBallBarrageUI", "ExplosiveShotUI"};
  static constexpr std::array<std::int32_t, 4> abilitiesPowerCosts{7, 15, 22, 30};
  static constexpr std::array<std::int32_t, 4> abilitiesCooldown{20, 25, 30, 35};

  static AbilityRecord tableAbility(std::size_t index);
  static std::vector<LevelRecord> firstRunLevels();
  static std::vector<AbilityRecord> firstRunAbilities();
  static void setFirstRunValues();

  static bool readRecord(const nlohmann::ordered_json& record, SavedValues& out);
  static void readAreas(const nlohmann::ordered_json& record, SavedValues& out, SaveRepairs& repairs);
  static void readHero(const nlohmann::ordered_json& record, SavedValues& out, SaveRepairs& repairs);
  static void readAbilities(const nlohmann::ordered_json& record, SavedValues& out, SaveRepairs& repairs);
  static void readUnits(const nlohmann::ordered_json& record, SavedValues& out, SaveRepairs& repairs);
  static std::int32_t nextCost(std::size_t row, std::int32_t level);
  // A save problem goes to the log and to stderr.
  static void reportSaveProblem(const std::string& line);
  static void apply(const SavedValues& values);
  static void loadNewData();
  static void newSave();

  static std::shared_ptr<engine::LocalStorage> storage_;
  static bool saveFailing_;
  static bool loaded_;
};

}  // namespace quorrin
