// What the battle shows waits while the step is held and plays right after it, in the order asked.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/generic/ShowQueue.h"

using namespace quorrin;

namespace {

// What the calls did, in the order they did it.
std::string played;

void mark(char what) {
  ShowQueue::play([what] { played += what; });
}

class ShowQueueTest : public ::testing::Test {
protected:
  void SetUp() override { played.clear(); }
  void TearDown() override {
    EXPECT_FALSE(ShowQueue::holding());
    EXPECT_EQ(ShowQueue::waiting(), 0u);
  }
};

}  // namespace

TEST_F(ShowQueueTest, OutsideAHoldACallPlaysAtOnce) {
  mark('a');
  EXPECT_EQ(played, "a");
}

TEST_F(ShowQueueTest, InsideAHoldNothingPlaysUntilTheStepReturnsThenAllInTheOrderAsked) {
  ShowQueue::holdDuring([] {
    mark('a');
    mark('b');
    EXPECT_TRUE(ShowQueue::holding());
    EXPECT_EQ(ShowQueue::waiting(), 2u);
    // Nested holds (a blast inside a contact) play only when the outermost ends.
    ShowQueue::holdDuring([] { mark('c'); });
    EXPECT_EQ(played, "");
    mark('d');
  });
  EXPECT_EQ(played, "abcd");
}

TEST_F(ShowQueueTest, ACallThatAsksForMoreWhilePlayingHasItAtOnceInItsPlace) {
  ShowQueue::holdDuring([] {
    ShowQueue::play([] {
      played += 'a';
      mark('b');
    });
    mark('c');
  });
  EXPECT_EQ(played, "abc");
}

TEST_F(ShowQueueTest, AStepThatThrowsDropsWhatWaits) {
  EXPECT_THROW(ShowQueue::holdDuring([] {
                 mark('a');
                 throw std::logic_error("step inside a step");
               }),
               std::logic_error);
  EXPECT_EQ(played, "");
  mark('b');
  EXPECT_EQ(played, "b");
}

TEST_F(ShowQueueTest, MoreThanTheReservedRoomStillPlaysEveryCallInOrder) {
  ShowQueue::holdDuring([] {
    for (std::size_t i = 0; i < ShowQueue::CAPACITY + 3; ++i) mark(static_cast<char>('a' + i % 26));
  });
  ASSERT_EQ(played.size(), ShowQueue::CAPACITY + 3);
  for (std::size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], 'a' + static_cast<char>(i % 26)) << i;
}
