#include "config/field_rules.h"

#include <cmath>
#include <limits>

#include "core/helpers.h"
#include "core/numeric.h"
#include "core/settings.h"

namespace nerx {

namespace {

// A whole number saturated to the 32-bit range: a text pasted into a field
// can name any number, and a field must end up at one of its bounds rather
// than keep a text that does not convert.
int32_t SaturateToLong(double v) {
  if (std::isnan(v)) return 0;
  if (auto r = RoundToLong(v)) return *r;
  return v < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
}

}  // namespace

int32_t TextToWhole(std::string_view text) { return SaturateToLong(Val(text)); }

float TextToSingle(std::string_view text) {
  const double v = Val(text);
  constexpr double kMax = std::numeric_limits<float>::max();
  if (std::isnan(v)) return 0.0f;
  if (v > kMax) return std::numeric_limits<float>::max();
  if (v < -kMax) return -std::numeric_limits<float>::max();
  return static_cast<float>(v);
}

std::string ClampedFieldText(std::string_view text, int32_t kind, float lowest, float highest) {
  if (kind == kClampWhole || kind == kClampWholeAlt) {
    const int32_t lo = SaturateToLong(lowest);
    const int32_t hi = SaturateToLong(highest);
    return LongToText(ClampLong(TextToWhole(text), lo, hi));
  }
  if (kind == kClampFraction) {
    return FormatInvariantNumber(ClampSingle(TextToSingle(text), lowest, highest));
  }
  return std::string(text);
}

int32_t AutoSmallChange(int32_t highest) {
  if (highest <= 100) return 1;
  if (highest <= 998) return 5;
  if (highest <= 9997) return 10;
  return 50;
}

bool AcceptDigitKey(char32_t key) { return (key >= U'0' && key <= U'9') || key == 8; }

bool AcceptDecimalKey(std::string_view text, std::string_view selection, char32_t key) {
  if (!AcceptDigitKey(key) && key != U'.') return false;
  if (key != U'.') return true;
  // A point inside the selection is about to be replaced by this one.
  if (selection.find('.') != std::string_view::npos) return true;
  return text.find('.') == std::string_view::npos;
}

}  // namespace nerx
