// The portable rules of the number fields: reading, clamping, the spinner's
// step and the key filters.
#include "config/field_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using nerx::AcceptDecimalKey;
using nerx::AcceptDigitKey;
using nerx::AutoSmallChange;
using nerx::ClampedFieldText;
using nerx::TextToSingle;
using nerx::TextToWhole;

struct ClampCase {
  const char* text;
  int32_t kind;
  float lowest;
  float highest;
  const char* expected;
};

TEST(FieldRules, ClampedTextReadsTheLeadingNumberAndClampsIt) {
  const ClampCase cases[] = {
      {"", 0, 1, 99, "1"},                  // empty reads as 0, below the lowest
      {"12abc", 0, 0, 99, "12"},            // the leading number only
      {"1e3", 0, 0, 30000, "1000"},         // a pasted exponent is a number
      {"2.5", 0, 0, 99, "2"},               // halves to the even neighbour
      {"3.5", 0, 0, 99, "4"},
      {"3.5", 2, 0, 99, "4"},               // kind 2 is whole too
      {"-7", 0, 0, 99, "0"},
      {"150", 2, 0, 99, "99"},
      {"10", 1, 0.1f, 9.9f, "9.9"},         // fraction clamped to a Single bound
      {"0,5", 1, 0, 9.9f, "0"},             // the comma ends the number
      {"0.5", 1, 0, 9.9f, "0.5"},
      {"1", 1, 0, 9.9f, "1"},
      {"1e10", 0, 0, 30000, "30000"},       // beyond a Long: saturates to the bound
      {"-1e10", 0, 5, 30000, "5"},
      {"1e10", 1, 0, 9.9f, "9.9"},
      {"1e300", 1, -5, 5, "5"},             // beyond a Single
      {"-1e300", 1, -5, 5, "-5"},
      {"1e10", 2, -1e12f, 1e12f, "2147483647"},  // bounds beyond a Long saturate too
      {"12abc", 3, 0, 99, "12abc"},         // any other kind: untouched
      {"", 3, 1, 99, ""},
  };
  for (const ClampCase& c : cases) {
    EXPECT_EQ(ClampedFieldText(c.text, c.kind, c.lowest, c.highest), c.expected)
        << "text \"" << c.text << "\" kind " << c.kind;
  }
}

TEST(FieldRules, TextToWholeSaturatesInsteadOfFailing) {
  EXPECT_EQ(TextToWhole("1e10"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(TextToWhole("-1e10"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(TextToWhole("2147483647.4"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(TextToWhole("-0.5"), 0);
  EXPECT_EQ(TextToWhole("x"), 0);
  EXPECT_EQ(TextToSingle("1e300"), std::numeric_limits<float>::max());
  EXPECT_EQ(TextToSingle("-1e300"), -std::numeric_limits<float>::max());
  EXPECT_FLOAT_EQ(TextToSingle("9.9"), 9.9f);
}

TEST(FieldRules, AutomaticSmallChangeFollowsTheHighestValue) {
  const struct {
    int32_t highest;
    int32_t step;
  } cases[] = {{9, 1}, {99, 1}, {100, 1}, {101, 5}, {359, 5}, {998, 5},
               {999, 10}, {9997, 10}, {9998, 50}, {9999, 50}, {30000, 50}};
  for (const auto& c : cases) EXPECT_EQ(AutoSmallChange(c.highest), c.step) << "highest " << c.highest;
}

TEST(FieldRules, DigitKeysAcceptDigitsAndBackspaceOnly) {
  for (char32_t k = U'0'; k <= U'9'; ++k) EXPECT_TRUE(AcceptDigitKey(k));
  EXPECT_TRUE(AcceptDigitKey(8));
  for (char32_t k : {U'-', U'+', U'.', U'e', U' ', U'a', char32_t{13}, char32_t{0x660}}) {
    EXPECT_FALSE(AcceptDigitKey(k)) << static_cast<uint32_t>(k);
  }
}

TEST(FieldRules, DecimalKeysAllowOnePoint) {
  EXPECT_TRUE(AcceptDecimalKey("15", "", U'.'));
  EXPECT_FALSE(AcceptDecimalKey("1.5", "", U'.'));
  EXPECT_FALSE(AcceptDecimalKey("1.5", "5", U'.'));   // the selection keeps the point
  EXPECT_TRUE(AcceptDecimalKey("1.5", ".", U'.'));    // the point is about to be replaced
  EXPECT_TRUE(AcceptDecimalKey("1.5", "1.5", U'.'));
  EXPECT_TRUE(AcceptDecimalKey("1.5", "", 8));
  EXPECT_TRUE(AcceptDecimalKey("1.5", "", U'7'));
  EXPECT_FALSE(AcceptDecimalKey("1.5", "", U'-'));
  EXPECT_FALSE(AcceptDecimalKey("", "", U','));
}

}  // namespace
