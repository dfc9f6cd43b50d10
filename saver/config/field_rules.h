// The rules of the number fields every settings window shares, without a
// widget: how a typed text reads as a number, how it is clamped when the
// field is left, which keys a whole or decimal field accepts, the spinner's
// automatic step. The widget side (config/fields_qt.h) applies them.
#ifndef NERX_CONFIG_FIELD_RULES_H
#define NERX_CONFIG_FIELD_RULES_H

#include <cstdint>
#include <string>
#include <string_view>

namespace nerx {

// Clamp kinds of ClampTextBox.
constexpr int32_t kClampWhole = 0;
constexpr int32_t kClampFraction = 1;
constexpr int32_t kClampWholeAlt = 2;

// Val(text) rounded half to even, saturated to the 32-bit range (a pasted
// "1e10" reads as INT32_MAX, "-1e10" as INT32_MIN, NaN as 0). The one
// text-to-whole conversion of the windows.
int32_t TextToWhole(std::string_view text);

// Val(text) as a Single, saturated to the largest finite Single.
float TextToSingle(std::string_view text);

// The text ClampTextBox writes: kinds 0 and 2 the whole number clamped to
// [round(lowest), round(highest)], kind 1 FormatInvariantNumber of the
// Single clamped to [lowest, highest], any other kind the text unchanged.
std::string ClampedFieldText(std::string_view text, int32_t kind, float lowest, float highest);

// The spinner's step when SetupSpinBox is given none (smallChange < 1).
int32_t AutoSmallChange(int32_t highest);

// Key filters: true when the key is accepted (false: drop it and beep).
// Backspace is 8.
bool AcceptDigitKey(char32_t key);
bool AcceptDecimalKey(std::string_view text, std::string_view selection, char32_t key);

}  // namespace nerx

#endif
