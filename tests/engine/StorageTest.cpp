/*
 * Drives LocalStorage against real files in a temporary folder: saving, loading, falling back to a
 * backup and putting bad records aside. The fixture gives the storage a clock that stands still
 * and a log callback that collects lines, so tests can compare exact file names and messages. A
 * typical test plants files through write(), calls the storage, then checks the reported source,
 * the folder listing and the collected lines. The hasCoins check decides what counts as a good
 * record, so valid JSON of the wrong shape is handled like a truncated file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/LocalStorage.h"
#include "engine/storage/WallClock.h"
#include "tests/TempFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
class StorageTest : public ::testing::Test {
protected:
  void SetUp() override {
    storage = std::make_unique<LocalStorage>(dir / "data", clock,
                                             [this](const std::string& l) { lines.push_back(l); });
  }

  fs::path file(const std::string& name) const { return dir / "data" / name; }
  void write(const std::string& name, const std::string& text) {
    // An ofstream does not create missing folders, and tests plant files before any save or right
    // after wiping the folder.
    fs::create_directories(dir / "data");
    std::ofstream(file(name), std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Sorted because directory iteration has no fixed order; a folder that does not exist yet counts
  // as empty.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    if (!fs::exists(dir / "data")) return out;
    for (const auto& e : fs::directory_iterator(dir / "data")) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static LocalStorage::Record record(int coins) { return {{"savedCoins", coins}, {"savedMusic", true}}; }
  // Passed to load() as the shape check. The is_object() test comes first, so an array or a bare
  // number is refused as well as an object without coins.
  static bool hasCoins(const LocalStorage::Record& r) { return r.is_object() && r.contains("savedCoins"); }

  testkit::TempFolder dir{"quorrin-storage"};
  // Quarantined names take their stamp from here: 2026, 1, 2 become 20260102 and the later 3, 4, 5
  // become 030405. As the time never moves, two quarantines in one test collide on the same stamp.
  std::shared_ptr<FixedWallClock> clock =
      std::make_shared<FixedWallClock>(CalendarTime{2026, 1, 2, 5, 3, 4, 5, 0});
  std::vector<std::string> lines;
  // Declared last so that it is destroyed first, while the clock, the folder and the lines its
  // callback writes to still exist.
  std::unique_ptr<LocalStorage> storage;
};
}  // namespace

TEST(StorageFolder, FollowsTheXdgDataHome) {
  EXPECT_EQ(LocalStorage::defaultFolderFor("/data/home", "/home/ann"), fs::path("/data/home/quorrin"));
  // Null is what getenv returns for an unset variable.
  EXPECT_EQ(LocalStorage::defaultFolderFor(nullptr, "/home/ann"), fs::path("/home/ann/.local/share/quorrin"));
  EXPECT_EQ(LocalStorage::defaultFolderFor("", "/home/ann"), fs::path("/home/ann/.local/share/quorrin"));
  // A relative value is passed over as well, since the result would otherwise depend on the
  // working directory.
  EXPECT_EQ(LocalStorage::defaultFolderFor("relative/dir", "/home/ann"),
            fs::path("/home/ann/.local/share/quorrin"));
}

TEST_F(StorageTest, MissingRecordIsAQuietFirstRun) {
  LocalStorage::LoadResult r = storage->load("Quorrin", hasCoins);
  // None together with a null record tells the caller there is nothing to restore; as no file was
  // damaged, nothing is logged.
  EXPECT_EQ(r.source, LocalStorage::Source::None);
  EXPECT_TRUE(r.record.is_null());
  EXPECT_TRUE(lines.empty());
}

TEST_F(StorageTest, SaveKeepsKeyOrderAndThePreviousRecordAsBackup) {
  ASSERT_TRUE(storage->save("Quorrin", record(1)));
  EXPECT_EQ(files(), (std::vector<std::string>{"Quorrin.json"}));
  ASSERT_TRUE(storage->save("Quorrin", record(2)));
  // The first save had no predecessor and so made no backup; the second one turns record 1 into
  // the .bak file.
  EXPECT_EQ(files(), (std::vector<std::string>{"Quorrin.bak", "Quorrin.json"}));
  EXPECT_EQ(LocalStorage::Record::parse(read("Quorrin.bak")), record(1));

  LocalStorage::LoadResult r = storage->load("Quorrin", hasCoins);
  EXPECT_EQ(r.source, LocalStorage::Source::Record);
  EXPECT_EQ(r.record, record(2));
  EXPECT_EQ(r.record.begin().key(), "savedCoins");
}

TEST_F(StorageTest, UnreadableRecordsAreKeptAsideAndTheBackupIsUsed) {
  struct Case {
    const char* what;
    std::string text;
  };
  // The truncated and garbage texts fail while parsing, whereas the wrong shape parses well and is
  // turned down by hasCoins.
  const Case cases[] = {
      {"truncated", R"({"savedCoins": 12, "savedMu)"},
      {"garbage", "\x01\x02 not json at all"},
      {"empty", ""},
      {"wrong shape", R"({"somethingElse": true})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With the clock standing still, a casualty left from the previous case would push the next
    // one to a "-2" name and break the exact name expected below.
    fs::remove_all(dir / "data");
    lines.clear();
    write("Quorrin.json", c.text);
    write("Quorrin.bak", record(7).dump());

    LocalStorage::LoadResult r = storage->load("Quorrin", hasCoins);
    EXPECT_EQ(r.source, LocalStorage::Source::Backup);
    EXPECT_EQ(r.record, record(7));
    EXPECT_EQ(read("Quorrin.corrupt-20260102-030405.json"), c.text) << "kept byte for byte";
    EXPECT_FALSE(fs::exists(file("Quorrin.json")));
    // One line has to tell both where the bad file went and what is used in its place.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("kept aside as Quorrin.corrupt-20260102-030405.json"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("using the backup"), std::string::npos) << lines[0];
  }
}

TEST_F(StorageTest, WithoutAGoodBackupTheCallerGetsNone) {
  write("Quorrin.json", "{oops");
  write("Quorrin.bak", "[1, 2");
  LocalStorage::LoadResult r = storage->load("Quorrin", hasCoins);
  EXPECT_EQ(r.source, LocalStorage::Source::None);
  // The damaged backup is put aside too. Its name keeps the ".bak" part, so it cannot clash with
  // the record's casualty of the same second.
  EXPECT_EQ(files(), (std::vector<std::string>{"Quorrin.bak.corrupt-20260102-030405.json",
                                               "Quorrin.corrupt-20260102-030405.json"}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("starting without a record"), std::string::npos) << lines[0];

  // The fresh record written next does not disturb what was kept aside.
  ASSERT_TRUE(storage->save("Quorrin", record(0)));
  EXPECT_EQ(read("Quorrin.corrupt-20260102-030405.json"), "{oops");
}

TEST_F(StorageTest, MissingRecordFallsBackToItsBackup) {
  write("Quorrin.bak", record(3).dump());
  LocalStorage::LoadResult r = storage->load("Quorrin", hasCoins);
  // A backup on its own is enough, and the source tells this apart from a first run, where neither
  // file exists.
  EXPECT_EQ(r.source, LocalStorage::Source::Backup);
  EXPECT_EQ(r.record, record(3));
}

TEST_F(StorageTest, CasualtiesOfTheSameSecondDoNotReplaceEachOther) {
  write("Quorrin.json", "first");
  storage->load("Quorrin", hasCoins);
  write("Quorrin.json", "second");
  storage->load("Quorrin", hasCoins);
  EXPECT_EQ(read("Quorrin.corrupt-20260102-030405.json"), "first");
  // The second casualty gets a counter before the extension, leaving the first one's bytes
  // untouched.
  EXPECT_EQ(read("Quorrin.corrupt-20260102-030405-2.json"), "second");
}

TEST_F(StorageTest, InterruptedSaveLeavesTheOldRecordIntact) {
  const LocalStorage::Interruption points[] = {LocalStorage::Interruption::PartialTemp,
                                               LocalStorage::Interruption::TempWritten,
                                               LocalStorage::Interruption::BackupKept};
  for (auto at : points) {
    SCOPED_TRACE(static_cast<int>(at));
    fs::remove_all(dir / "data");
    // The storage is shared by the rounds and still carries the last interruption point; without
    // this reset the two preparing saves would fail.
    storage->setInterruption(LocalStorage::Interruption::None);
    ASSERT_TRUE(storage->save("Quorrin", record(1)));
    ASSERT_TRUE(storage->save("Quorrin", record(2)));

    storage->setInterruption(at);
    EXPECT_FALSE(storage->save("Quorrin", record(3)));
    EXPECT_TRUE(fs::exists(file("Quorrin.json.tmp"))) << "the write died with its temporary file in place";

    // The next start finds the last complete record, whatever the temporary file holds.
    LocalStorage restarted(dir / "data", clock);
    // A separate object with no interruption set plays the restarted program, so it knows just
    // what is on disk.
    LocalStorage::LoadResult r = restarted.load("Quorrin", hasCoins);
    EXPECT_EQ(r.source, LocalStorage::Source::Record);
    EXPECT_EQ(r.record, record(2));
    ASSERT_TRUE(restarted.save("Quorrin", record(4)));
    EXPECT_EQ(restarted.load("Quorrin", hasCoins).record, record(4));
    // Record 2 was the last complete one, so it becomes the backup of record 4 at each
    // interruption point; the unfinished record 3 turns up nowhere.
    EXPECT_EQ(LocalStorage::Record::parse(read("Quorrin.bak")), record(2));
    EXPECT_FALSE(fs::exists(file("Quorrin.json.tmp")));
  }
}

TEST_F(StorageTest, SaveMovesABadRecordAsideRatherThanReplacingIt) {
  ASSERT_TRUE(storage->save("Quorrin", record(0)));
  ASSERT_TRUE(storage->save("Quorrin", record(1)));
  // save() is given no shape check. This load is the one call here that hands hasCoins to the
  // storage, and the text planted next is valid JSON that merely lacks the coins.
  storage->load("Quorrin", hasCoins);
  write("Quorrin.json", R"({"damaged": true})");
  ASSERT_TRUE(storage->save("Quorrin", record(2)));
  EXPECT_EQ(read("Quorrin.corrupt-20260102-030405.json"), R"({"damaged": true})");
  // Record 0 became the backup when record 1 was saved. The planted text then overwrote record 1,
  // so the backup must stay as it was.
  EXPECT_EQ(LocalStorage::Record::parse(read("Quorrin.bak")), record(0))
      << "the bad one never becomes the backup";
  EXPECT_EQ(storage->load("Quorrin", hasCoins).record, record(2));
}

TEST_F(StorageTest, SaveReportsAFolderItCannotCreate) {
  // A regular file in the parent position makes creating the folder fail even for a privileged
  // user, whom permission bits would not stop.
  write("blocker", "a file where the folder should be");
  LocalStorage blocked(file("blocker") / "sub", clock, [this](const std::string& l) { lines.push_back(l); });
  EXPECT_FALSE(blocked.save("Quorrin", record(1)));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("cannot create"), std::string::npos);
}

TEST_F(StorageTest, QuarantineAndLoadBackupForCallersThatCheckThemselves) {
  ASSERT_TRUE(storage->save("Quorrin", record(1)));
  ASSERT_TRUE(storage->save("Quorrin", record(2)));
  EXPECT_EQ(storage->loadBackup("Quorrin", hasCoins), record(1));
  auto moved = storage->quarantine("Quorrin");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->filename(), "Quorrin.corrupt-20260102-030405.json");
  EXPECT_FALSE(storage->exists("Quorrin"));
  // The first call moved the record away, so a second one finds nothing and returns an empty
  // result instead of a path.
  EXPECT_FALSE(storage->quarantine("Quorrin"));
}
