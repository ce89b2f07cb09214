/*
 * Keeps the player's progress in static fields and moves it between them and one JSON record in a
 * LocalStorage. Creating a GameData picks the storage, loads the record and completes it from the
 * tables, or makes a first-run record, and in both cases saves straight away. Reading goes through
 * a SavedValues copy: the read functions mend bad values one by one, a SaveRepairs logs and counts
 * the mends, and apply() then copies the result into the fields. Saving runs the other way, from
 * the fields through toRecord() to the storage. A new saved value therefore needs its place in
 * SavedValues, setFirstRunValues(), readRecord(), apply() and toRecord().
 */
#include "game/generic/GameData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/storage/LocalStorage.h"
#include "game/utils/FileLogger.h"
#include "game/utils/Numbers.h"

namespace quorrin {

// What a read had to mend, each as a log line; the record is kept and the mended values saved back.
class SaveRepairs {
public:
  // Counts as well as logs, so that readRecord() can close with one summary line. `now` is the
  // value that takes the bad one's place, already as text.
  void note(const std::string& path, const std::string& problem, const std::string& now) {
    FileLogger::log("Saved record repaired: " + path + " " + problem + ", now " + now);
    ++count_;
  }
  int count() const { return count_; }

private:
  int count_ = 0;
};

using Record = engine::LocalStorage::Record;

namespace {

constexpr std::int32_t INT_MAX32 = std::numeric_limits<std::int32_t>::max();

// A short view of a bad value for the log.
std::string shown(const Record& value) {
  // The replace handler matters here: with the library's default strict one, dump() throws on a
  // string that is not valid UTF-8, and a damaged record is just what gets logged.
  std::string text = value.dump(-1, ' ', false, Record::error_handler_t::replace);
  // 37 bytes and three dots make 40, so a shortened text is never longer than the longest one
  // shown whole.
  return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// Null both for a missing key and for a value that is no object, so callers can look into damaged
// data without testing its type first. A key that holds JSON null still gives a pointer. The
// pointer leads into `object` and lasts only as long as that record stays unchanged.
const Record* member(const Record& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// A whole number: a fraction is cut toward zero; a value outside [low, high] is clamped; a missing value
// or one that is no number takes `fallback`, its first-run value.
std::int32_t readWhole(const Record* value, const std::string& path, std::int32_t fallback,
                       SaveRepairs& repairs, std::int32_t low, std::int32_t high = INT_MAX32) {
  if (!value) {
    repairs.note(path, "missing", std::to_string(fallback));
    return fallback;
  }
  // Text is not converted: a saved "5" in quotes counts as no number and takes the fallback.
  if (!value->is_number()) {
    repairs.note(path, shown(*value) + " is no number", std::to_string(fallback));
    return fallback;
  }
  // Cutting comes before the range test, so with low 0 a saved -0.5 becomes 0 and passes, while
  // -1.5 becomes -1 and is clamped. A fraction cut inside the range is not logged as a repair.
  double cut = std::trunc(value->get<double>());
  // NaN needs its own test: both comparisons below are false for it, and it would reach the cast,
  // which is undefined for NaN.
  if (std::isnan(cut)) {
    repairs.note(path, "is no number", std::to_string(fallback));
    return fallback;
  }
  if (cut < low || cut > high) {
    std::int32_t clamped = cut < low ? low : high;
    repairs.note(path, shown(*value) + " is out of range", std::to_string(clamped));
    return clamped;
  }
  // The range test above is what makes this cast defined. A double holds every 32-bit whole number
  // exactly, so nothing is lost on the way.
  return static_cast<std::int32_t>(cut);
}

// Only JSON true and false count; a saved 0 or 1 is logged and replaced by the fallback.
bool readBool(const Record* value, const std::string& path, bool fallback, SaveRepairs& repairs) {
  if (value && value->is_boolean()) return value->get<bool>();
  repairs.note(path, value ? shown(*value) + " is no switch" : "missing", fallback ? "true" : "false");
  return fallback;
}

// The match is exact, case and spaces included. Callers must test for -1 before using the result
// as an index.
std::int32_t tableIndexOf(const std::string& name, const std::array<std::string_view, 4>& names) {
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<std::int32_t>(it - names.begin());
}

std::string at(const char* list, std::size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// The hero's limits follow from the level-up rule: from 1, ceil(n x 1.5) at every level.
constexpr std::int64_t grownByHalf(std::int64_t n) { return n + (n + 1) / 2; }
// Plays the level-up rule from level 1 with a count of 1: the counts run 1, 2, 3, 5, 8, 12 for
// levels 1 to 6. It stops at the level whose next count would pass INT_MAX32. The 64-bit
// arithmetic lets that too large count be computed and compared instead of overflowing.
constexpr std::int32_t levelWhereTheCountRunsOut() {
  std::int64_t n = 1;
  std::int32_t level = 1;
  while (grownByHalf(n) <= INT_MAX32) {
    n = grownByHalf(n);
    ++level;
  }
  return level;
}
// Ties the header's plain number to the rule, so a change to either alone stops the build.
static_assert(GameData::MAX_HERO_LEVEL == levelWhereTheCountRunsOut());
// Checks the limit from both sides: 1431655764 grows to 2147483646, which fits, and 1431655765 to
// 2147483648, one more than 32 bits hold.
static_assert(grownByHalf(GameData::MAX_NEXT_LEVEL_BATTLES) <= INT_MAX32 &&
              grownByHalf(GameData::MAX_NEXT_LEVEL_BATTLES + 1) > INT_MAX32);

}  // namespace

// A staging copy of all saved values. The read functions fill it, and the live fields change only
// in apply(), so a refused record leaves them as they were.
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
// Runs before main(). The tables it reads are constexpr, so they are ready by then, whatever the
// order in which other static objects are built.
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
// True from a failed save until the next one that succeeds; it lets saveToDisk() log the recovery
// once.
bool GameData::saveFailing_ = false;
bool GameData::loaded_ = false;

// The outer braces are the std::array's, the inner ones those of the array it wraps. The fourth
// row, {0, 1}, gives fort 4 the commander at position 0 and a level-1 soldier at position 1.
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

// An area added to levelNames needs its own branch here, or its lookup gives null. The result
// points at a static table, so the caller never frees it.
const std::array<EnemyWave, GameData::MAX_FORTS>* GameData::enemyWavesOf(std::string_view levelName) {
  if (levelName == levelNames[0]) return &grassLandEnemies;
  if (levelName == levelNames[1]) return &woodsEnemies;
  return nullptr;
}

// --- first-run values --------------------------------------------------------

AbilityRecord GameData::tableAbility(std::size_t i) {
  // Builds the row at level 0 with its base cost as the price of learning it. The index is not
  // checked, so it must be below abilities.size().
  return {std::string(abilities[i]), std::string(abilitiesIcons[i]), 0,
          abilitiesCosts[i],         abilitiesPowerCosts[i],         abilitiesCooldown[i]};
}

std::vector<LevelRecord> GameData::firstRunLevels() {
  std::vector<LevelRecord> out;
  // No battles won anywhere, and every area but the first locked.
  for (std::size_t i = 0; i < levelNames.size(); ++i) out.push_back({0, i > 0});
  return out;
}

std::vector<AbilityRecord> GameData::firstRunAbilities() {
  std::vector<AbilityRecord> out;
  for (std::size_t i = 0; i < abilities.size(); ++i) out.push_back(tableAbility(i));
  return out;
}

// Touches the saved values only; the selected area, the user ID and the drag distances keep
// theirs. reset() sets those too.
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
  // With the storage gone, saveToDisk() returns false until useStorage() or a new GameData
  // supplies another.
  storage_.reset();
  saveFailing_ = false;
  loaded_ = false;
}

// --- creation ------------------------------------------------------------------

GameData::GameData(engine::Point scaleFactor) {
  // Assigned, not multiplied in place, so a second creation does not scale twice.
  DRAG_SENSITIVITY_X = Numbers::toInt32(15 * scaleFactor.x);
  DRAG_SENSITIVITY_Y = Numbers::toInt32(20 * scaleFactor.y);

  // A storage set through useStorage(), or left from an earlier creation, is kept; the default
  // folder is used only when there is none.
  if (!storage_)
    storage_ = std::make_shared<engine::LocalStorage>(engine::LocalStorage::defaultFolder(),
                                                      engine::WallClock::system(),
                                                      [](const std::string& line) { FileLogger::log(line); });
  // A folder that cannot be written does not stop the start: the problem is reported and the load
  // below still runs, so existing progress can still be shown.
  if (auto problem = storage_->writeProblem())
    reportSaveProblem("***SAVES DISABLED*** the data folder " + storage_->folder().string() +
                      " cannot be written (" + *problem + "): progress will not be kept");
  engine::LocalStorage::LoadResult loaded = storage_->load(RECORD_NAME, isLoadableRecord);
  // The order matters: loadRecord() fills the fields, then loadNewData() completes and saves them.
  // With no source, or a record that loadRecord() refuses, the first-run values are written
  // instead.
  if (loaded.source != engine::LocalStorage::Source::None && loadRecord(loaded.record))
    loadNewData();
  else
    newSave();
  // Set last, once the fields hold this run's record.
  loaded_ = true;
}

bool GameData::isLoadableRecord(const Record& record) {
  // A record exists exactly when it holds savedCoins; anything else in the file is not ours to replace.
  return record.is_object() && record.contains("savedCoins");
}

// Neither adds missing areas nor saves; the constructor has loadNewData() do both afterwards.
bool GameData::loadRecord(const Record& record) {
  SavedValues values;
  if (!readRecord(record, values)) return false;
  apply(values);
  return true;
}

// The key savedCoins must exist, but its value may be anything: a text there passes the test and
// is then mended to 0 like any other bad number.
bool GameData::readRecord(const Record& record, SavedValues& out) {
  if (!isLoadableRecord(record)) return false;
  SaveRepairs repairs;
  out.coins = readWhole(member(record, "savedCoins"), "savedCoins", 0, repairs, 0);
  out.abilityPower = readWhole(member(record, "savedAbilityPower"), "savedAbilityPower", 0, repairs, 0);
  readAreas(record, out, repairs);
  readHero(record, out, repairs);
  readAbilities(record, out, repairs);
  readUnits(record, out, repairs);
  out.effects = readBool(member(record, "savedEffects"), "savedEffects", true, repairs);
  out.music = readBool(member(record, "savedMusic"), "savedMusic", true, repairs);
  out.ads = readBool(member(record, "savedAds"), "savedAds", true, repairs);
  // Records of earlier versions lack the like flag: the reward is simply not given yet.
  const Record* liked = member(record, "savedFacebookPageLiked");
  out.facebookPageLiked = liked && readBool(liked, "savedFacebookPageLiked", false, repairs);
  if (repairs.count() > 0)
    FileLogger::log("Saved record: " + std::to_string(repairs.count()) + " value(s) repaired, the rest kept");
  return true;
}

void GameData::readAreas(const Record& record, SavedValues& out, SaveRepairs& repairs) {
  const Record* areas = member(record, "savedLevels");
  out.levels.clear();
  // An empty list is refused with the rest, because the first element is looked at below.
  if (!areas || !areas->is_array() || areas->empty()) {
    repairs.note("savedLevels", areas ? shown(*areas) + " is no list of areas" : "missing",
                 "the first-run areas");
    out.levels = firstRunLevels();
    return;
  }
  // Old versions saved `unlocked`, the inverse of `locked`; the first area record tells which shape
  // the list has. Their `name` and `cost` keys are the tables' now and are not read.
  const bool oldUnlocked = member((*areas)[0], "unlocked") != nullptr;
  // The saved length is kept: loadNewData() adds areas that a short list lacks, and entries beyond
  // the tables stay in the list.
  for (std::size_t i = 0; i < areas->size(); ++i) {
    const Record& area = (*areas)[i];
    const std::string path = at("savedLevels", i);
    const bool firstRunLocked = i > 0;
    if (!area.is_object()) {
      repairs.note(path, shown(area) + " is no area record", "the first-run area");
      out.levels.push_back({0, firstRunLocked});
      continue;
    }
    LevelRecord level;
    level.battles = readWhole(member(area, "battles"), path + ".battles", 0, repairs, 0, MAX_FORTS);
    // The fallback is inverted along with the value. For the second area, a broken `unlocked`
    // reads as false and so gives locked, as in a first run. An entry without `unlocked` in an old
    // list is read through `locked`.
    if (const Record* unlocked = member(area, "unlocked"); oldUnlocked && unlocked)
      level.locked = !readBool(unlocked, path + ".unlocked", !firstRunLocked, repairs);
    else
      level.locked = readBool(member(area, "locked"), path + ".locked", firstRunLocked, repairs);
    out.levels.push_back(level);
  }
}

void GameData::readHero(const Record& record, SavedValues& out, SaveRepairs& repairs) {
  HeroRecord& hero = out.hero;
  hero = HeroRecord{};
  const Record* saved = member(record, "hero");
  if (!saved || !saved->is_object()) {
    repairs.note("hero", saved ? shown(*saved) + " is no hero record" : "missing", "the first-run hero");
    return;
  }
  const Record& h = *saved;
  const Record* areas = member(record, "savedLevels");
  const Record* firstArea = areas && areas->is_array() && !areas->empty() ? &(*areas)[0] : nullptr;
  // The old shape is recognised by two signs together: the hero has no level and the first area
  // has one. toRecord() writes the level into the hero, so a record saved back takes the other
  // branch next time and the points below are not granted twice.
  if (!member(h, "level") && firstArea && member(*firstArea, "level")) {
    // Old versions kept the hero's level and next-level count in the first area record.
    hero.level = readWhole(member(*firstArea, "level"), "savedLevels[0].level", 1, repairs, 1, MAX_HERO_LEVEL);
    hero.battlesWon = 0;
    hero.nextLevelBattles = readWhole(member(*firstArea, "nextLevelBattles"), "savedLevels[0].nextLevelBattles",
                                      1, repairs, 1, MAX_NEXT_LEVEL_BATTLES);
    const Record* points = member(h, "points");
    // Missing points are normal in the old shape and pass as 0 without a repair line.
    std::int32_t held = points ? readWhole(points, "hero.points", 0, repairs, 0, MAX_HERO_ATTRIBUTE) : 0;
    // Two points for each level gained: a level-5 hero holding 3 points gets 3 + 2 x 4 = 11. The
    // level is at most 52, so the grant is at most 102, and the sum stops at MAX_HERO_ATTRIBUTE.
    hero.points = Numbers::clampedAdd(held, 2 * (hero.level - 1), 0, MAX_HERO_ATTRIBUTE);
  } else {
    // Each value is held to its own range only; the level and the next-level count are not checked
    // against each other.
    hero.level = readWhole(member(h, "level"), "hero.level", 1, repairs, 1, MAX_HERO_LEVEL);
    hero.battlesWon = readWhole(member(h, "battlesWon"), "hero.battlesWon", 0, repairs, 0);
    hero.nextLevelBattles = readWhole(member(h, "nextLevelBattles"), "hero.nextLevelBattles", 1, repairs, 1,
                                      MAX_NEXT_LEVEL_BATTLES);
    hero.points = readWhole(member(h, "points"), "hero.points", 0, repairs, 0, MAX_HERO_ATTRIBUTE);
  }
  // Both shapes keep the attributes in the hero record. The lowest value is 1 because an attribute
  // starts there, and calculateScore() subtracts that 1.
  hero.strength = readWhole(member(h, "strength"), "hero.strength", 1, repairs, 1, MAX_HERO_ATTRIBUTE);
  hero.armor = readWhole(member(h, "armor"), "hero.armor", 1, repairs, 1, MAX_HERO_ATTRIBUTE);
  hero.intellect = readWhole(member(h, "intellect"), "hero.intellect", 1, repairs, 1, MAX_HERO_ATTRIBUTE);
  hero.tactics = readWhole(member(h, "tactics"), "hero.tactics", 1, repairs, 1, MAX_HERO_ATTRIBUTE);
}

void GameData::readAbilities(const Record& record, SavedValues& out, SaveRepairs& repairs) {
  const Record* list = member(record, "heroAbilities");
  // Starting from the full table means an entry that is dropped or absent needs no further work:
  // its row is already at level 0.
  out.heroAbilities = firstRunAbilities();
  if (!list || !list->is_array()) {
    repairs.note("heroAbilities", list ? shown(*list) + " is no list" : "missing", "the first-run abilities");
    return;
  }
  // The list always holds the game's four abilities in table order. A saved entry is matched to its row by
  // name and gives only its level (and the cost of its next upgrade); the icon and the other numbers are
  // the tables', so nothing from the file ever names a texture. Rows the list lacks stay at level 0.
  std::array<std::int32_t, abilities.size()> from{};
  // from[r] is the list index of the entry that first filled row r. It starts at -1 because 0 is a
  // real index.
  from.fill(-1);
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Record& a = (*list)[i];
    const std::string path = at("heroAbilities", i);
    const Record* name = member(a, "name");
    std::int32_t row = -1;
    if (name && name->is_string()) {
      // The name decides the row and the place in the list does not, so a reordered list still
      // reads correctly.
      row = tableIndexOf(name->get<std::string>(), abilities);
      if (row < 0) {
        repairs.note(path, "names " + shown(*name) + ", no ability of the game", "dropped");
        continue;
      }
    } else if (i < abilities.size()) {
      // A record without a name in the tables' range stands for the row at its place.
      row = static_cast<std::int32_t>(i);
      repairs.note(path, a.is_object() ? "has no name" : shown(a) + " is no ability record",
                   "the first-run " + std::string(abilities[i]));
      // An entry that is no object has nothing to read, so its row keeps the first-run values. An
      // object without a name goes on, and its level is read for the row at its place.
      if (!a.is_object()) continue;
    } else {
      repairs.note(path, a.is_object() ? "has no name" : shown(a) + " is no ability record", "dropped");
      continue;
    }
    const std::size_t r = static_cast<std::size_t>(row);
    AbilityRecord ability = tableAbility(r);
    ability.level = readWhole(member(a, "level"), path + ".level", 0, repairs, 0);
    // The refresh sets the cost of an unlearnt one from the tables.
    if (ability.level > 0)
      ability.cost = readWhole(member(a, "cost"), path + ".cost", nextCost(r, ability.level), repairs, 0);
    if (from[r] >= 0) {
      // The same ability twice: the player keeps the further one.
      AbilityRecord& kept = out.heroAbilities[r];
      // Levels 2 and 5 of one ability give 5 in either order, with the cost that belongs to it; at
      // equal levels the earlier entry stays. `ability` may be moved from here, so the log line
      // reads `kept`.
      if (ability.level > kept.level) kept = std::move(ability);
      repairs.note(path, "repeats " + std::string(abilities[r]) + " of " + at("heroAbilities", static_cast<std::size_t>(from[r])),
                   "merged at level " + std::to_string(kept.level));
      continue;
    }
    // Set for the first entry only, so a third repeat is also logged against the first.
    from[r] = static_cast<std::int32_t>(i);
    out.heroAbilities[r] = std::move(ability);
  }
}

void GameData::readUnits(const Record& record, SavedValues& out, SaveRepairs& repairs) {
  const Record* slots = member(record, "units");
  out.units = {0, 0, 0, 0};
  if (!slots || !slots->is_array()) {
    repairs.note("units", slots ? shown(*slots) + " is no list" : "missing", "four empty slots");
    return;
  }
  // A wrong length is logged but is no reason to drop the list.
  if (slots->size() != UNIT_SLOTS)
    repairs.note("units", "has " + std::to_string(slots->size()) + " slots instead of 4",
                 "the first four, empty ones added");
  // Both bounds are needed: the first ignores surplus entries, the second leaves absent slots at
  // 0. A saved [3, 7] becomes {3, 5, 0, 0}, the 7 clamped to MAX_SOLDIER_LEVEL.
  for (std::size_t i = 0; i < UNIT_SLOTS && i < slots->size(); ++i)
    out.units[i] = readWhole(&(*slots)[i], at("units", i), 0, repairs, 0, MAX_SOLDIER_LEVEL);
}

std::int32_t GameData::nextCost(std::size_t row, std::int32_t level) {
  // After an upgrade to level L the next upgrade costs the base times (L + 1).
  double cost = static_cast<double>(abilitiesCosts[row]) * (static_cast<double>(level) + 1.0);
  // Row 1 at level 2 costs 1000 x 3 = 3000. The product is formed as a double because a saved
  // level has no upper limit but 32 bits: row 3 at level 429496 would cost 2147485000, which is
  // cut to INT_MAX32.
  return cost >= INT_MAX32 ? INT_MAX32 : static_cast<std::int32_t>(cost);
}

// Plain copies that check nothing; the ranges have been enforced by the read functions.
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
  // Brings icon, power cost and cooldown back to the tables, so a changed table takes effect on
  // existing saves at the next start.
  for (AbilityRecord& ability : heroAbilities) {
    std::int32_t i = tableIndexOf(ability.name, abilities);
    // A name outside the tables has no row to copy from, and the -1 must not be used as an index.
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
  // Saves at every start with a loaded record, which is how repairs and older shapes reach the
  // disk.
  saveToDisk();
}

void GameData::newSave() {
  setFirstRunValues();
  saveToDisk();
  // Logged whether or not the save succeeded; a failure has its own line from saveToDisk().
  FileLogger::log("***FIRST TIME RUN***");
}

// --- saving and the score ------------------------------------------------------

Record GameData::toRecord() {
  Record record = Record::object();
  record["savedCoins"] = coins;
  record["savedAbilityPower"] = abilityPower;
  Record areas = Record::array();
  // Only `locked` is written, so the older `unlocked` shape is gone after one save.
  for (const LevelRecord& level : levels)
    areas.push_back({{"battles", level.battles}, {"locked", level.locked}});
  record["savedLevels"] = std::move(areas);
  // The JSON library turns a braced list of pairs that each start with a string into an object.
  // The keys here must match those readHero() looks for.
  record["hero"] = {{"level", hero.level},
                    {"battlesWon", hero.battlesWon},
                    {"nextLevelBattles", hero.nextLevelBattles},
                    {"points", hero.points},
                    {"strength", hero.strength},
                    {"armor", hero.armor},
                    {"intellect", hero.intellect},
                    {"tactics", hero.tactics}};
  // readAbilities() takes back the name, the level and, for a learnt ability, the cost; the other
  // three values are written but come from the tables on loading.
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
  // Without a storage nothing is tried, so nothing is reported and saveFailing_ stays as it is.
  if (!storage_) return false;
  if (storage_->save(RECORD_NAME, toRecord())) {
    if (saveFailing_) FileLogger::log("Progress saved again");
    saveFailing_ = false;
    return true;
  }
  // Every failed save is reported, not just the first in a row. Nothing is queued: the next save
  // builds the whole record anew from the fields.
  saveFailing_ = true;
  reportSaveProblem("***SAVE FAILED*** " + storage_->lastError() +
                    "; the progress stays in memory and the next save tries again");
  return false;
}

// The line is printed as an argument of "%s", not as the format itself, because it can contain a
// folder path with a percent sign.
void GameData::reportSaveProblem(const std::string& line) {
  FileLogger::log(line);
  // The log may go nowhere the player looks; a lost save must be seen.
  std::fprintf(stderr, "quorrin: %s\n", line.c_str());
}

// Coins, ability power and unspent points do not count. A level-3 hero with strength 2 and the
// other attributes at 1, one ability at level 1, one level-2 soldier and 4 battles gives 300 + 50
// + 50 + 200 + 100 = 700. Working in doubles keeps large saved levels from overflowing.
double GameData::calculateScore() {
  double score = hero.level * 100.0;
  score +=
      ((hero.strength - 1.0) + (hero.armor - 1.0) + (hero.intellect - 1.0) + (hero.tactics - 1.0)) * 50.0;
  for (const AbilityRecord& a : heroAbilities) score += a.level * 50.0;
  for (std::int32_t slot : units) score += slot * 100.0;
  for (const LevelRecord& level : levels) score += level.battles * 25.0;
  return score;
}

// Spending more than is held does not fail: 10 coins with an amount of -25 leave 0. A caller that
// must refuse such a purchase has to compare with `coins` first.
void GameData::addCoins(std::int32_t amount) { coins = Numbers::clampedAdd(coins, amount, 0, INT_MAX32); }

void GameData::addAbilityPower(std::int32_t amount) {
  abilityPower = Numbers::clampedAdd(abilityPower, amount, 0, INT_MAX32);
}

// Counts unlearnt abilities too, so with the four table rows the result is 30 from the first run
// on. An empty list gives 0.
std::int32_t GameData::maxAbilityPowerCost() {
  std::int32_t best = 0;
  for (const AbilityRecord& a : heroAbilities) best = std::max(best, a.powerCost);
  return best;
}

// Only swaps the storage and loads nothing. Call it before creating a GameData, whose constructor
// then reads from it; a null pointer makes the constructor build the default one.
void GameData::useStorage(std::shared_ptr<engine::LocalStorage> storage) { storage_ = std::move(storage); }

// Refers to the field itself, so a kept reference follows later changes. It is null before a
// storage is set and after reset().
const std::shared_ptr<engine::LocalStorage>& GameData::storage() { return storage_; }

}  // namespace quorrin
