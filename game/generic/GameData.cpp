#include "game/generic/GameData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/storage/LocalStorage.h"
#include "game/utils/FileLogger.h"
#include "game/utils/Numbers.h"

namespace quorrin {

using Record = engine::LocalStorage::Record;

namespace {

constexpr std::int32_t INT_MAX32 = std::numeric_limits<std::int32_t>::max();

// A whole-number value of the record: a fraction is cut toward zero; a value that is no number or lies
// outside [low, high] makes the record unreadable.
bool readWhole(const Record& object, const char* key, std::int32_t& out, std::int32_t low,
               std::int32_t high = INT_MAX32) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return false;
  double cut = std::trunc(it->get<double>());
  if (!std::isfinite(cut) || cut < low || cut > high) return false;
  out = static_cast<std::int32_t>(cut);
  return true;
}

bool readBool(const Record& object, const char* key, bool& out) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

bool readText(const Record& object, const char* key, std::string& out) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool areaListUsable(const Record& record) {
  auto it = record.find("savedLevels");
  if (it == record.end() || !it->is_array() || it->empty()) return false;
  return std::all_of(it->begin(), it->end(), [](const Record& r) { return r.is_object(); });
}

// Old versions kept the hero's level and next-level count in the first area record.
bool migrateHeroLevel(Record& record) {
  Record& hero = record["hero"];
  if (hero.contains("level")) return true;
  Record& first = record["savedLevels"][0];
  std::int32_t level = 0, nextLevelBattles = 0, points = 0;
  if (!readWhole(first, "level", level, 1) || !readWhole(first, "nextLevelBattles", nextLevelBattles, 1))
    return false;
  if (hero.contains("points") && !readWhole(hero, "points", points, 0)) return false;
  hero["level"] = level;
  hero["battlesWon"] = 0;
  hero["nextLevelBattles"] = nextLevelBattles;
  hero["points"] = Numbers::clampedAdd(points, Numbers::saturatingAdd(level - 1, level - 1), 0, INT_MAX32);
  first.erase("level");
  first.erase("nextLevelBattles");
  return true;
}

// Old versions saved `unlocked`, the inverse of `locked`.
bool migrateUnlocked(Record& record) {
  Record& areas = record["savedLevels"];
  if (!areas[0].contains("unlocked")) return true;
  for (Record& area : areas) {
    if (!area.contains("unlocked")) continue;
    bool unlocked = false;
    if (!readBool(area, "unlocked", unlocked)) return false;
    area["locked"] = !unlocked;
    area.erase("unlocked");
  }
  return true;
}

// Old versions saved each area's name and cost, which the tables now hold.
void dropAreaKey(Record& record, const char* key) {
  Record& areas = record["savedLevels"];
  if (!areas[0].contains(key)) return;
  for (Record& area : areas) area.erase(key);
}

std::int32_t tableIndexOf(const std::string& name, const std::array<std::string_view, 4>& names) {
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<std::int32_t>(it - names.begin());
}

}  // namespace

struct GameData::SavedValues {
  std::int32_t coins = 0;
  std::int32_t abilityPower = 0;
  std::vector<LevelRecord> levels;
  HeroRecord hero;
  std::vector<AbilityRecord> heroAbilities;
  std::array<std::int32_t, UNIT_SLOTS> units{};
  bool effects = true;
  bool music = true;
  bool ads = true;
  bool facebookPageLiked = false;
};

// --- static fields ---------------------------------------------------------

std::int32_t GameData::DRAG_SENSITIVITY_X = 15;
std::int32_t GameData::DRAG_SENSITIVITY_Y = 20;

std::int32_t GameData::coins = 0;
std::int32_t GameData::abilityPower = 0;
std::vector<LevelRecord> GameData::levels = GameData::firstRunLevels();
HeroRecord GameData::hero;
std::vector<AbilityRecord> GameData::heroAbilities = GameData::firstRunAbilities();
std::array<std::int32_t, GameData::UNIT_SLOTS> GameData::units{};
bool GameData::effects = true;
bool GameData::music = true;
bool GameData::ads = true;
bool GameData::facebookPageLiked = false;

std::int32_t GameData::selectedLevelIdx = 0;
std::string GameData::selectedLevel = "GrassLand";
std::string GameData::userID;
bool GameData::welcomeScene = true;

std::shared_ptr<engine::LocalStorage> GameData::storage_;

const std::array<EnemyWave, GameData::MAX_FORTS> GameData::grassLandEnemies{{
    {1, 1},       {1, 1, 1}, {1, 1, 1, 1}, {0, 1},          {2, 1, 1},       {2, 1, 1, 1}, {2, 2, 1, 1, 1},
    {3, 2, 1},    {0, 2, 1}, {3, 2, 2},    {3, 2, 2, 1},    {2, 2, 2, 2, 1}, {3, 3, 1},    {0, 4, 3, 2},
    {4, 2, 2, 2}, {4, 3, 2}, {4, 3, 3, 1}, {5, 3, 3, 2, 1}, {5, 4, 4, 3, 2}, {0, 5, 4, 2},
}};

const std::array<EnemyWave, GameData::MAX_FORTS> GameData::woodsEnemies{{
    {2, 1},          {2, 2, 1},       {2, 2, 2, 1},    {0, 2, 1},       {3, 1, 1},
    {3, 1, 1, 1},    {3, 2, 1, 1, 1}, {3, 2, 1},       {0, 3, 1},       {3, 2, 2},
    {4, 2, 2, 1},    {3, 2, 2, 2, 2}, {3, 3, 2},       {0, 4, 3, 3},    {4, 3, 3, 2},
    {4, 4, 2, 1, 1}, {4, 4, 3},       {5, 4, 3, 2, 1}, {5, 5, 4, 3, 3}, {0, 5, 4, 3},
}};

const std::array<EnemyWave, GameData::MAX_FORTS>* GameData::enemyWavesOf(std::string_view levelName) {
  if (levelName == levelNames[0]) return &grassLandEnemies;
  if (levelName == levelNames[1]) return &woodsEnemies;
  return nullptr;
}

// --- first-run values --------------------------------------------------------

AbilityRecord GameData::tableAbility(std::size_t i) {
  return {std::string(abilities[i]), std::string(abilitiesIcons[i]), 0,
          abilitiesCosts[i],         abilitiesPowerCosts[i],         abilitiesCooldown[i]};
}

std::vector<LevelRecord> GameData::firstRunLevels() {
  std::vector<LevelRecord> out;
  for (std::size_t i = 0; i < levelNames.size(); ++i) out.push_back({0, i > 0});
  return out;
}

std::vector<AbilityRecord> GameData::firstRunAbilities() {
  std::vector<AbilityRecord> out;
  for (std::size_t i = 0; i < abilities.size(); ++i) out.push_back(tableAbility(i));
  return out;
}

void GameData::setFirstRunValues() {
  coins = 0;
  abilityPower = 0;
  levels = firstRunLevels();
  hero = HeroRecord{1, 0, 1, 0, 1, 1, 1, 1};
  heroAbilities = firstRunAbilities();
  units = {0, 0, 0, 0};
  effects = true;
  music = true;
  ads = true;
  facebookPageLiked = false;
}

void GameData::reset() {
  setFirstRunValues();
  DRAG_SENSITIVITY_X = 15;
  DRAG_SENSITIVITY_Y = 20;
  selectedLevelIdx = 0;
  selectedLevel = std::string(levelNames[0]);
  userID.clear();
  welcomeScene = true;
  storage_.reset();
}

// --- creation ------------------------------------------------------------------

GameData::GameData(engine::Point scaleFactor) {
  // Assigned, not multiplied in place, so a second creation does not scale twice.
  DRAG_SENSITIVITY_X = Numbers::toInt32(15 * scaleFactor.x);
  DRAG_SENSITIVITY_Y = Numbers::toInt32(20 * scaleFactor.y);

  if (!storage_)
    storage_ = std::make_shared<engine::LocalStorage>(engine::LocalStorage::defaultFolder(),
                                                      engine::WallClock::system(),
                                                      [](const std::string& line) { FileLogger::log(line); });
  engine::LocalStorage::LoadResult loaded = storage_->load(RECORD_NAME, isLoadableRecord);
  SavedValues values;
  if (loaded.source != engine::LocalStorage::Source::None && readRecord(loaded.record, values)) {
    apply(values);
    loadNewData();
  } else {
    newSave();
  }
}

bool GameData::isLoadableRecord(const Record& record) {
  SavedValues ignored;
  return readRecord(record, ignored);
}

bool GameData::backwardsCompatibility(Record& record) {
  if (!migrateHeroLevel(record)) return false;
  if (!migrateUnlocked(record)) return false;
  dropAreaKey(record, "name");
  dropAreaKey(record, "cost");
  return true;
}

bool GameData::readRecord(const Record& stored, SavedValues& out) {
  // A record exists exactly when it holds savedCoins; anything else in the file is not ours to replace.
  if (!stored.is_object() || !stored.contains("savedCoins") || !areaListUsable(stored)) return false;
  auto heroIt = stored.find("hero");
  if (heroIt == stored.end() || !heroIt->is_object()) return false;

  Record record = stored;
  if (!backwardsCompatibility(record)) return false;

  if (!readWhole(record, "savedCoins", out.coins, 0) ||
      !readWhole(record, "savedAbilityPower", out.abilityPower, 0))
    return false;

  out.levels.clear();
  for (const Record& area : record["savedLevels"]) {
    LevelRecord level;
    if (!readWhole(area, "battles", level.battles, 0, MAX_FORTS) || !readBool(area, "locked", level.locked))
      return false;
    out.levels.push_back(level);
  }

  const Record& h = record["hero"];
  HeroRecord& hero = out.hero;
  if (!readWhole(h, "level", hero.level, 1) || !readWhole(h, "battlesWon", hero.battlesWon, 0) ||
      !readWhole(h, "nextLevelBattles", hero.nextLevelBattles, 1) ||
      !readWhole(h, "points", hero.points, 0) || !readWhole(h, "strength", hero.strength, 1) ||
      !readWhole(h, "armor", hero.armor, 1) || !readWhole(h, "intellect", hero.intellect, 1) ||
      !readWhole(h, "tactics", hero.tactics, 1))
    return false;

  auto abilitiesIt = record.find("heroAbilities");
  if (abilitiesIt == record.end() || !abilitiesIt->is_array()) return false;
  out.heroAbilities.clear();
  for (const Record& a : *abilitiesIt) {
    if (!a.is_object()) return false;
    AbilityRecord ability;
    if (!readText(a, "name", ability.name) || !readWhole(a, "level", ability.level, 0)) return false;
    // The refresh fills what the tables know for a known ability; an unknown one must carry it all.
    const bool known = tableIndexOf(ability.name, abilities) >= 0;
    if (!(known && ability.level == 0) || a.contains("cost"))
      if (!readWhole(a, "cost", ability.cost, 0)) return false;
    if (!known || a.contains("icon"))
      if (!readText(a, "icon", ability.icon)) return false;
    if (!known || a.contains("powerCost"))
      if (!readWhole(a, "powerCost", ability.powerCost, 0)) return false;
    if (!known || a.contains("cooldown"))
      if (!readWhole(a, "cooldown", ability.cooldown, 0)) return false;
    out.heroAbilities.push_back(std::move(ability));
  }

  auto unitsIt = record.find("units");
  if (unitsIt == record.end() || !unitsIt->is_array() || unitsIt->size() != UNIT_SLOTS) return false;
  for (std::size_t i = 0; i < UNIT_SLOTS; ++i) {
    const Record& slot = (*unitsIt)[i];
    if (!slot.is_number()) return false;
    double cut = std::trunc(slot.get<double>());
    if (!(cut >= 0 && cut <= MAX_SOLDIER_LEVEL)) return false;
    out.units[i] = static_cast<std::int32_t>(cut);
  }

  if (!readBool(record, "savedEffects", out.effects) || !readBool(record, "savedMusic", out.music) ||
      !readBool(record, "savedAds", out.ads))
    return false;
  out.facebookPageLiked = false;
  if (record.contains("savedFacebookPageLiked") &&
      !readBool(record, "savedFacebookPageLiked", out.facebookPageLiked))
    return false;
  return true;
}

void GameData::apply(const SavedValues& v) {
  coins = v.coins;
  abilityPower = v.abilityPower;
  levels = v.levels;
  hero = v.hero;
  heroAbilities = v.heroAbilities;
  units = v.units;
  effects = v.effects;
  music = v.music;
  ads = v.ads;
  facebookPageLiked = v.facebookPageLiked;
}

void GameData::loadNewData() {
  while (levels.size() < levelNames.size()) levels.push_back({0, true});
  for (AbilityRecord& ability : heroAbilities) {
    std::int32_t i = tableIndexOf(ability.name, abilities);
    if (i < 0) continue;
    ability.icon = std::string(abilitiesIcons[i]);
    ability.powerCost = abilitiesPowerCosts[i];
    ability.cooldown = abilitiesCooldown[i];
    // An upgraded ability keeps the cost of its next upgrade.
    if (ability.level == 0) ability.cost = abilitiesCosts[i];
  }
  // By position, as the tables grew: a short list gets the rows from its length on.
  for (std::size_t i = heroAbilities.size(); i < abilities.size(); ++i)
    heroAbilities.push_back(tableAbility(i));
  saveToDisk();
}

void GameData::newSave() {
  setFirstRunValues();
  saveToDisk();
  FileLogger::log("***FIRST TIME RUN***");
}

// --- saving and the score ------------------------------------------------------

Record GameData::toRecord() {
  Record record = Record::object();
  record["savedCoins"] = coins;
  record["savedAbilityPower"] = abilityPower;
  Record areas = Record::array();
  for (const LevelRecord& level : levels)
    areas.push_back({{"battles", level.battles}, {"locked", level.locked}});
  record["savedLevels"] = std::move(areas);
  record["hero"] = {{"level", hero.level},
                    {"battlesWon", hero.battlesWon},
                    {"nextLevelBattles", hero.nextLevelBattles},
                    {"points", hero.points},
                    {"strength", hero.strength},
                    {"armor", hero.armor},
                    {"intellect", hero.intellect},
                    {"tactics", hero.tactics}};
  Record list = Record::array();
  for (const AbilityRecord& a : heroAbilities)
    list.push_back({{"name", a.name},
                    {"icon", a.icon},
                    {"level", a.level},
                    {"cost", a.cost},
                    {"powerCost", a.powerCost},
                    {"cooldown", a.cooldown}});
  record["heroAbilities"] = std::move(list);
  record["units"] = units;
  record["savedEffects"] = effects;
  record["savedMusic"] = music;
  record["savedAds"] = ads;
  record["savedFacebookPageLiked"] = facebookPageLiked;
  return record;
}

bool GameData::saveToDisk() {
  if (!storage_) return false;
  return storage_->save(RECORD_NAME, toRecord());
}

double GameData::calculateScore() {
  double score = hero.level * 100.0;
  score +=
      ((hero.strength - 1.0) + (hero.armor - 1.0) + (hero.intellect - 1.0) + (hero.tactics - 1.0)) * 50.0;
  for (const AbilityRecord& a : heroAbilities) score += a.level * 50.0;
  for (std::int32_t slot : units) score += slot * 100.0;
  for (const LevelRecord& level : levels) score += level.battles * 25.0;
  return score;
}

void GameData::addCoins(std::int32_t amount) { coins = Numbers::clampedAdd(coins, amount, 0, INT_MAX32); }

void GameData::addAbilityPower(std::int32_t amount) {
  abilityPower = Numbers::clampedAdd(abilityPower, amount, 0, INT_MAX32);
}

std::int32_t GameData::maxAbilityPowerCost() {
  std::int32_t best = 0;
  for (const AbilityRecord& a : heroAbilities) best = std::max(best, a.powerCost);
  return best;
}

void GameData::useStorage(std::shared_ptr<engine::LocalStorage> storage) { storage_ = std::move(storage); }

const std::shared_ptr<engine::LocalStorage>& GameData::storage() { return storage_; }

}  // namespace quorrin
