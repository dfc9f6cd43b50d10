/*
 * Holds the limits and arrow steps of the numbered colour boxes and works out new texts for arrow
 * keys and presets. No widget is touched: the caller gets the text back, or an empty optional when
 * there is none to set. Colour and display boxes share one Step function and differ only in the
 * step and limits they pass.
 */
#include "config/color_fields.h"

#include "config/field_rules.h"
#include "core/helpers.h"
#include "core/numeric.h"
#include "engine/themes.h"

namespace nerx {

namespace {

// Looked up by the first number, not by position, as the indexes jump from 3 to 10. A step of 0
// means the arrow keys do nothing in that box.
constexpr ColorFieldRule kColorRules[] = {
    {0, kClampWhole, 0, 100, 3, 1, ColorRedraw::Cone},
    {1, kClampWhole, 0, 100, 3, 1, ColorRedraw::Cone},
    {2, kClampWhole, 0, 999, 3, 10, ColorRedraw::Cone},
    {3, kClampWhole, -999, 999, 4, 5, ColorRedraw::Cone},
    {10, kClampWhole, 0, 360, 3, 0, ColorRedraw::Wheel},
    {11, kClampWhole, 0, 360, 3, 0, ColorRedraw::Wheel},
    {12, kClampWhole, 1, 99999, 5, 0, ColorRedraw::None},
    {13, kClampFraction, 1, 99999, 7, 0, ColorRedraw::None},
    {14, kClampWhole, 0, 360, 3, 0, ColorRedraw::Wheel},
};

// The arrow step: the field's number plus delta, rounded, held at limit.
std::optional<std::string> Step(std::string_view text, int32_t delta, int32_t lowest, int32_t highest,
                                int32_t keyCode) {
  if (keyCode != kKeyUp && keyCode != kKeyDown) return std::nullopt;
  // The sum is made in double, so it cannot overflow before RoundToLong judges it. Up is held only
  // at highest and Down only at lowest: "-997" down by 5 gives -1002, held at -999.
  const double v = Val(text);
  if (keyCode == kKeyUp) {
    const auto r = RoundToLong(v + delta);
    if (!r) return std::nullopt;
    return LongToText(MinLong(*r, highest));
  }
  const auto r = RoundToLong(v - delta);
  if (!r) return std::nullopt;
  return LongToText(MaxLong(*r, lowest));
}

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run; an unknown index
// gives null.
const ColorFieldRule* ColorFieldRuleFor(int32_t index) {
  for (const ColorFieldRule& r : kColorRules) {
    if (r.index == index) return &r;
  }
  return nullptr;
}

std::optional<std::string> StepColorPropText(std::string_view text, int32_t index, int32_t keyCode) {
  const ColorFieldRule* r = ColorFieldRuleFor(index);
  if (!r || r->step == 0) return std::nullopt;
  return Step(text, r->step, static_cast<int32_t>(r->lowest), static_cast<int32_t>(r->highest), keyCode);
}

std::optional<int32_t> SpinnerPositionOf(std::string_view text) { return RoundToLong(Val(text)); }

std::array<ColorPresetField, 9> ColorPresetTexts(std::string_view record, int32_t firstField) {
  // Each pair is a box index and its offset from firstField. Offset 4 is skipped, so with
  // firstField 20 box 3 takes field 23 and box 10 takes field 25.
  static const int32_t kPairs[9][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {10, 5}, {11, 6}, {12, 7}, {13, 8}, {14, 9}};
  std::array<ColorPresetField, 9> out;
  for (int i = 0; i < 9; ++i) {
    out[i].index = kPairs[i][0];
    // Index arithmetic of a caller's field number wraps instead of overflowing.
    const auto field = static_cast<int32_t>(static_cast<uint32_t>(firstField) + static_cast<uint32_t>(kPairs[i][1]));
    out[i].text = GetCsvField(record, field);
  }
  return out;
}

std::optional<int32_t> ColorPresetCycleSwitch(std::string_view record, int32_t cycleField) {
  return RoundToLong(Val(GetCsvField(record, cycleField)));
}

int32_t DisplayFieldHighest(DisplayField field, int32_t index) {
  switch (field) {
    case DisplayField::FilterRGB: return 255;
    // Index 0 stops at two digits, every other index at three.
    case DisplayField::DesktopBlend: return index == 0 ? 99 : 999;
    case DisplayField::BlendMult: return 100;
  }
  return 0;
}

std::optional<std::string> StepDisplayFieldText(std::string_view text, int32_t highest, int32_t keyCode) {
  // Steps by 1 from a lower limit of 0; highest is meant to come from DisplayFieldHighest.
  return Step(text, 1, 0, highest, keyCode);
}

}  // namespace nerx
