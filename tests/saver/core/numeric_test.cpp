/*
 * Pins the conversions between numbers and text, and the rounding that guards assignments to
 * narrower integers. Text is read and written with a point as decimal sign. Rounding takes halves
 * to the even neighbour, and the range is checked on the rounded value, so a fraction just beyond
 * a limit can still fit.
 */
#include "core/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// An exponent without digits is dropped, so "3e" gives 3, while a number too large for a double
// gives 0 rather than infinity. A comma ends the number: "1,5" gives 1.
TEST(Val, ReadsTheLeadingNumberWithAPointOnly) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"12345", 12345},     {"  42abc", 42},  {"-2.5", -2.5},      {"+7", 7},       {".5", 0.5},
      {"1.5x", 1.5},        {"1e3", 1000},    {"2E-2z", 0.02},     {"3e", 3},       {"4e+", 4},
      {"1,5", 1},           {"", 0},          {"abc", 0},          {"-", 0},        {".", 0},
      {":12345", 0},        {"1e999", 0},     {"\t 8", 8},         {"0012", 12},    {"1.2.3", 1.2},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.expected) << '"' << c.text << '"';
}

// 2147483647.5 rounds to the even 2147483648 and overflows, but -2147483648.5 rounds to
// -2147483648 and fits. 0.49999999999999994 catches rounding done by adding 0.5, which would give
// 1.
TEST(RoundToLong, RoundsHalfToEvenAndReportsOverflow) {
  struct Case {
    double v;
    std::optional<int32_t> expected;
  } cases[] = {
      {2.5, 2},   {3.5, 4},    {-2.5, -2},  {-3.5, -4},  {0.49999999999999994, 0}, {1.5000001, 2},
      {2147483647.0, 2147483647}, {2147483647.4, 2147483647}, {2147483647.5, std::nullopt},
      {-2147483648.5, -2147483648}, {-2147483649.0, std::nullopt}, {1e20, std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToLong(c.v), c.expected) << c.v;
}

TEST(AssignInteger, KeepsTheOldValueWhenOutOfRange) {
  int16_t target = 5;
  EXPECT_TRUE(AssignInteger(target, 32767.4));
  EXPECT_EQ(target, 32767);
  // 32767.5 rounds to 32768, one too many for 16 bits, so the target keeps 32767.
  EXPECT_FALSE(AssignInteger(target, 32767.5));
  EXPECT_EQ(target, 32767);
  EXPECT_FALSE(AssignInteger(target, int64_t{40000}));
  EXPECT_FALSE(AssignInteger(target, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(target, 32767);
  EXPECT_TRUE(AssignInteger(target, int64_t{-32768}));
  EXPECT_EQ(target, -32768);
  EXPECT_TRUE(AssignInteger(target, -0.5));
  EXPECT_EQ(target, 0);

  int32_t l = 9;
  EXPECT_FALSE(AssignLong(l, 3e9));
  EXPECT_EQ(l, 9);
  EXPECT_TRUE(AssignLong(l, 6.5));
  EXPECT_EQ(l, 6);
}

TEST(FixAndInt, TruncateAndFloor) {
  EXPECT_EQ(Fix(-2.7), -2.0);
  EXPECT_EQ(Int(-2.7), -3.0);
  EXPECT_EQ(Fix(2.7), 2.0);
  EXPECT_EQ(Int(2.7), 2.0);
}

// An eighth digit before the point switches to exponent form, as does 0.00001, while 0.0001 stays
// plain. Negative zero loses its sign. 9999999.5f is already 10000000 as a float, hence "1E+07".
TEST(SingleToText, SevenSignificantDigitsAndAPoint) {
  struct Case {
    float v;
    const char* expected;
  } cases[] = {
      {0.5f, "0.5"},          {-0.5f, "-0.5"},          {0.001f, "0.001"},    {1.0f, "1"},
      {100.0f, "100"},        {1234567.0f, "1234567"},  {12345678.0f, "1.234568E+07"},
      {0.1f, "0.1"},          {1.0f / 3.0f, "0.3333333"}, {0.0001f, "0.0001"}, {0.00001f, "1E-05"},
      {-0.0f, "0"},           {0.0f, "0"},              {2.5e-10f, "2.5E-10"}, {3.4028235e38f, "3.402823E+38"},
      {999999.94f, "999999.9"}, {9999999.5f, "1E+07"},
  };
  for (const auto& c : cases) EXPECT_EQ(SingleToText(c.v), c.expected) << c.v;
}

TEST(DoubleToText, FifteenSignificantDigits) {
  EXPECT_EQ(DoubleToText(0.1), "0.1");
  EXPECT_EQ(DoubleToText(1.0 / 3.0), "0.333333333333333");
  EXPECT_EQ(DoubleToText(1e14), "100000000000000");
  // 1e15 has sixteen digits, one more than the plain form holds.
  EXPECT_EQ(DoubleToText(1e15), "1E+15");
  EXPECT_EQ(DoubleToText(-1234.5), "-1234.5");
  EXPECT_EQ(LongToText(-2147483648LL), "-2147483648");
}

TEST(TrimBlanks, TrimsSpacesOnly) {
  EXPECT_EQ(TrimBlanks("  7  "), "7");
  // The tab is kept, and it also shields nothing behind it: the trailing space still goes.
  EXPECT_EQ(TrimBlanks("\t7 "), "\t7");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(UpperAscii("/c:x.vlt"), "/C:X.VLT");
}

}  // namespace
