/*
 * Runs GameData against a real LocalStorage in a temporary folder, with a fixed clock. A typical
 * test writes a record file, creates a GameData, whose constructor loads, migrates, repairs and
 * saves the record, and then compares the static fields, the file on disk and the log. As the
 * progress lives in statics, a second launch within a test has to go through relaunch, which
 * resets them and attaches a new storage to the same folder. The last test needs no storage and
 * checks the enemy tables alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "engine/storage/LocalStorage.h"
#include "engine/storage/WallClock.h"
#include "game/generic/GameData.h"
#include "game/utils/FileLogger.h"
#include "tests/TempFolder.h"

using namespace quorrin;
using Record = engine::LocalStorage::Record;
namespace fs = std::filesystem;

namespace {
constexpr std::int32_t I32_MAX = std::numeric_limits<std::int32_t>::max();

// SetUp leaves the folder empty and creates no GameData: each test first puts its files in place,
// because the constructor reads them at once.
class GameDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    FileLogger::reset();
    // The log lines and the names of files kept aside carry the time, so a fixed clock makes both
    // predictable. It is set again after each FileLogger reset that is followed by a check on such
    // output.
    FileLogger::setClock(clock);
    GameData::reset();
    attachStorage();
  }
  void TearDown() override {
    GameData::reset();
    FileLogger::reset();
  }

  void attachStorage() {
    // The callback sends the storage's own messages to FileLogger, which is why logHas can find
    // lines such as the one about using the backup.
    storage =
        std::make_shared<engine::LocalStorage>(dir, clock, [](const std::string& l) { FileLogger::log(l); });
    GameData::useStorage(storage);
  }
  // A new launch: every static back to its start, a fresh storage on the same folder.
  void relaunch(engine::Point scale = {1, 1}) {
    // The reset comes first, so that nothing loaded earlier can pass for something read from disk;
    // the storage is attached before the constructor, which needs it to load.
    GameData::reset();
    attachStorage();
    // The object goes at the end of this function, but what it loaded stays in the statics for the
    // test to check.
    GameData data(scale);
  }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  void writeRecord(const Record& r, const std::string& name = "Quorrin.json") { write(name, r.dump()); }
  // Binary on both sides, so that a file kept aside can be compared byte for byte. A file that
  // does not exist reads as an empty string.
  std::string read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  Record saved() const { return Record::parse(read("Quorrin.json")); }
  // Searches everything logged since the last FileLogger reset. A test that looks for the absence
  // of a line in a later launch must therefore reset the log before it.
  bool logHas(const std::string& text) const {
    return FileLogger::logString().find(text) != std::string::npos;
  }

  // A record of the present shape.
  static Record currentRecord(int coins = 1200) {
    // The values differ from a first run's on purpose: coins 1200, power 5, a level 2 hero, RAGE
    // at level 1, effects off and the like flag on. A default that slips in therefore shows.
    return Record::parse(R"({
      "savedCoins": )" + std::to_string(coins) +
                         R"(, "savedAbilityPower": 5,
      "savedLevels": [{"battles": 7, "locked": false}, {"battles": 0, "locked": true}],
      "hero": {"level": 2, "battlesWon": 1, "nextLevelBattles": 2, "points": 2,
               "strength": 1, "armor": 1, "intellect": 1, "tactics": 1},
      "heroAbilities": [
        {"name": "RAGE", "icon": "RageUI", "level": 1, "cost": 1000, "powerCost": 7, "cooldown": 20},
        {"name": "ARROW BARRAGE", "icon": "ArrowBarrageUI", "level": 0, "cost": 1000, "powerCost": 15, "cooldown": 25},
        {"name": "CANNONBALL BARRAGE", "icon": "CannonBallBarrageUI", "level": 0, "cost": 3000, "powerCost": 22,
         "cooldown": 30},
        {"name": "EXPLOSIVE SHOT", "icon": "ExplosiveShotUI", "level": 0, "cost": 5000, "powerCost": 30,
         "cooldown": 35}],
      "units": [1, 0, 0, 0],
      "savedEffects": false, "savedMusic": true, "savedAds": true, "savedFacebookPageLiked": true})");
  }

  // Declared before the storage, so the fixture's own storage pointer is released before the
  // folder object goes.
  testkit::TempFolder dir{"quorrin-gamedata"};
  std::shared_ptr<engine::FixedWallClock> clock =
      std::make_shared<engine::FixedWallClock>(engine::CalendarTime{2026, 3, 4, 3, 10, 20, 30, 0});
  std::shared_ptr<engine::LocalStorage> storage;
};

// What a launch without a usable record must save: the first area open and the second locked,
// attributes at 1, abilities at level 0 with their starting costs.
const char* const FIRST_RUN_RECORD = R"({
  "savedCoins": 0, "savedAbilityPower": 0,
  "savedLevels": [{"battles": 0, "locked": false}, {"battles": 0, "locked": true}],
  "hero": {"level": 1, "battlesWon": 0, "nextLevelBattles": 1, "points": 0,
           "strength": 1, "armor": 1, "intellect": 1, "tactics": 1},
  "heroAbilities": [
    {"name": "RAGE", "icon": "RageUI", "level": 0, "cost": 500, "powerCost": 7, "cooldown": 20},
    {"name": "ARROW BARRAGE", "icon": "ArrowBarrageUI", "level": 0, "cost": 1000, "powerCost": 15, "cooldown": 25},
    {"name": "CANNONBALL BARRAGE", "icon": "CannonBallBarrageUI", "level": 0, "cost": 3000, "powerCost": 22,
     "cooldown": 30},
    {"name": "EXPLOSIVE SHOT", "icon": "ExplosiveShotUI", "level": 0, "cost": 5000, "powerCost": 30, "cooldown": 35}],
  "units": [0, 0, 0, 0],
  "savedEffects": true, "savedMusic": true, "savedAds": true, "savedFacebookPageLiked": false})";
}  // namespace

TEST_F(GameDataTest, FirstRunWritesTheTenKeysInOrder) {
  GameData data;
  EXPECT_EQ(saved(), Record::parse(FIRST_RUN_RECORD)) << saved().dump(1);
  EXPECT_TRUE(logHas("Wed Mar 4 2026 10:20:30 GMT+0000:  ***FIRST TIME RUN***\n"));
  // A level 1 hero counts 100. Attributes at their starting 1 add nothing, nor do abilities and
  // soldiers at level 0.
  EXPECT_EQ(GameData::calculateScore(), 100);
  EXPECT_TRUE(GameData::welcomeScene);
  EXPECT_EQ(GameData::selectedLevel, "GrassLand");
}

TEST_F(GameDataTest, ScoreSumsLevelsAttributesAbilitiesSoldiersAndBattles) {
  GameData data;
  GameData::hero.level = 3;
  GameData::hero.strength = 2;
  GameData::hero.tactics = 3;
  GameData::heroAbilities[0].level = 1;
  GameData::heroAbilities[3].level = 2;
  GameData::units = {2, 1, 0, 0};
  GameData::levels[0].battles = 20;
  GameData::levels[1].battles = 4;
  // In order: 3 hero levels x 100; 3 attribute points above the starting 1 x 50; 3 ability levels
  // x 50; 3 soldier levels x 100; 24 battles x 25.
  EXPECT_EQ(GameData::calculateScore(), 300 + 150 + 150 + 300 + 600);
}

// A record already in the present shape must pass through migration and repair untouched, or each
// launch would alter the progress a little.
TEST_F(GameDataTest, PresentRecordLoadsAsSaved) {
  writeRecord(currentRecord());
  GameData data;
  EXPECT_EQ(GameData::coins, 1200);
  EXPECT_EQ(GameData::hero.points, 2);
  EXPECT_FALSE(GameData::effects);
  EXPECT_TRUE(GameData::facebookPageLiked);
  EXPECT_FALSE(logHas("FIRST TIME RUN"));
  EXPECT_EQ(saved(), currentRecord()) << "the refresh saves it back unchanged";
}

TEST_F(GameDataTest, RecordWithoutTheLikeKeyLoadsWithTheRewardNotGiven) {
  Record r = currentRecord();
  // The sample record has this flag true, so the false below can only come from the default.
  r.erase("savedFacebookPageLiked");
  writeRecord(r);
  GameData data;
  EXPECT_FALSE(GameData::facebookPageLiked);
  EXPECT_EQ(saved()["savedFacebookPageLiked"], false);
}

TEST_F(GameDataTest, MissingAreaRecordIsAppendedLockedAndSavedAtOnce) {
  Record r = currentRecord();
  // Takes away the second area, as in a record saved when there was just one. The constructor must
  // add it and save without waiting for the next saveToDisk.
  r["savedLevels"].erase(1);
  writeRecord(r);
  GameData data;
  ASSERT_EQ(GameData::levels.size(), 2u);
  EXPECT_EQ(GameData::levels[1], (LevelRecord{0, true}));
  EXPECT_EQ(saved()["savedLevels"][1], Record::parse(R"({"battles": 0, "locked": true})"));

  // A list longer than the areas stays as it is.
  r["savedLevels"] = Record::parse(R"([{"battles": 1, "locked": false}, {"battles": 2, "locked": false},
                                       {"battles": 3, "locked": true}])");
  // The longer list is written over the file the first launch saved, and relaunch clears the
  // levels still held in the statics.
  writeRecord(r);
  relaunch();
  EXPECT_EQ(GameData::levels.size(), 3u);
}

TEST_F(GameDataTest, MigrationMovesTheHeroLevelOutOfTheFirstArea) {
  Record r = currentRecord();
  r["hero"] = Record::parse(R"({"strength": 2, "armor": 1, "intellect": 1, "tactics": 1})");
  r["savedLevels"][0]["level"] = 4;
  r["savedLevels"][0]["nextLevelBattles"] = 5;
  writeRecord(r);
  GameData data;
  // Level 4 and its count 5 move over from the area, and each level past the first is worth 2
  // points: 2 x (4 - 1) = 6. No battles were recorded for the hero, so battlesWon is 0.
  EXPECT_EQ(GameData::hero, (HeroRecord{4, 0, 5, 6, 2, 1, 1, 1}));
  // The moved keys must go from the area. If they stayed, a later launch could meet them again
  // beside the hero's own level.
  EXPECT_EQ(saved()["savedLevels"][0], Record::parse(R"({"battles": 7, "locked": false})"));

  // Points already held are kept and added to.
  r["hero"]["points"] = 3;
  // The variable still holds the old shape, so the migration runs anew: 3 points held + 6 for the
  // levels = 9.
  writeRecord(r);
  relaunch();
  EXPECT_EQ(GameData::hero.points, 9);
}

// The meaning is turned round, not just the key renamed: unlocked true becomes locked false.
TEST_F(GameDataTest, MigrationTurnsUnlockedIntoLocked) {
  Record r = currentRecord();
  r["savedLevels"] =
      Record::parse(R"([{"battles": 3, "unlocked": true}, {"battles": 0, "unlocked": false}])");
  writeRecord(r);
  GameData data;
  EXPECT_EQ(GameData::levels, (std::vector<LevelRecord>{{3, false}, {0, true}}));
  EXPECT_EQ(saved()["savedLevels"], Record::parse(R"([{"battles": 3, "locked": false},
                                                     {"battles": 0, "locked": true}])"));
}

// Everything old at once: the hero's level in the area, unlocked instead of locked, areas with a
// name and a cost, one ability with outdated numbers and no like flag. The steps must not undo
// each other.
TEST_F(GameDataTest, OldestShapeRunsEveryStepInOrder) {
  writeRecord(Record::parse(R"({
    "savedCoins": 300, "savedAbilityPower": 2,
    "savedLevels": [{"battles": 9, "unlocked": true, "name": "GrassLand", "cost": 0, "level": 2, "nextLevelBattles": 3},
                    {"battles": 0, "unlocked": false, "name": "Woods", "cost": 2000}],
    "hero": {"points": 1, "strength": 1, "armor": 2, "intellect": 1, "tactics": 1},
    "heroAbilities": [{"name": "RAGE", "icon": "Rage", "level": 0, "cost": 300, "powerCost": 5, "cooldown": 9}],
    "units": [1, 1, 0, 0], "savedEffects": true, "savedMusic": false, "savedAds": true})"));
  GameData data;
  // 1 point held + 2 x (2 - 1) for the level = 3.
  EXPECT_EQ(GameData::hero, (HeroRecord{2, 0, 3, 3, 1, 2, 1, 1}));
  EXPECT_EQ(GameData::levels, (std::vector<LevelRecord>{{9, false}, {0, true}}));
  EXPECT_EQ(GameData::heroAbilities.size(), 4u);
  // Starting from the first-run record states what must come out as new: the four abilities with
  // RAGE back at cost 500, power 7 and cooldown 20, the areas without name and cost, and the like
  // flag false.
  Record expected = Record::parse(FIRST_RUN_RECORD);
  expected["savedCoins"] = 300;
  expected["savedAbilityPower"] = 2;
  expected["savedLevels"][0]["battles"] = 9;
  expected["hero"] = Record::parse(R"({"level": 2, "battlesWon": 0, "nextLevelBattles": 3, "points": 3,
                                       "strength": 1, "armor": 2, "intellect": 1, "tactics": 1})");
  expected["units"] = Record::parse("[1, 1, 0, 0]");
  expected["savedMusic"] = false;
  EXPECT_EQ(saved(), expected) << saved().dump(1);
}

TEST_F(GameDataTest, RefreshTakesAbilityNumbersFromTheTables) {
  Record r = currentRecord();
  r["heroAbilities"] = Record::parse(R"([
    {"name": "RAGE", "icon": "Old", "level": 2, "cost": 1500, "powerCost": 1, "cooldown": 1},
    {"name": "ARROW BARRAGE", "icon": "Old", "level": 0, "cost": 400, "powerCost": 1, "cooldown": 1}])");
  writeRecord(r);
  GameData data;
  ASSERT_EQ(GameData::heroAbilities.size(), 4u);
  // An upgraded ability keeps its saved cost, 1500 at level 2, while its icon, power cost and
  // cooldown come from the table.
  EXPECT_EQ(GameData::heroAbilities[0], (AbilityRecord{"RAGE", "RageUI", 2, 1500, 7, 20}));
  // At level 0 the saved cost 400 gives way to the table's 1000.
  EXPECT_EQ(GameData::heroAbilities[1], (AbilityRecord{"ARROW BARRAGE", "ArrowBarrageUI", 0, 1000, 15, 25}));
  EXPECT_EQ(GameData::heroAbilities[2],
            (AbilityRecord{"CANNONBALL BARRAGE", "CannonBallBarrageUI", 0, 3000, 22, 30}));
  EXPECT_EQ(GameData::heroAbilities[3],
            (AbilityRecord{"EXPLOSIVE SHOT", "ExplosiveShotUI", 0, 5000, 30, 35}));
  EXPECT_EQ(saved()["heroAbilities"].size(), 4u);
}

TEST_F(GameDataTest, RefreshDropsUnknownAbilitiesAndFillsTheRestByName) {
  Record r = currentRecord();
  r["heroAbilities"] = Record::parse(R"([
    {"name": "METEOR", "icon": "MeteorUI", "level": 3, "cost": 99, "powerCost": 40, "cooldown": 2},
    {"name": "CANNONBALL BARRAGE", "level": 0}])");
  writeRecord(r);
  GameData data;
  // The list always comes out in the table's order, whatever the record held: the saved CANNONBALL
  // BARRAGE moves from index 1 to 2, and the missing three are filled in around it.
  ASSERT_EQ(GameData::heroAbilities.size(), 4u);
  EXPECT_EQ(GameData::heroAbilities[0], (AbilityRecord{"RAGE", "RageUI", 0, 500, 7, 20}));
  EXPECT_EQ(GameData::heroAbilities[1].name, "ARROW BARRAGE");
  EXPECT_EQ(GameData::heroAbilities[2],
            (AbilityRecord{"CANNONBALL BARRAGE", "CannonBallBarrageUI", 0, 3000, 22, 30}));
  EXPECT_EQ(GameData::heroAbilities[3].name, "EXPLOSIVE SHOT");
  // The dropped METEOR cost 40, so 30 shows that it no longer counts.
  EXPECT_EQ(GameData::maxAbilityPowerCost(), 30);
  EXPECT_TRUE(logHas("Saved record repaired: heroAbilities[0] names \"METEOR\", no ability of the game, now dropped"))
      << FileLogger::logString();
}

// One bad entry in the list stopped every battle: its icon was looked up as a texture at every attack.
TEST_F(GameDataTest, SavedAbilitiesAreTheGamesFourMatchedByNameWithTheGamesIcons) {
  Record r = currentRecord();
  r["heroAbilities"] = Record::parse(R"([
    {"name": "Nope", "icon": "Nope", "level": 3, "cost": 9, "powerCost": 1, "cooldown": 1},
    {"name": "EXPLOSIVE SHOT", "icon": "../../../../etc/passwd", "level": 2, "cost": 15000, "powerCost": 1,
     "cooldown": 1},
    {"name": "../../../../etc/passwd", "icon": "../../../../etc/passwd", "level": 1},
    {"name": "RAGE", "icon": "Nope", "level": 1, "cost": 1000},
    {"name": "RAGE", "icon": "RageUI", "level": 3, "cost": 2000},
    {"name": "EXPLOSIVE SHOT", "icon": "ExplosiveShotUI", "level": 1, "cost": 10000}])");
  writeRecord(r);
  GameData data;
  // Of two entries with one name the higher level wins and brings its own cost, wherever it
  // stands: RAGE takes the later entry at level 3 with 2000, EXPLOSIVE SHOT the earlier one at
  // level 2 with 15000.
  const std::vector<AbilityRecord> expected{{"RAGE", "RageUI", 3, 2000, 7, 20},
                                            {"ARROW BARRAGE", "ArrowBarrageUI", 0, 1000, 15, 25},
                                            {"CANNONBALL BARRAGE", "CannonBallBarrageUI", 0, 3000, 22, 30},
                                            {"EXPLOSIVE SHOT", "ExplosiveShotUI", 2, 15000, 30, 35}};
  EXPECT_EQ(GameData::heroAbilities, expected);
  for (const char* line : {"heroAbilities[0] names \"Nope\", no ability of the game, now dropped",
                           "heroAbilities[2] names \"../../../../etc/passwd\", no ability of the game, now dropped",
                           "heroAbilities[4] repeats RAGE of heroAbilities[3], now merged at level 3",
                           "heroAbilities[5] repeats EXPLOSIVE SHOT of heroAbilities[1], now merged at level 2"})
    EXPECT_TRUE(logHas(std::string("Saved record repaired: ") + line)) << line << "\n" << FileLogger::logString();
  EXPECT_EQ(saved()["heroAbilities"], GameData::toRecord()["heroAbilities"]);

  // The four abilities twice are the four.
  Record twice = currentRecord();
  // A copy, because the loop appends to the very list it would otherwise be walking.
  const Record four = twice["heroAbilities"];
  for (const Record& a : four) twice["heroAbilities"].push_back(a);
  writeRecord(twice);
  relaunch();
  ASSERT_EQ(GameData::heroAbilities.size(), 4u);
  EXPECT_EQ(GameData::heroAbilities[0], (AbilityRecord{"RAGE", "RageUI", 1, 1000, 7, 20}));

  // The log is emptied so that the search covers the next launch alone: the merged list was saved
  // and needs no second repair.
  FileLogger::reset();
  relaunch();
  EXPECT_EQ(GameData::heroAbilities.size(), 4u);
  EXPECT_FALSE(logHas("repaired")) << FileLogger::logString();
}

// Cut towards zero, not rounded: 12.7 coins are 12 and a soldier level of 2.9 is 2.
TEST_F(GameDataTest, FractionsInWholeNumberFieldsAreCut) {
  Record r = currentRecord();
  r["savedCoins"] = 12.7;
  r["units"] = {2.9, 0, 0, 0};
  writeRecord(r);
  GameData data;
  EXPECT_EQ(GameData::coins, 12);
  EXPECT_EQ(GameData::units[0], 2);
}

TEST_F(GameDataTest, OneBadValueIsRepairedAndTheRestOfTheProgressKept) {
  // Each row spoils one part of the sample record and says what must come of it. The check runs
  // twice, after the launch that repairs and after the next one, so it must hold for the saved
  // result too.
  struct Case {
    const char* what;
    const char* path;  // as the repair's log line names it
    std::function<void(Record&)> spoil;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"negative coins", "savedCoins", [](Record& r) { r["savedCoins"] = -5; },
       [] { EXPECT_EQ(GameData::coins, 0); }},
      {"coins past 32 bits", "savedCoins", [](Record& r) { r["savedCoins"] = 3e9; },
       [] { EXPECT_EQ(GameData::coins, I32_MAX); }},
      {"coins as text", "savedCoins", [](Record& r) { r["savedCoins"] = "12"; },
       [] { EXPECT_EQ(GameData::coins, 0); }},
      {"hero level 0", "hero.level", [](Record& r) { r["hero"]["level"] = 0; },
       [] {
         // The level alone is raised to 1; the battle won, the next-level count 2 and the 2 points
         // stay.
         EXPECT_EQ(GameData::hero, (HeroRecord{1, 1, 2, 2, 1, 1, 1, 1}));
       }},
      {"old hero without a level anywhere", "hero.level", [](Record& r) { r["hero"].erase("level"); },
       [] { EXPECT_EQ(GameData::hero.level, 1); }},
      {"hero as a number", "hero", [](Record& r) { r["hero"] = 3; },
       [] { EXPECT_EQ(GameData::hero, HeroRecord{}); }},
      {"no areas", "savedLevels", [](Record& r) { r["savedLevels"] = Record::array(); },
       [] {
         // An empty list is rebuilt as in a first run, with the first area open: were both locked,
         // there would be nowhere to play.
         EXPECT_EQ(GameData::levels, (std::vector<LevelRecord>{{0, false}, {0, true}}));
       }},
      {"21 battles", "savedLevels[0].battles", [](Record& r) { r["savedLevels"][0]["battles"] = 21; },
       [] {
         // An area counts at most 20 battles, so 21 is lowered and the area is otherwise kept.
         EXPECT_EQ(GameData::levels[0], (LevelRecord{20, false}));
       }},
      {"area without locked", "savedLevels[1].locked", [](Record& r) { r["savedLevels"][1].erase("locked"); },
       [] {
         // Without the key the second area falls back to locked, so a damaged record does not open
         // it for free.
         EXPECT_EQ(GameData::levels[1], (LevelRecord{0, true}));
       }},
      {"area as text", "savedLevels[1]", [](Record& r) { r["savedLevels"][1] = "Woods"; },
       [] {
         EXPECT_EQ(GameData::levels[1], (LevelRecord{0, true}));
       }},
      {"three unit slots", "units", [](Record& r) { r["units"] = Record::parse("[3, 2, 1]"); },
       [] {
         // Missing slots are filled with 0 behind the saved ones, which keep their places; in the
         // next row the fifth is dropped.
         EXPECT_EQ(GameData::units, (std::array<std::int32_t, 4>{3, 2, 1, 0}));
       }},
      {"five unit slots", "units", [](Record& r) { r["units"] = Record::parse("[1, 2, 3, 4, 5]"); },
       [] {
         EXPECT_EQ(GameData::units, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
       }},
      {"soldier level 6", "units[0]", [](Record& r) { r["units"][0] = 6; },
       [] { EXPECT_EQ(GameData::units[0], 5); }},
      {"music switch as a number", "savedMusic", [](Record& r) { r["savedMusic"] = 0; },
       [] { EXPECT_TRUE(GameData::music); }},
      {"no effects switch", "savedEffects", [](Record& r) { r.erase("savedEffects"); },
       [] { EXPECT_TRUE(GameData::effects); }},
      {"like flag as text", "savedFacebookPageLiked", [](Record& r) { r["savedFacebookPageLiked"] = "yes"; },
       [] { EXPECT_FALSE(GameData::facebookPageLiked); }},
      {"upgraded ability without cost", "heroAbilities[0].cost",
       [](Record& r) { r["heroAbilities"][0].erase("cost"); },
       [] {
         // The cost is worked out again from the level. It grows by the starting cost with each
         // level, so RAGE at level 1 costs 500 x 2 = 1000.
         EXPECT_EQ(GameData::heroAbilities[0], (AbilityRecord{"RAGE", "RageUI", 1, 1000, 7, 20}));
       }},
      {"ability as a number", "heroAbilities[1]", [](Record& r) { r["heroAbilities"][1] = 7; },
       [] {
         // An entry that is no object has no name to match, so it is dropped and the ability comes
         // back from the table at level 0.
         EXPECT_EQ(GameData::heroAbilities[1],
                   (AbilityRecord{"ARROW BARRAGE", "ArrowBarrageUI", 0, 1000, 15, 25}));
       }},
      {"unknown ability", "heroAbilities[4]",
       [](Record& r) {
         // Appended behind the game's four, hence index 4 in the path of the log line.
         r["heroAbilities"].push_back(
             {{"name", "X"}, {"level", 2}, {"cost", 9}, {"powerCost", 3}, {"cooldown", 4}});
       },
       [] { EXPECT_EQ(GameData::heroAbilities.size(), 4u); }},
      {"hero level at 2^31 - 1", "hero.level", [](Record& r) { r["hero"]["level"] = I32_MAX; },
       [] { EXPECT_EQ(GameData::hero.level, GameData::MAX_HERO_LEVEL); }},
      {"old hero level at 2^31 - 1", "savedLevels[0].level",
       [](Record& r) {
         // Without a level of its own the hero takes the area's, so the huge number comes in
         // through the migration instead of the plain load.
         r["hero"].erase("level");
         r["savedLevels"][0]["level"] = I32_MAX;
         r["savedLevels"][0]["nextLevelBattles"] = 3;
       },
       [] {
         EXPECT_EQ(GameData::hero.level, GameData::MAX_HERO_LEVEL);
         // The level has to be capped before the points are worked out: 2 x (2^31 - 2) would not
         // fit in 32 bits. The first 2 are the points already held.
         EXPECT_EQ(GameData::hero.points, 2 + 2 * (GameData::MAX_HERO_LEVEL - 1));
       }},
      {"next-level count at 2^31 - 1", "hero.nextLevelBattles",
       [](Record& r) { r["hero"]["nextLevelBattles"] = I32_MAX; },
       [] { EXPECT_EQ(GameData::hero.nextLevelBattles, GameData::MAX_NEXT_LEVEL_BATTLES); }},
      {"points and attributes at 2^31 - 1", "hero.tactics",
       [](Record& r) {
         for (const char* key : {"points", "strength", "armor", "intellect", "tactics"}) r["hero"][key] = I32_MAX;
       },
       [] {
         // One limit serves the points and the four attributes alike. The row's path names just
         // tactics, but the comparison below covers all five.
         const std::int32_t most = GameData::MAX_HERO_ATTRIBUTE;
         EXPECT_EQ(GameData::hero, (HeroRecord{2, 1, 2, most, most, most, most, most}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileLogger::reset();
    FileLogger::setClock(clock);
    // Emptying the folder also removes the last case's backup, which could otherwise stand in for
    // the record under test.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Record bad = currentRecord();
    c.spoil(bad);
    writeRecord(bad);
    relaunch();
    c.check();
    EXPECT_EQ(GameData::abilityPower, 5) << "the rest of the progress stays";
    EXPECT_EQ(GameData::heroAbilities[0].level, 1);
    // The blank after the path matters: it keeps "hero" from being satisfied by a line about
    // "hero.level", and "units" by one about "units[0]".
    EXPECT_TRUE(logHas(std::string("Saved record repaired: ") + c.path + " ")) << FileLogger::logString();
    EXPECT_FALSE(logHas("FIRST TIME RUN"));
    // A record that can be repaired is mended in place. Setting it aside is for one that cannot be
    // read at all.
    for (const auto& entry : fs::directory_iterator(dir))
      EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << "nothing set aside";

    // What was mended is saved: the next launch has nothing left to repair.
    FileLogger::reset();
    relaunch();
    c.check();
    EXPECT_FALSE(logHas("repaired")) << FileLogger::logString();
  }
}

// A value nested this deep overflowed the stack when the record was copied or compared.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Here the whole record is refused, not mended value by value. The file must survive unchanged
// under another name, and the game goes on from the backup.
TEST_F(GameDataTest, RecordsThatCannotBeReadAreKeptAsideAndTheBackupUsed) {
  const std::pair<const char*, std::function<std::string()>> cases[] = {
      {"no savedCoins",
       [] {
         // Coins with a bad value are repaired, but a record without the key at all is not taken
         // for a record of this game.
         Record r = currentRecord();
         r.erase("savedCoins");
         return r.dump();
       }},
      {"not an object", [] { return std::string("[1, 2]"); }},
      {"a value nested 140,000 deep",
       [] {
         // Takes off the closing brace, adds one more key with the deep value and closes the
         // object again.
         std::string text = currentRecord().dump();
         return text.substr(0, text.size() - 1) + R"(, "extra": )" + nested(140000) + "}";
       }},
      {"a record just past the nesting limit",
       [] {
         std::string text = currentRecord().dump();
         // 32 brackets inside the record's own object are one too many; a later test loads 31.
         return text.substr(0, text.size() - 1) + R"(, "extra": )" + nested(32) + "}";
       }},
      {"a record past the size limit",
       [] {
         Record r = currentRecord();
         // The filler alone is as long as the limit, so the rest of the record takes the file over
         // it.
         r["extra"] = std::string(engine::LocalStorage::MAX_RECORD_BYTES, 'x');
         return r.dump();
       }},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string bad = text();
    write("Quorrin.json", bad);
    // 777 coins against the sample's 1200 tell which of the two files was loaded.
    writeRecord(currentRecord(777), "Quorrin.bak");
    relaunch();
    EXPECT_EQ(GameData::coins, 777);
    EXPECT_EQ(read("Quorrin.corrupt-20260304-102030.json"), bad) << "kept as it was";
    // The backup's progress is written back as the main record, so the next launch does not depend
    // on the backup.
    EXPECT_EQ(saved()["savedCoins"], 777);
  }
}

// Reading a record once took time in the square of its keys: 600,000 never started.
TEST_F(GameDataTest, ARecordWithManyUnusedKeysStillLoads) {
  // Written out as text: building it as an ordered value would take the square of its keys here too.
  std::string text = currentRecord().dump();
  // Removes the closing brace; the loop then adds some 650,000 characters of unused keys.
  text.pop_back();
  for (int i = 0; i < 60000; ++i) text += ",\"k" + std::to_string(i) + "\":0";
  text += "}";
  // Makes sure the test is about the number of keys: a text over the size limit would be refused
  // for its length.
  ASSERT_LT(text.size(), engine::LocalStorage::MAX_RECORD_BYTES);
  write("Quorrin.json", text);
  GameData data;
  EXPECT_EQ(GameData::coins, 1200);
  EXPECT_EQ(GameData::heroAbilities[0].level, 1);
  EXPECT_FALSE(fs::exists(dir / "Quorrin.corrupt-20260304-102030.json"));
  EXPECT_EQ(read("Quorrin.bak"), text) << "the record replaced is the backup";
  // The unused keys are not carried into the new save; they remain in the backup alone.
  EXPECT_EQ(saved(), GameData::toRecord());
}

TEST_F(GameDataTest, NestingWithinTheLimitStillLoads) {
  std::string text = currentRecord().dump();
  write("Quorrin.json", text.substr(0, text.size() - 1) + R"(, "extra": )" + nested(31) + "}");
  GameData data;
  EXPECT_EQ(GameData::coins, 1200);
  EXPECT_FALSE(fs::exists(dir / "Quorrin.corrupt-20260304-102030.json"));
}

TEST_F(GameDataTest, TruncatedOrGarbageRecordStartsFromTheBackup) {
  // One text is a good record cut off after 60 characters, the other was never a record. The
  // second is written as two literals because the E of ELF is a hex digit and would otherwise be
  // read as part of the escape.
  for (std::string text : {currentRecord(5).dump().substr(0, 60), std::string("\x7f"
                                                                              "ELF garbage")}) {
    FileLogger::reset();
    FileLogger::setClock(clock);
    fs::remove_all(dir);
    fs::create_directories(dir);
    write("Quorrin.json", text);
    writeRecord(currentRecord(640), "Quorrin.bak");
    relaunch();
    EXPECT_EQ(GameData::coins, 640);
    EXPECT_EQ(read("Quorrin.corrupt-20260304-102030.json"), text);
    EXPECT_TRUE(logHas("using the backup"));
    EXPECT_FALSE(logHas("FIRST TIME RUN"));
  }
}

TEST_F(GameDataTest, GarbageWithoutABackupIsAFirstRunThatKeepsTheGarbage) {
  // With neither a readable record nor a backup, a first run is all that is left, but the
  // unreadable file is still kept.
  write("Quorrin.json", "not a record");
  GameData data;
  EXPECT_EQ(saved(), Record::parse(FIRST_RUN_RECORD));
  EXPECT_EQ(read("Quorrin.corrupt-20260304-102030.json"), "not a record");
  EXPECT_TRUE(logHas("kept aside as Quorrin.corrupt-20260304-102030.json"));
  EXPECT_TRUE(logHas("***FIRST TIME RUN***"));
}

TEST_F(GameDataTest, InterruptedSaveLeavesTheLastRecordForTheNextLaunch) {
  GameData data;
  GameData::addCoins(50);
  ASSERT_TRUE(GameData::saveToDisk());
  // The next save breaks off once the backup has been kept, as if the game had been stopped in the
  // middle of it.
  storage->setInterruption(engine::LocalStorage::Interruption::BackupKept);
  GameData::addCoins(949);
  EXPECT_FALSE(GameData::saveToDisk());
  // The 949 coins were lost with the broken save, but the 50 saved before must be found. The
  // relaunch also brings a new storage without the interruption, so the save below succeeds.
  relaunch();
  EXPECT_EQ(GameData::coins, 50);
  GameData::addCoins(1);
  EXPECT_TRUE(GameData::saveToDisk());
  relaunch();
  EXPECT_EQ(GameData::coins, 51);
}

// Puts a folder where the save needs a file. It is not empty, so it cannot simply be replaced or
// removed like a file, and the save has to fail without harming it.
TEST_F(GameDataTest, FailedSavesAreReportedAndTriedAgain) {
  GameData data;
  GameData::addCoins(40);
  ASSERT_TRUE(GameData::saveToDisk());
  // Something of the player's own where the temporary file or the backup goes.
  for (const char* blocker : {"Quorrin.json.tmp", "Quorrin.bak"}) {
    SCOPED_TRACE(blocker);
    // A backup from an earlier save may already be there as a file, and a folder cannot be created
    // over it.
    fs::remove(dir / blocker);
    fs::create_directories(dir / blocker / "keep");
    GameData::addCoins(1);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(GameData::saveToDisk());
    EXPECT_FALSE(GameData::saveToDisk()) << "every failure is reported";
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("***SAVE FAILED*** saving \"Quorrin\" in " + dir.string()), std::string::npos) << err;
    // The search starts again one character past the first match, so the line must appear twice,
    // once for each failed save.
    EXPECT_NE(err.find("the next save tries again", err.find("the next save tries again") + 1),
              std::string::npos)
        << err;
    EXPECT_TRUE(logHas("***SAVE FAILED***"));
    EXPECT_TRUE(fs::exists(dir / blocker / "keep")) << "left as it was";

    fs::remove_all(dir / blocker);
    // The coins added while saving was blocked were kept in memory, so this one save catches up
    // with them.
    EXPECT_TRUE(GameData::saveToDisk()) << "the next save writes everything again";
    EXPECT_TRUE(logHas("Progress saved again"));
    EXPECT_EQ(saved()["savedCoins"], GameData::coins);
  }
}

TEST_F(GameDataTest, AFolderThatCannotBeWrittenIsReportedOnceAtStart) {
  // A plain file takes the name of the data folder, so the folder cannot be created.
  write("data", "a file where the folder should be");
  // This storage has no log callback, so the line found in the log below has to come from GameData
  // itself.
  GameData::useStorage(std::make_shared<engine::LocalStorage>(dir / "data", clock));
  ::testing::internal::CaptureStderr();
  GameData data;
  std::string err = ::testing::internal::GetCapturedStderr();
  const std::string disabled =
      "***SAVES DISABLED*** the data folder " + (dir / "data").string() + " cannot be written";
  EXPECT_NE(err.find(disabled), std::string::npos) << err;
  // A second search from just past the first match must find nothing.
  EXPECT_EQ(err.find(disabled, err.find(disabled) + 1), std::string::npos) << "said once";
  EXPECT_NE(err.find("***SAVE FAILED***"), std::string::npos) << "the first-run save fails as well";
  EXPECT_TRUE(logHas(disabled));
  EXPECT_EQ(read("data"), "a file where the folder should be");
}

TEST_F(GameDataTest, CoinsAndPowerSaturateInsteadOfWrapping) {
  GameData data;
  GameData::coins = I32_MAX - 5;
  // 2^31 - 6 + 100 does not fit in 32 bits; the count stops at the largest value instead of
  // turning negative.
  GameData::addCoins(100);
  EXPECT_EQ(GameData::coins, I32_MAX);
  GameData::addCoins(I32_MAX);
  EXPECT_EQ(GameData::coins, I32_MAX);
  ASSERT_TRUE(GameData::saveToDisk());
  relaunch();
  EXPECT_EQ(GameData::coins, I32_MAX) << "the largest count still loads";

  GameData::coins = 10;
  // 10 - 50 would be -40; a spend larger than the balance leaves 0.
  GameData::addCoins(-50);
  EXPECT_EQ(GameData::coins, 0);
  GameData::abilityPower = I32_MAX;
  GameData::addAbilityPower(1);
  EXPECT_EQ(GameData::abilityPower, I32_MAX);
  // The lowest number has no positive counterpart in 32 bits, so it is the hardest amount to take
  // away: the sum is -1, held at 0.
  GameData::addAbilityPower(std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(GameData::abilityPower, 0);
}

TEST_F(GameDataTest, DragThresholdsAreScaledOncePerCreation) {
  GameData first({800.0 / 720.0, 480.0 / 480.0});
  // The numbers fit thresholds of 15 and 20 px, scaled and then cut: 15 x 1.111 = 16.67 gives 16
  // and 20 x 1 gives 20.
  EXPECT_EQ(GameData::DRAG_SENSITIVITY_X, 16);
  EXPECT_EQ(GameData::DRAG_SENSITIVITY_Y, 20);
  // Without a reset in between, the second creation must start from the unscaled threshold again:
  // scaling the 16 once more would give 17.
  GameData again({800.0 / 720.0, 480.0 / 480.0});
  EXPECT_EQ(GameData::DRAG_SENSITIVITY_X, 16);
  // The larger screen gives 15 x 1.778 = 26.67, cut to 26, and 20 x 1.5 = 30.
  relaunch({1280.0 / 720.0, 720.0 / 480.0});
  EXPECT_EQ(GameData::DRAG_SENSITIVITY_X, 26);
  EXPECT_EQ(GameData::DRAG_SENSITIVITY_Y, 30);
}

// Saving with no storage attached has to report failure and leave the folder empty, not crash.
TEST_F(GameDataTest, SaveWithoutStorageWritesNothing) {
  GameData::useStorage(nullptr);
  EXPECT_FALSE(GameData::saveToDisk());
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST(GameDataTables, EnemyWavesByAreaName) {
  // Compares addresses: the lookup hands out the table itself, not a copy, and answers null for a
  // name it does not know.
  ASSERT_EQ(GameData::enemyWavesOf("GrassLand"), &GameData::grassLandEnemies);
  ASSERT_EQ(GameData::enemyWavesOf("Woods"), &GameData::woodsEnemies);
  EXPECT_EQ(GameData::enemyWavesOf("Desert"), nullptr);
  EXPECT_EQ(GameData::grassLandEnemies[13], (EnemyWave{0, 4, 3, 2}));
  EXPECT_EQ(GameData::woodsEnemies[15], (EnemyWave{4, 4, 2, 1, 1}));
  EXPECT_EQ(GameData::woodsEnemies[19], (EnemyWave{0, 5, 4, 3}));
  // Every entry of both tables must be a level from 0 to 5.
  for (const auto* table : {&GameData::grassLandEnemies, &GameData::woodsEnemies})
    for (const EnemyWave& wave : *table)
      for (std::int32_t level : wave) EXPECT_TRUE(level >= 0 && level <= 5);
}
