/*
 * Checks that QUORRIN_ASSERT evaluates its condition exactly once when QUORRIN_ASSERTS is defined,
 * and ends the process with the condition's text and reason if it is false. Without that macro the
 * condition must not run, which the counter in counted() reveals.
 */
#include "engine/core/Assert.h"

#include <gtest/gtest.h>

namespace {

int evaluations = 0;
bool counted(bool value) {
  ++evaluations;
  return value;
}

#if defined(QUORRIN_ASSERTS)

TEST(Assert, AHeldInvariantPassesOnce) {
  evaluations = 0;
  QUORRIN_ASSERT(counted(true), "held");
  EXPECT_EQ(evaluations, 1);
}

TEST(AssertDeathTest, ABrokenInvariantStopsWithItsReason) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(QUORRIN_ASSERT(counted(false), "the view outlives its model"),
               "assertion failed: counted\\(false\\) \\(the view outlives its model\\)");
}

#else

TEST(Assert, AReleaseBuildNeverEvaluatesTheCondition) {
  evaluations = 0;
  QUORRIN_ASSERT(counted(false), "not checked in release");
  EXPECT_EQ(evaluations, 0);
}

#endif

}  // namespace
