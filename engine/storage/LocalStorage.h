#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/storage/WallClock.h"

namespace engine {

// Named records kept as JSON files in one folder: "<name>.json", its last good predecessor
// "<name>.bak", and any record that could not be read moved aside as
// "<name>.corrupt-YYYYMMDD-HHMMSS.json" (a bad backup as "<name>.bak.corrupt-...").
//
// A write never leaves a half record behind: the text goes to "<name>.json.tmp" in the same folder, is
// flushed to the disk, and only then renamed over the record. A record that cannot be read is never
// overwritten silently: it is moved aside first and a log line says so. What counts as a good record
// beyond "is JSON" is the caller's to say, through the validator given to load().
class LocalStorage {
public:
  using Record = nlohmann::ordered_json;
  using Validator = std::function<bool(const Record&)>;
  using LogSink = std::function<void(const std::string& line)>;

  // A saved record is about a kilobyte; a file a thousand times that is no record of ours, and is
  // refused (and kept aside) before it is read.
  static constexpr std::uintmax_t MAX_RECORD_BYTES = 1024u * 1024u;

  enum class Source { None, Record, Backup };
  struct LoadResult {
    Source source = Source::None;  // None: no usable record (first run)
    Record record;                 // null unless a record was found
  };

  // Points at which a test can make save() stop dead, as if the process had died there.
  enum class Interruption { None, PartialTemp, TempWritten, BackupKept };

  explicit LocalStorage(std::filesystem::path folder, std::shared_ptr<WallClock> clock = WallClock::system(),
                        LogSink log = {});

  // $XDG_DATA_HOME/quorrin, else ~/.local/share/quorrin.
  static std::filesystem::path defaultFolder();
  // The same rule on given values (either may be null or empty).
  static std::filesystem::path defaultFolderFor(const char* xdgDataHome, const char* home);

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path recordPath(const std::string& name) const;
  std::filesystem::path backupPath(const std::string& name) const;
  std::filesystem::path tempPath(const std::string& name) const;

  // The record, else its backup when the record is missing or bad, else none. A bad record or backup is
  // moved aside. The validator is remembered for the name and also guards what save() would replace.
  LoadResult load(const std::string& name, Validator validate = {});

  // Writes the record durably, keeping the one it replaces as the backup. False when it could not,
  // with lastError() saying why.
  bool save(const std::string& name, const Record& record);
  // Why the last save() failed ("cannot create Quorrin.json.tmp: Read-only file system"); empty after a
  // save that worked.
  const std::string& lastError() const { return lastError_; }
  // Whether files can be made in the folder (creating it when missing): none when they can, else why
  // not. Nothing is left behind.
  std::optional<std::string> writeProblem() const;

  // The backup alone, when it exists and is good; nothing is moved.
  std::optional<Record> loadBackup(const std::string& name, const Validator& validate = {}) const;

  // Moves the record aside under its dated name; gives the new path, or none when there was nothing
  // to move or the move failed.
  std::optional<std::filesystem::path> quarantine(const std::string& name);

  bool exists(const std::string& name) const;

  void setLogSink(LogSink log) { log_ = std::move(log); }
  void setInterruption(Interruption at) { interruption_ = at; }

private:
  enum class ReadStatus { Missing, Unreadable, Good };
  struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    Record record;
    std::string text;
    std::string why;
  };

  static ReadResult read(const std::filesystem::path& file, const Validator& validate);
  bool saveFailed(const std::string& name, const std::string& why);
  std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, const std::string& stem);
  std::string stamp() const;
  void log(const std::string& line) const;
  const Validator& validatorFor(const std::string& name) const;

  std::filesystem::path folder_;
  std::shared_ptr<WallClock> clock_;
  LogSink log_;
  std::map<std::string, Validator> validators_;
  Interruption interruption_ = Interruption::None;
  std::string lastError_;
};

}  // namespace engine
