// Number conversions shared by the whole program.
//
// The program rounds half to even when it turns a fraction into a whole number
// and never reads or writes numbers through the C locale: Qt sets the C locale
// from the environment, so everything here uses std::from_chars/to_chars.
//
// Conversions that can overflow report it instead of wrapping, so a caller can
// keep the old value, which is what the program does with a failing statement.
#ifndef NERX_CORE_NUMERIC_H
#define NERX_CORE_NUMERIC_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The leading decimal number of a text, "." as the decimal point whatever the
// locale: leading blanks and tabs are skipped, an optional sign, digits, one
// ".", digits and an exponent ("e"/"E", optional sign, digits); reading stops
// at the first character that cannot continue the number. Nothing readable
// (or a number beyond the range of a double) gives 0.
double Val(std::string_view text);

// Round half to even into a Long (signed 32-bit). Empty for NaN, infinities
// and results outside the 32-bit range.
std::optional<int32_t> RoundToLong(double v);
// The same into an Integer (signed 16-bit).
std::optional<int16_t> RoundToInteger(double v);

// Whole part towards zero (Fix) and towards minus infinity (Int).
double Fix(double v);
double Int(double v);

// Assignments to whole-number variables: the value is rounded half to even;
// when it does not fit (or is NaN) the target keeps its old value and the
// result is false.
bool AssignLong(int32_t& target, double value);
bool AssignInteger(int16_t& target, double value);
bool AssignInteger(int16_t& target, int64_t value);

// Text of a Single as the program writes it: up to 7 significant digits,
// trailing zeros dropped, "." as the decimal point, exponent form
// ("1.234568E+07", "1E-05") when the decimal exponent is below -4 or at
// least 7. Negative zero is "0".
std::string SingleToText(float v);
// Text of a Double the same way with up to 15 significant digits (exponent
// form from 1E+15).
std::string DoubleToText(double v);
// Decimal digits with a leading "-" when negative.
std::string LongToText(int64_t v);

// Trims spaces at both ends (tabs and other characters stay).
std::string_view TrimBlanks(std::string_view text);

// ASCII upper case (the program's switches and extensions are ASCII).
std::string UpperAscii(std::string_view text);

#endif
