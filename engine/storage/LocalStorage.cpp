/*
 * Keeps named JSON records in one folder: saves go through temporary files and renames, and loads
 * fall back from the record to its backup. Both rest on read(), which sorts a file into missing,
 * unreadable or good, and on moveAside(), which renames a bad file to a dated name. load() stores
 * the validator for a name, and a later save() of that name applies it to the record about to be
 * replaced. File errors come back as results, lastError() and log lines.
 */
#include "engine/storage/LocalStorage.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/storage/JsonText.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string errnoText() { return std::strerror(errno); }

// write() may take fewer bytes than asked, so the loop moves on by what was taken. A signal that
// arrives before any byte went out (EINTR) just repeats the call. Size 0 succeeds without a write.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes `text` to `file` and flushes it to the disk; false with `why` set on failure.
bool writeDurably(const fs::path& file, const std::string& text, std::size_t bytes, std::string& why) {
  // O_TRUNC drops whatever an interrupted save left under the same name.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = "cannot create " + file.filename().string() + ": " + errnoText();
    return false;
  }
  bool ok = writeAll(fd, text.data(), bytes) && ::fsync(fd) == 0;
  if (!ok) why = "cannot write " + file.filename().string() + ": " + errnoText();
  // close() can still report a write error, so it counts as a failure too; the `ok` test keeps an
  // earlier, more telling reason from being replaced.
  if (::close(fd) != 0 && ok) {
    why = "cannot close " + file.filename().string() + ": " + errnoText();
    ok = false;
  }
  return ok;
}

// Removes a file this class wrote; whatever else sits under that name (a folder) is left alone.
void removeOwnFile(const fs::path& file) {
  std::error_code ec;
  // symlink_status does not follow links, so a link under that name stays as well. Errors are
  // dropped, as this is only tidying up.
  if (fs::is_regular_file(fs::symlink_status(file, ec))) fs::remove(file, ec);
}

// A rename is durable only once the folder's entry list is on the disk.
void syncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

LocalStorage::LocalStorage(fs::path folder, std::shared_ptr<WallClock> clock, LogSink log)
    : folder_(std::move(folder)),
      clock_(clock ? std::move(clock) : WallClock::system()),
      log_(std::move(log)) {}

fs::path LocalStorage::defaultFolder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    // The string belongs to getpwuid's own storage; it is copied into a path just below, before
    // another lookup could change it.
    if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
  }
  return defaultFolderFor(std::getenv("XDG_DATA_HOME"), home);
}

fs::path LocalStorage::defaultFolderFor(const char* xdgDataHome, const char* home) {
  // The XDG rules ignore a relative data home.
  if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute())
    return fs::path(xdgDataHome) / "quorrin";
  // With a data home of "data" and a home of "/home/u" this gives "/home/u/.local/share/quorrin".
  // With neither usable, the folder is relative to the working directory.
  if (home && *home) return fs::path(home) / ".local" / "share" / "quorrin";
  return fs::path(".quorrin");
}

fs::path LocalStorage::recordPath(const std::string& name) const { return folder_ / (name + ".json"); }
fs::path LocalStorage::backupPath(const std::string& name) const { return folder_ / (name + ".bak"); }
fs::path LocalStorage::tempPath(const std::string& name) const { return folder_ / (name + ".json.tmp"); }

bool LocalStorage::exists(const std::string& name) const {
  std::error_code ec;
  return fs::exists(recordPath(name), ec);
}

// Gives an empty function for a name that was not loaded before, which read() takes as "any JSON
// will do". The static makes the returned reference outlive the call.
const LocalStorage::Validator& LocalStorage::validatorFor(const std::string& name) const {
  static const Validator none;
  auto it = validators_.find(name);
  return it == validators_.end() ? none : it->second;
}

void LocalStorage::log(const std::string& line) const {
  if (log_) log_(line);
}

std::string LocalStorage::stamp() const {
  CalendarTime t = clock_->now();
  // 5 March 2024, 09:07:02 becomes "20240305-090702": 15 characters and the terminator.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buf;
}

LocalStorage::ReadResult LocalStorage::read(const fs::path& file, const Validator& validate) {
  ReadResult r;
  std::error_code ec;
  fs::file_status st = fs::status(file, ec);
  // Tested before `ec`, since a missing file may set that too and would then pass for unreadable.
  // From the next line on the result stays Unreadable until every check has passed.
  if (st.type() == fs::file_type::not_found) return r;
  r.status = ReadStatus::Unreadable;
  if (ec) {
    r.why = ec.message();
    return r;
  }
  if (!fs::is_regular_file(st)) {
    r.why = "not a file";
    return r;
  }
  std::uintmax_t size = fs::file_size(file, ec);
  if (ec) {
    r.why = ec.message();
    return r;
  }
  // 1048576 bytes still pass, 1048577 do not.
  if (size > MAX_RECORD_BYTES) {
    r.why = "too large: " + std::to_string(size) + " bytes, at most " + std::to_string(MAX_RECORD_BYTES);
    return r;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    r.why = "cannot open";
    return r;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    r.why = "cannot read";
    return r;
  }
  r.text = text.str();
  JsonText::Status parsed = JsonText::parse(r.text, r.record);
  if (parsed != JsonText::Status::Good) {
    r.why = r.text.empty() ? "empty" : JsonText::describe(parsed);
    return r;
  }
  // Runs only on text that parsed. A rejected value is cleared so that no caller picks it up.
  if (validate && !validate(r.record)) {
    r.record = nullptr;
    r.why = "not the expected shape";
    return r;
  }
  r.status = ReadStatus::Good;
  return r;
}

std::optional<fs::path> LocalStorage::moveAside(const fs::path& file, const std::string& stem) {
  // A second record "a" moved within one second ends in "-2.json", a third in "-3.json". The stem
  // keeps records and backups apart.
  const std::string base = stem + ".corrupt-" + stamp();
  fs::path target = folder_ / (base + ".json");
  std::error_code ec;
  // Never replace an earlier casualty taken in the same second.
  for (int n = 2; fs::exists(target, ec); ++n) target = folder_ / (base + "-" + std::to_string(n) + ".json");
  fs::rename(file, target, ec);
  if (ec) {
    log("Storage: cannot move " + file.filename().string() + " aside: " + ec.message());
    return std::nullopt;
  }
  syncFolder(folder_);
  return target;
}

// The content is not looked at, so a good record is moved too; the backup stays.
std::optional<fs::path> LocalStorage::quarantine(const std::string& name) {
  std::error_code ec;
  if (!fs::exists(recordPath(name), ec)) return std::nullopt;
  return moveAside(recordPath(name), name);
}

LocalStorage::LoadResult LocalStorage::load(const std::string& name, Validator validate) {
  // Stored before reading, so it holds for save() even when nothing loads. Each load replaces it,
  // and one without a validator lifts the check.
  validators_[name] = validate;
  ReadResult main = read(recordPath(name), validate);
  if (main.status == ReadStatus::Good) return {Source::Record, std::move(main.record)};

  std::string what = "Storage: record \"" + name + "\"";
  if (main.status == ReadStatus::Unreadable) {
    auto moved = moveAside(recordPath(name), name);
    what += " unreadable (" + main.why + ")";
    if (moved) what += ", kept aside as " + moved->filename().string();
  } else {
    what += " missing";
  }

  ReadResult backup = read(backupPath(name), validate);
  // The backup is not copied back: the record stays absent until the next save, which then finds
  // nothing to replace and leaves this backup as it is.
  if (backup.status == ReadStatus::Good) {
    log(what + "; using the backup " + backupPath(name).filename().string());
    return {Source::Backup, std::move(backup.record)};
  }
  if (backup.status == ReadStatus::Unreadable) {
    auto moved = moveAside(backupPath(name), name + ".bak");
    what += "; backup unreadable (" + backup.why + ")";
    if (moved) what += ", kept aside as " + moved->filename().string();
  }
  // A plain first run has nothing to report.
  if (main.status == ReadStatus::Unreadable || backup.status == ReadStatus::Unreadable)
    log(what + "; starting without a record");
  return {};
}

std::optional<LocalStorage::Record> LocalStorage::loadBackup(const std::string& name,
                                                             const Validator& validate) const {
  // Uses the validator passed in, not the one remembered from load().
  ReadResult backup = read(backupPath(name), validate);
  if (backup.status != ReadStatus::Good) return std::nullopt;
  return std::move(backup.record);
}

bool LocalStorage::saveFailed(const std::string& name, const std::string& why) {
  lastError_ = "saving \"" + name + "\" in " + folder_.string() + " failed: " + why;
  log("Storage: " + lastError_);
  return false;
}

std::optional<std::string> LocalStorage::writeProblem() const {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) return "cannot create it: " + ec.message();
  // Creating a real file also finds causes that permission bits do not show, such as a read-only
  // mount.
  const fs::path probe = folder_ / ".write-probe";
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot create a file in it: " + errnoText();
  ::close(fd);
  ::unlink(probe.c_str());
  return std::nullopt;
}

bool LocalStorage::save(const std::string& name, const Record& record) {
  lastError_.clear();
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) return saveFailed(name, "cannot create the folder: " + ec.message());

  // Replacing bad UTF-8 keeps dump() from throwing on a text that came from outside.
  const std::string text = record.dump(2, ' ', false, Record::error_handler_t::replace) + "\n";
  const fs::path temp = tempPath(name);
  std::string why;
  if (interruption_ == Interruption::PartialTemp) {
    writeDurably(temp, text, text.size() / 2, why);
    lastError_ = "interrupted";
    return false;
  }
  // The new text is complete on disk before the old record or backup is touched, so a failure here
  // leaves both as they were.
  if (!writeDurably(temp, text, text.size(), why)) {
    removeOwnFile(temp);
    return saveFailed(name, why);
  }
  if (interruption_ == Interruption::TempWritten) {
    lastError_ = "interrupted";
    return false;
  }

  // Keep what is about to be replaced: as the backup when it is good, aside when it is not.
  ReadResult previous = read(recordPath(name), validatorFor(name));
  // The old text is written back byte for byte, through its own temporary file, so the earlier
  // backup stays whole until the rename. A missing record takes neither branch.
  if (previous.status == ReadStatus::Good) {
    const fs::path backupTemp = folder_ / (name + ".bak.tmp");
    if (!writeDurably(backupTemp, previous.text, previous.text.size(), why)) {
      removeOwnFile(backupTemp);
      removeOwnFile(temp);
      return saveFailed(name, why);
    }
    fs::rename(backupTemp, backupPath(name), ec);
    if (ec) {
      removeOwnFile(backupTemp);
      removeOwnFile(temp);
      return saveFailed(
          name, "cannot keep the backup " + backupPath(name).filename().string() + ": " + ec.message());
    }
  } else if (previous.status == ReadStatus::Unreadable) {
    auto moved = moveAside(recordPath(name), name);
    // Going on would let the final rename overwrite the unreadable record, so the save gives up
    // instead.
    if (!moved) {
      removeOwnFile(temp);
      return saveFailed(name, "the unreadable record in its place could not be kept aside");
    }
    log("Storage: record \"" + name + "\" unreadable (" + previous.why + "), kept aside as " +
        moved->filename().string());
  }
  if (interruption_ == Interruption::BackupKept) {
    lastError_ = "interrupted";
    return false;
  }

  fs::rename(temp, recordPath(name), ec);
  if (ec) {
    removeOwnFile(temp);
    return saveFailed(name, "cannot replace the record: " + ec.message());
  }
  // The backup's rename happened in the same folder, so this one sync covers both.
  syncFolder(folder_);
  return true;
}

}  // namespace engine
