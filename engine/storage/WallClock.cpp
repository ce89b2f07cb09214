/*
 * Gives the process one shared clock that reads the machine's local time and turns the C library's
 * form of it into a CalendarTime.
 */
#include "engine/storage/WallClock.h"

#include <ctime>

namespace engine {

std::shared_ptr<WallClock> WallClock::system() {
  static const std::shared_ptr<WallClock> clock = std::make_shared<SystemWallClock>();
  return clock;
}

CalendarTime SystemWallClock::now() const {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  CalendarTime c;
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  c.year = local.tm_year + 1900;
  c.month = local.tm_mon + 1;
  c.day = local.tm_mday;
  c.weekday = local.tm_wday;
  c.hour = local.tm_hour;
  c.minute = local.tm_min;
  c.second = local.tm_sec;
  c.utcOffsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
  return c;
}

}  // namespace engine
