// The property-cycling editor of the properties window, without a widget:
// what the three fields and their labels show for the chosen cycled property,
// how a field is clamped when it is left and where its value is stored
// (G_aCycleMin, G_aCycleMax, G_aCycleFrames of engine/cycle_props.h), and
// which controls the "Use Property Cycling" box switches.
#ifndef NERX_CONFIG_CYCLE_EDITOR_H
#define NERX_CONFIG_CYCLE_EDITOR_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nerx {

// Whether p names a cycled property (0 attractor gravity, 1 blending
// multiplier). The limit table answers 0 for any other row, so callers test
// the index rather than the limits.
bool IsCycleProperty(int32_t p);

// What ShowCycleProp puts into the editor for property p (the list index).
struct CyclePropView {
  std::string lowCaption;                // lblCycleProps(0)
  std::string highCaption;               // lblCycleProps(1)
  std::optional<int32_t> length;         // typing limit of fields 0 and 1
  std::optional<std::array<std::string, 3>> texts;  // the minimum, maximum, period
};
// With no property chosen (-1) only the captions change, to an empty range.
CyclePropView ShowCyclePropView(int32_t p);

// The clamp of field f when it is left: kind and range for ClampTextBox.
struct CycleClamp {
  int32_t kind;
  float lowest;
  float highest;
};
// Fields 0 and 1: the property's range, whole while its field length is 5 or
// less (a decimal number otherwise); field 2: whole, 1..99999; empty for any
// other field, and for fields 0 and 1 when p is no cycled property.
std::optional<CycleClamp> CycleEditClamp(int32_t field, int32_t p);

// Stores the clamped text of field f as the minimum (0), maximum (1) or
// period (2, rounded) of property p; nothing for any other field or p. The
// minimum and the maximum are not compared.
void StoreCycleValue(int32_t field, int32_t p, std::string_view clampedText);

// The controls EnableCycleControls sets, in order.
constexpr std::array<const char*, 8> kCycleEditorControls = {
    "lblCycleProp",    "cboCycleProp",    "lblCycleProps_0", "txtCycleProps_0",
    "lblCycleProps_1", "txtCycleProps_1", "lblCycleProps_2", "txtCycleProps_2"};

}  // namespace nerx

#endif
