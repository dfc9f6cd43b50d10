/*
 * Pins the edge cases of the clamp and min/max helpers: crossed bounds, ties and NaN, where the
 * order of the comparisons decides the result.
 */
#include "core/helpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// With min 10 above max 1, the value 5 fails the lower test first and gives 10, while 12 passes it
// and then gives the upper bound 1.
TEST(ClampLong, TestsTheLowerBoundFirst) {
  struct Case {
    int32_t value, min, max, expected;
  } cases[] = {
      {5, 10, 1, 10}, {12, 10, 1, 1}, {11, 1, 10, 10}, {0, 1, 10, 1}, {5, 1, 10, 5},
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN}, {7, 7, 7, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(ClampLong(c.value, c.min, c.max), c.expected);
}

TEST(ClampSingle, LowerBoundFirstAndNaNGivesTheMinimum) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(ClampSingle(5.0f, 10.0f, 1.0f), 10.0f);
  EXPECT_EQ(ClampSingle(12.0f, 10.0f, 1.0f), 1.0f);
  EXPECT_EQ(ClampSingle(0.5f, 0.0f, 1.0f), 0.5f);
  EXPECT_EQ(ClampSingle(2.0f, 0.0f, 1.0f), 1.0f);
  // NaN gives the minimum, so no NaN leaves the clamp.
  EXPECT_EQ(ClampSingle(nan, -1.0f, 1.0f), -1.0f);
  EXPECT_EQ(ClampSingle(-std::numeric_limits<float>::infinity(), -1.0f, 1.0f), -1.0f);
}

TEST(MinMax, ReturnTheSecondOnTies) {
  EXPECT_EQ(MaxLong(3, 3), 3);
  EXPECT_EQ(MaxLong(-4, 3), 3);
  EXPECT_EQ(MinLong(-4, 3), -4);
  EXPECT_EQ(MaxInteger(int16_t{-1}, int16_t{2}), 2);
  EXPECT_EQ(MinInteger(int16_t{-1}, int16_t{2}), -1);
  EXPECT_EQ(MaxSingle(0.25f, 0.5f), 0.5f);
  // A NaN first argument compares false, so the second one is returned.
  EXPECT_EQ(MaxSingle(std::numeric_limits<float>::quiet_NaN(), 0.5f), 0.5f);
}

}  // namespace
