/*
 * Looks up a field's row in one table and steps or converts its text by that row; a number that no
 * 32-bit whole value holds gives an empty result. An index without a row gets no arrow step, while
 * the two spinner conversions skip the table and treat just index 2 specially.
 */
#include "config/effect_fields.h"

#include "core/helpers.h"
#include "core/numeric.h"

namespace nerx {

const std::array<EffectField, 12> kEffectFields = {{
    // index, range, length, spinner, up, down
    {0, 1, 9, 1, 1, 9, 1, 9, 1, 1},
    {1, 1, 9, 1, 1, 9, 1, 9, 1, 1},
    {2, 10, 99999, 5, 1, 9999, 100, 99999, 100, 10},
    {3, 1, 999, 3, 1, 999, 10, 999, 10, 1},
    // Down stops at 1: gravity 0 is reached only by typing or the spinner.
    {4, 0, 30000, 5, 0, 30000, 10, 30000, 10, 1},
    {5, 0, 99, 2, 0, 99, 1, 99, 1, 0},
    {7, 0, 9999, 4, 0, 9999, 10, 9999, 10, 0},
    {8, 0, 9999, 4, 0, 9999, 10, 9999, 10, 0},
    {9, 1, 99, 2, 1, 99, 1, 99, 1, 1},
    {10, 100, 9999, 4, 100, 9999, 100, 9999, 100, 100},
    {20, 0, 9999, 4, 0, 9999, 10, 9999, 10, 0},
    {21, 0, 359, 3, 0, 359, 1, 359, 1, 0},
}};

const EffectField* FindEffectField(int32_t index) {
  for (const EffectField& f : kEffectFields) {
    if (f.index == index) return &f;
  }
  return nullptr;
}

std::optional<std::string> EffectArrowText(int32_t index, std::string_view text, int32_t keyCode) {
  const EffectField* f = FindEffectField(index);
  if (!f) return std::nullopt;
  if (keyCode == kKeyUp) {
    auto v = RoundToLong(Val(text) + f->upStep);
    if (!v) return std::nullopt;
    // Only the upper limit is applied: in field 3, 995 + 10 = 1005 becomes 999.
    return LongToText(MinLong(*v, f->upLimit));
  }
  if (keyCode == kKeyDown) {
    auto v = RoundToLong(Val(text) - f->downStep);
    if (!v) return std::nullopt;
    return LongToText(MaxLong(*v, f->downLimit));
  }
  return std::nullopt;
}

std::optional<int32_t> EffectSpinnerValue(int32_t index, std::string_view text) {
  // For field 2, 1234 gives 123.4 and so 123, which converts back to 1230.
  if (index == 2) return RoundToLong(Val(text) * 0.1);
  return RoundToLong(Val(text));
}

std::string EffectTextForSpinner(int32_t index, int32_t value) {
  // Widened first, since ten times a large 32-bit value would overflow.
  if (index == 2) return LongToText(int64_t{value} * 10);
  return LongToText(value);
}

}  // namespace nerx
