// The effect fields of the properties window (txtVelt_n with spinner
// spnVelt_n): their ranges, lengths, spinner ranges and arrow-key steps, and
// the coupling between a field's text and its spinner. Field 2 (particles)
// is the one whose spinner counts tens: spinner value v stands for 10 v.
#ifndef NERX_CONFIG_EFFECT_FIELDS_H
#define NERX_CONFIG_EFFECT_FIELDS_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nerx {

struct EffectField {
  int32_t index;
  int32_t lowest, highest;          // what leaving the field enforces
  int32_t length;                   // typing limit
  int32_t spinLowest, spinHighest;  // the spinner's range as bound at load
  int32_t upStep, upLimit;          // Up arrow: + step, at most upLimit
  int32_t downStep, downLimit;      // Down arrow: - step, at least downLimit
};

// In the order the load binds them: 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 20, 21.
extern const std::array<EffectField, 12> kEffectFields;

// The row of a field index, nullptr for an index without a field (6, 11..19).
const EffectField* FindEffectField(int32_t index);

constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyDown = 40;

// The text an arrow key gives the field; empty for other keys, indices
// without a row, or a text whose number cannot be stepped.
std::optional<std::string> EffectArrowText(int32_t index, std::string_view text, int32_t keyCode);

// The spinner value the text stands for (Val rounded half to even; field 2
// a tenth of it); empty when it cannot be converted. Whether the spinner can
// take it is the spinner's business.
std::optional<int32_t> EffectSpinnerValue(int32_t index, std::string_view text);

// The text a spinner value writes into its field.
std::string EffectTextForSpinner(int32_t index, int32_t value);

}  // namespace nerx

#endif
