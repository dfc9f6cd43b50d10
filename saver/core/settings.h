// The program's settings: every value is text in the settings store
// (core/store.h), read with a default and converted by the typed readers.
//
//   WriteSetting ("DirectX", "DX_WinWidth", 1280);
//   int32_t w = ReadSettingLong ("DirectX", "DX_WinWidth", 0);
//   float f = ReadSettingSingle ("Veltrane", "Velt_Focal", 1.5f);
//   WriteSetting ("Veltrane", "Velt_Focal", FormatInvariantNumber (f));
//
// The hive selector (1 = current user) and the product ("Veltrane", or
// "Nerx_ALL" for the one family-wide value) default to what every caller of
// the program passes.
//
// Numbers written as text always use "." as the decimal point. The readers
// accept numbers in the user's locale, given by an injectable NumberFormat
// (the platform installs the system's; tests install English or German).
#ifndef NERX_CORE_SETTINGS_H
#define NERX_CORE_SETTINGS_H

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/store.h"

inline constexpr const char* kProductName = "Veltrane";     // product of the key path
inline constexpr const char* kFamilyProduct = "Nerx_ALL";   // family-wide values

// Longest text a reader returns; a longer stored text reads as the default.
inline constexpr size_t kSettingReadLimit = 254;

// A value as the settings functions take it: a number or a text, held as the
// text the store receives (numbers as SingleToText/DoubleToText/decimal digits,
// never with a locale separator). Booleans are deliberately not accepted:
// callers store -1/0 or 1/0 as the setting defines.
class SettingValue {
 public:
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  SettingValue(T v) : text_(std::to_string(v)), number_(static_cast<double>(v)) {}
  SettingValue(float v);
  SettingValue(double v);
  SettingValue(const char* text) : text_(text ? text : "") {}
  SettingValue(std::string_view text) : text_(text) {}
  SettingValue(const std::string& text) : text_(text) {}
  SettingValue(bool) = delete;

  const std::string& Text() const { return text_; }
  // The numeric value when a number was given.
  const std::optional<double>& Number() const { return number_; }

 private:
  std::string text_;
  std::optional<double> number_;
};

// The user's number format: decimal and group separators (UTF-8 text).
struct NumberFormat {
  std::string decimal = ".";
  std::string group = ",";
};
NumberFormat EnglishNumberFormat();  // "." and ","
NumberFormat GermanNumberFormat();   // "," and "."
void SetUserNumberFormat(const NumberFormat& format);
const NumberFormat& UserNumberFormat();

// A number in the given format as the readers accept it: blanks at both ends,
// a leading sign, digits with group separators between them, one decimal
// separator, an exponent. Empty when the text is no such number; a number
// beyond the range of a double reads as infinity.
std::optional<double> ParseLocaleNumber(std::string_view text, const NumberFormat& format);
// A Double as text in the given format (DoubleToText with its decimal separator).
std::string LocaleNumberText(double v, const NumberFormat& format);

// The warning the writability test shows (a message box with the warning icon
// in the program; stderr by default).
using WarningBox = std::function<void(std::string_view title, std::string_view text)>;
void SetWarningBox(WarningBox box);

// True when the value was stored. The value's text is trimmed of blanks.
bool WriteSetting(std::string_view section, std::string_view key, const SettingValue& value,
                  int16_t hive = 1, std::string_view product = kProductName);

// The stored text (up to kSettingReadLimit characters; an empty stored text
// reads as ""), or the default's text.
std::string ReadSetting(std::string_view section, std::string_view key, const SettingValue& defaultValue,
                        int16_t hive = 1, std::string_view product = kProductName);
std::string ReadSettingText(std::string_view section, std::string_view key, const SettingValue& defaultValue,
                            int16_t hive = 1, std::string_view product = kProductName);

// A number in the user's locale rounded half to even; a number outside the
// 32-bit range gives 0; any other text gives the default.
int32_t ReadSettingLong(std::string_view section, std::string_view key, int32_t defaultValue,
                        int16_t hive = 1, std::string_view product = kProductName);

// A fraction: "." is read as the decimal point in every locale; a number in
// the user's locale otherwise; any other text gives the default. A number
// beyond the range of a Single gives 0.
float ReadSettingSingle(std::string_view section, std::string_view key, const SettingValue& defaultValue,
                        int16_t hive = 1, std::string_view product = kProductName);

// The value's text with every "," replaced by ".".
std::string FormatInvariantNumber(const SettingValue& value);

// Writes General\TestRegWrite = 1 and reads it back; on failure shows the
// read-only warning and returns false. The test value stays in the store.
bool TestRegistryWritable();

// System values. WriteUserRegText stores trimmed text under a path below the
// current user ("Control Panel\Desktop"). ReadRegistryText gives the text, a
// number as decimal with at least three digits, or "" on failure.
bool WriteUserRegText(std::string_view path, std::string_view name, std::string_view text);
std::string ReadRegistryText(nerx::Hive root, std::string_view path, std::string_view name);

#endif
