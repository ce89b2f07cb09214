#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/storage/WallClock.h"

namespace quorrin {

// The game's log: timestamped lines kept in memory for the whole run. Nothing is written to a file;
// a sink (stderr in a debug run, a recorder in tests) can be switched on to see each line as it comes.
class FileLogger {
public:
  using Sink = std::function<void(const std::string& line)>;

  // Created once at start; opens the log with two line breaks.
  FileLogger();

  // Appends "<date> <time>:  <msg>\n", e.g. "Sun Dec 27 2026 17:47:09 GMT+0000:  ***GAME STARTED***".
  // `save` is accepted for the callers' sake and changes nothing.
  static void log(const std::string& msg, bool save = false);

  static const std::string& logString();

  // The runtime's date and time texts: "Sun Dec 27 2026" and "17:47:09 GMT+0000".
  static std::string dateText(const engine::CalendarTime& time);
  static std::string timeText(const engine::CalendarTime& time);

  static void setClock(std::shared_ptr<engine::WallClock> clock);
  // Receives each line without its line break; none by default.
  static void setSink(Sink sink);
  static Sink stderrSink();

  // Empties the log and restores the system clock and the silent sink (tests).
  static void reset();

private:
  struct State;
  static State& state();
};

}  // namespace quorrin
