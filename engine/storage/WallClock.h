#pragma once

#include <memory>

namespace engine {

// A moment of the local calendar, as the user's clock shows it.
struct CalendarTime {
  int year = 1970;
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int weekday = 4;  // 0 = Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int utcOffsetMinutes = 0;  // east of Greenwich is positive
  bool operator==(const CalendarTime&) const = default;
};

// The calendar time of day, for log lines and dated file names. Apart from the runtime's Clock, which
// measures elapsed time: tests inject a fixed calendar so that nothing reads the wall clock.
class WallClock {
public:
  virtual ~WallClock() = default;
  virtual CalendarTime now() const = 0;

  static std::shared_ptr<WallClock> system();
};

class SystemWallClock final : public WallClock {
public:
  CalendarTime now() const override;
};

class FixedWallClock final : public WallClock {
public:
  explicit FixedWallClock(CalendarTime time = {}) : time_(time) {}
  CalendarTime now() const override { return time_; }
  void set(const CalendarTime& time) { time_ = time; }

private:
  CalendarTime time_;
};

}  // namespace engine
