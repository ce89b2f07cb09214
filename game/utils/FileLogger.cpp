/*
 * Formats timestamped lines and appends them to one text in memory that grows until reset(). A
 * single static state holds the text, the clock and the optional sink. log() reads the clock once,
 * so date and time belong to the same moment, then stores the line and passes it on.
 */
#include "game/utils/FileLogger.h"

#include <cstdio>
#include <cstdlib>

namespace quorrin {

namespace {

const char* const WEEKDAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

template <std::size_t N>
const char* pick(const char* const (&names)[N], int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? names[index] : "???";
}

}  // namespace

struct FileLogger::State {
  std::string text;
  std::shared_ptr<engine::WallClock> clock = engine::WallClock::system();
  Sink sink;
};

FileLogger::State& FileLogger::state() {
  static State s;
  return s;
}

FileLogger::FileLogger() { state().text += "\n\n"; }

std::string FileLogger::dateText(const engine::CalendarTime& t) {
  char buf[64];
  // Months count from 1 and the table from 0, so month 12 picks index 11, "Dec"; weekday 0 is
  // "Sun".
  std::snprintf(buf, sizeof buf, "%s %s %d %d", pick(WEEKDAYS, t.weekday), pick(MONTHS, t.month - 1), t.day,
                t.year);
  return buf;
}

std::string FileLogger::timeText(const engine::CalendarTime& t) {
  // The sign is printed on its own, so the digits need the absolute value: -330 minutes gives
  // GMT-0530.
  int offset = std::abs(t.utcOffsetMinutes);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d GMT%c%02d%02d", t.hour, t.minute, t.second,
                t.utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return buf;
}

void FileLogger::log(const std::string& msg, bool /*save*/) {
  State& s = state();
  engine::CalendarTime now = s.clock->now();
  std::string line = dateText(now) + " " + timeText(now) + ":  " + msg;
  s.text += line;
  s.text += '\n';
  // Called after the line is stored, so a sink that reads logString() already finds it there.
  if (s.sink) s.sink(line);
}

const std::string& FileLogger::logString() { return state().text; }

void FileLogger::setClock(std::shared_ptr<engine::WallClock> clock) {
  // log() uses the clock without a check, so null is replaced by the system clock.
  state().clock = clock ? std::move(clock) : engine::WallClock::system();
}

void FileLogger::setSink(Sink sink) { state().sink = std::move(sink); }

FileLogger::Sink FileLogger::stderrSink() {
  return [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

void FileLogger::reset() {
  State& s = state();
  s.text.clear();
  s.clock = engine::WallClock::system();
  s.sink = nullptr;
}

}  // namespace quorrin
