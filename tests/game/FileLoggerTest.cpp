/*
 * Pins the text of the log lines against a fixed clock. The logger's state is static, so the
 * fixture resets it before and after each test and installs the clock after the reset. A line is a
 * date text, a time text, two spaces and the message, kept in one string and also handed to a
 * sink.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/storage/WallClock.h"
#include "game/utils/FileLogger.h"

using namespace quorrin;

namespace {
class FileLoggerTest : public ::testing::Test {
protected:
  void SetUp() override {
    FileLogger::reset();
    FileLogger::setClock(clock);
  }
  void TearDown() override { FileLogger::reset(); }

  // The fourth number is the weekday with Sunday as 0, and the last is the offset from UTC in
  // minutes.
  std::shared_ptr<engine::FixedWallClock> clock =
      std::make_shared<engine::FixedWallClock>(engine::CalendarTime{2026, 12, 27, 0, 17, 47, 9, 0});
};
}  // namespace

TEST_F(FileLoggerTest, LinesCarryTheDateAndTimeTexts) {
  FileLogger logger;
  FileLogger::log("***GAME STARTED***");
  FileLogger::log("Version: 1.1.6", true);
  EXPECT_EQ(FileLogger::logString(),
            "\n\n"
            "Sun Dec 27 2026 17:47:09 GMT+0000:  ***GAME STARTED***\n"
            "Sun Dec 27 2026 17:47:09 GMT+0000:  Version: 1.1.6\n");
}

TEST_F(FileLoggerTest, DateAndTimeTexts) {
  // An offset of -330 minutes is 5 x 60 + 30, written -0530.
  engine::CalendarTime t{1970, 1, 1, 4, 5, 6, 7, -330};
  EXPECT_EQ(FileLogger::dateText(t), "Thu Jan 1 1970");
  EXPECT_EQ(FileLogger::timeText(t), "05:06:07 GMT-0530");
  t.utcOffsetMinutes = 60;
  EXPECT_EQ(FileLogger::timeText(t), "05:06:07 GMT+0100");
}

TEST_F(FileLoggerTest, SinkSeesEachLineAsItIsLogged) {
  std::vector<std::string> lines;
  FileLogger::setSink([&](const std::string& line) { lines.push_back(line); });
  FileLogger::log("one");
  clock->set({2027, 2, 3, 3, 0, 0, 1, 0});
  FileLogger::log("two");
  EXPECT_EQ(lines, (std::vector<std::string>{"Sun Dec 27 2026 17:47:09 GMT+0000:  one",
                                             "Wed Feb 3 2027 00:00:01 GMT+0000:  two"}));
}
