// The rules of the colour fields (txtColorProps 0..3 and 10..14) and of the
// display fields (filter mask, desktop blend, blending multiplier) of the
// properties window, without a widget: arrow steps, the clamp when a field is
// left and what is redrawn then, and which texts a theme's colour preset puts
// where.
#ifndef NERX_CONFIG_COLOR_FIELDS_H
#define NERX_CONFIG_COLOR_FIELDS_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nerx {

constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyDown = 40;

// What a colour field redraws when it is left.
enum class ColorRedraw { None, Cone, Wheel };

struct ColorFieldRule {
  int32_t index;
  int32_t kind;     // kClampWhole or kClampFraction (config/field_rules.h)
  float lowest;
  float highest;
  int32_t length;   // typing limit
  int32_t step;     // arrow and spinner step; 0: no arrows, no spinner
  ColorRedraw redraw;
};

// The rule of txtColorProps(index); nullptr for an index without a field
// (4 to 9, and outside 0..14).
const ColorFieldRule* ColorFieldRuleFor(int32_t index);

// The arrow step of a cone field (0..3): Up adds the step up to the highest
// value, Down takes it away down to the lowest. Empty: the text stays (another
// key, another field, or a number that no whole value holds).
std::optional<std::string> StepColorPropText(std::string_view text, int32_t index, int32_t keyCode);

// The spinner position a field's text stands for (its number rounded half to
// even); empty when no whole value holds it.
std::optional<int32_t> SpinnerPositionOf(std::string_view text);

// One field a colour preset writes: txtColorProps(index) := text, as it stands.
struct ColorPresetField {
  int32_t index;
  std::string text;
};
// The nine colour fields of a theme record from firstField on (the field
// firstField + 4 is not used).
std::array<ColorPresetField, 9> ColorPresetTexts(std::string_view record, int32_t firstField);
// The cycling switch of the record: its field rounded to a whole number (an
// empty field is 0); empty when no whole value holds it.
std::optional<int32_t> ColorPresetCycleSwitch(std::string_view record, int32_t cycleField);

// --- display fields -----------------------------------------------------------

enum class DisplayField { FilterRGB, DesktopBlend, BlendMult };

// The highest value of a display field (the lowest is 0 for all of them):
// mask 255, desktop percent 99 (index 0) or blend frames 999 (index 1),
// blending 100.
int32_t DisplayFieldHighest(DisplayField field, int32_t index);

// Up: +1 up to highest; Down: -1 down to 0; other keys: empty.
std::optional<std::string> StepDisplayFieldText(std::string_view text, int32_t highest, int32_t keyCode);

}  // namespace nerx

#endif
