/*
 * Pins down what the double-to-int32 conversion and the two clamps return at their edges, where a
 * plain C++ cast would be undefined or a NaN could slip through.
 */
#include "internal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace nerxpix;

TEST(TruncToInt, TruncatesAndSaturatesToIntMin) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The range limit applies after truncation: 2147483647.9 still fits, but 2147483648.0 gives
  // INT32_MIN, so positive overflow comes out negative.
  struct Case { double in; int32_t out; } cases[] = {
      {0.0, 0}, {2.99, 2}, {-2.99, -2}, {2147483647.0, INT32_MAX}, {2147483647.9, INT32_MAX},
      {-2147483648.0, INT32_MIN}, {-2147483648.9, INT32_MIN}, {2147483648.0, INT32_MIN},
      {-2147483649.0, INT32_MIN}, {nan, INT32_MIN}, {inf, INT32_MIN}, {-inf, INT32_MIN}, {1e20, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncToInt(c.in), c.out) << c.in;
}

TEST(Clamp, LowerBoundFirstAndNaNGivesLow) {
  EXPECT_EQ(ClampInt(5, 10, 20), 10);
  EXPECT_EQ(ClampInt(25, 10, 20), 20);
  EXPECT_EQ(ClampInt(15, 10, 20), 15);
  EXPECT_EQ(ClampInt(5, 20, 10), 20);  // inverted bounds: the lower test comes first
  // NaN compares false with everything, so a plain "value < low" test would let it through.
  EXPECT_EQ(ClampFloat(std::numeric_limits<float>::quiet_NaN(), 1.0f, 2.0f), 1.0f);
  EXPECT_EQ(ClampFloat(-std::numeric_limits<float>::infinity(), 1.0f, 2.0f), 1.0f);
  EXPECT_EQ(ClampFloat(std::numeric_limits<float>::infinity(), 1.0f, 2.0f), 2.0f);
  EXPECT_EQ(ClampFloat(1.5f, 1.0f, 2.0f), 1.5f);
}
