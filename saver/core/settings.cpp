/*
 * Reads and writes settings through the current store and turns their text into numbers under the
 * user's number format. A read falls back to the default when the store has nothing or the text is
 * too long, and the numeric readers parse whatever text results. Float and double values are
 * written with "." whatever the format, so ReadSettingSingle has to recognise that form before
 * parsing by locale. The number format and the warning box are process-wide slots shared by all
 * callers.
 */
#include "core/settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>
#include <utility>

#include "core/numeric.h"

namespace {

NumberFormat& CurrentFormat() {
  // A local static is built on first use, so the slot is ready even for code that runs during
  // static initialisation.
  static NumberFormat format;
  return format;
}

WarningBox& CurrentWarningBox() {
  static WarningBox box;
  return box;
}

bool StartsWith(std::string_view text, size_t at, std::string_view part) {
  // at must not exceed the text's size, or the subtraction wraps. An empty part never matches, so
  // a format with an empty separator just has no such separator.
  return !part.empty() && text.size() - at >= part.size() && text.substr(at, part.size()) == part;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

nerx::SettingAddress Address(std::string_view section, std::string_view key, int16_t hive,
                             std::string_view product) {
  nerx::SettingAddress at;
  at.hive = nerx::HiveFromSelector(hive);
  at.product = std::string(product);
  at.section = std::string(section);
  at.key = std::string(key);
  return at;
}

// The stored text when it fits the read buffer.
std::optional<std::string> ReadStored(std::string_view section, std::string_view key, int16_t hive,
                                      std::string_view product) {
  auto text = nerx::CurrentStore().Read(Address(section, key, hive, product));
  // Text over the limit counts as missing, so callers get their default and not a shortened value.
  if (!text || text->size() > kSettingReadLimit) return std::nullopt;
  return text;
}

}  // namespace

// Text and number are both kept because the text is rounded: 0.1f has the text "0.1" but the
// number 0.10000000149. ReadSettingSingle uses the number when it falls back to the default.
SettingValue::SettingValue(float v) : text_(SingleToText(v)), number_(static_cast<double>(v)) {}
SettingValue::SettingValue(double v) : text_(DoubleToText(v)), number_(v) {}

NumberFormat EnglishNumberFormat() { return NumberFormat{".", ","}; }
NumberFormat GermanNumberFormat() { return NumberFormat{",", "."}; }
void SetUserNumberFormat(const NumberFormat& format) { CurrentFormat() = format; }
const NumberFormat& UserNumberFormat() { return CurrentFormat(); }

// Rewrites the text into the plain form from_chars reads, then converts that. Unlike Val it
// refuses text with anything left over. In the German format "1.234,5" loses its "." as a group
// separator, has "," turned into ".", and gives 1234.5.
std::optional<double> ParseLocaleNumber(std::string_view text, const NumberFormat& format) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  std::string_view s = text.substr(b, e - b);

  std::string canonical;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') canonical.push_back('-');
    ++i;
  }
  bool digits = false;
  while (i < s.size()) {
    // A group separator is skipped wherever digits stand on both sides, without counting groups of
    // three: the English format reads "1,23" as 123. A trailing one, as in "5,", ends the loop and
    // makes the whole text fail below.
    if (IsDigit(s[i])) {
      canonical.push_back(s[i]);
      digits = true;
      ++i;
    } else if (digits && StartsWith(s, i, format.group) && i + format.group.size() < s.size() &&
               IsDigit(s[i + format.group.size()])) {
      i += format.group.size();  // a group separator between digits
    } else {
      break;
    }
  }
  if (StartsWith(s, i, format.decimal)) {
    i += format.decimal.size();
    canonical.push_back('.');
    while (i < s.size() && IsDigit(s[i])) {
      canonical.push_back(s[i]);
      digits = true;
      ++i;
    }
  }
  if (!digits) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    canonical.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) canonical.push_back(s[i++]);
    size_t expStart = i;
    while (i < s.size() && IsDigit(s[i])) canonical.push_back(s[i++]);
    // An exponent without digits spoils the whole text here, whereas Val would keep the number
    // before it.
    if (i == expStart) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;

  std::string_view c = canonical;
  // The sign comes off so that a 0 can go before a bare point: "-.5" becomes "0.5" and is negated
  // at the end.
  bool negative = !c.empty() && c.front() == '-';
  if (negative) c.remove_prefix(1);
  std::string number;
  if (!c.empty() && c.front() == '.') number.push_back('0');
  number.append(c);
  double v = 0.0;
  auto r = std::from_chars(number.data(), number.data() + number.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars leaves v unchanged: tell overflow from underflow by the exponent's sign.
    size_t ep = number.find('e');
    bool tiny = ep != std::string::npos && ep + 1 < number.size() && number[ep + 1] == '-';
    v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (r.ec != std::errc() || r.ptr != number.data() + number.size()) {
    return std::nullopt;
  }
  return negative ? -v : v;
}

std::string LocaleNumberText(double v, const NumberFormat& format) {
  std::string text = DoubleToText(v);
  std::string out;
  for (char ch : text) {
    // DoubleToText writes no group separators, so a "." can only be the decimal point: 1234.5
    // becomes "1234,5" in the German format.
    if (ch == '.') {
      out += format.decimal;
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

void SetWarningBox(WarningBox box) { CurrentWarningBox() = std::move(box); }

bool WriteSetting(std::string_view section, std::string_view key, const SettingValue& value, int16_t hive,
                  std::string_view product) {
  return nerx::CurrentStore().Write(Address(section, key, hive, product), TrimBlanks(value.Text()));
}

std::string ReadSetting(std::string_view section, std::string_view key, const SettingValue& defaultValue,
                        int16_t hive, std::string_view product) {
  auto stored = ReadStored(section, key, hive, product);
  // Presence is tested, not content: if the store returns an empty text, that is the result and
  // the default is not used.
  return stored ? *stored : defaultValue.Text();
}

std::string ReadSettingText(std::string_view section, std::string_view key, const SettingValue& defaultValue,
                            int16_t hive, std::string_view product) {
  return ReadSetting(section, key, defaultValue, hive, product);
}

int32_t ReadSettingLong(std::string_view section, std::string_view key, int32_t defaultValue, int16_t hive,
                        std::string_view product) {
  std::string text = ReadSetting(section, key, defaultValue, hive, product);
  auto number = ParseLocaleNumber(text, UserNumberFormat());
  if (!number) return defaultValue;
  // Only unreadable text gives the default. A readable number outside the Long range, such as
  // 3000000000, gives 0, and a fraction rounds half to even.
  return RoundToLong(*number).value_or(0);
}

float ReadSettingSingle(std::string_view section, std::string_view key, const SettingValue& defaultValue,
                        int16_t hive, std::string_view product) {
  const NumberFormat& format = UserNumberFormat();
  std::string text = ReadSetting(section, key, defaultValue, hive, product);
  // Where "," is a separator of the locale, a "." cannot be read as the
  // decimal point by the locale: read the leading number with "." instead.
  if (ParseLocaleNumber("0,5", format) && text.find('.') != std::string::npos) {
    // In the German format "0.5" would parse as 5, with "." taken for a group separator. Val reads
    // 0.5, the text becomes "0,5", and the parse below gives 0.5. The probe succeeds in the
    // English format too, as "0,5" reads there as 5, but the "." is then written back unchanged.
    // Since Val never fails, text with a "." that goes through here gives 0 when no number leads
    // it, not the default.
    text = LocaleNumberText(Val(text), format);
  }
  std::optional<double> number = ParseLocaleNumber(text, format);
  if (!number) {
    // The default itself as a Single (a text default that is no number gives 0).
    const auto& d = defaultValue.Number();
    if (d) number = *d;
    else number = ParseLocaleNumber(defaultValue.Text(), format);
    if (!number) return 0.0f;
  }
  double v = *number;
  // The limit also catches infinity. Casting a double beyond the float range would be undefined,
  // so "1E+39" gives 0.
  if (std::isnan(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return 0.0f;
  return static_cast<float>(v);
}

// Swaps characters without parsing, so it suits a number without grouping: "1,5" becomes "1.5".
std::string FormatInvariantNumber(const SettingValue& value) {
  std::string text = value.Text();
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  return text;
}

bool TestRegistryWritable() {
  // Reads need no write access, so the value of an earlier run would read
  // back even from a store that takes no writes: the write must succeed too.
  const bool written = WriteSetting("General", "TestRegWrite", 1, 1, kProductName);
  // The read's default of 0 differs from the 1 just written, so a value that is absent or
  // unreadable fails the test.
  if (written && ReadSettingLong("General", "TestRegWrite", 0, 1, kProductName) == 1) return true;
  const std::string text =
      "The Registry is read-only.\r\n"
      "\r\n"
      "The Property settings cannot be saved.\r\n"
      "You must change your Windows User Privileges so that programs \r\n"
      "can write to the Registry.  See your System Administrator for assistance.";
  if (CurrentWarningBox()) {
    CurrentWarningBox()("Nerx Veltrane", text);
  } else {
    std::fprintf(stderr, "Nerx Veltrane: %s\n", text.c_str());
  }
  return false;
}

// Path and name go to the store as given, without the section and product that WriteSetting uses,
// and the root is fixed to the current user.
bool WriteUserRegText(std::string_view path, std::string_view name, std::string_view text) {
  return nerx::CurrentStore().WriteSystemText(nerx::Hive::CurrentUser, path, name, TrimBlanks(text));
}

std::string ReadRegistryText(nerx::Hive root, std::string_view path, std::string_view name) {
  auto value = nerx::CurrentStore().ReadSystem(root, path, name);
  if (!value) return {};
  if (value->isNumber) {
    std::string digits = std::to_string(value->number);
    // Numbers get leading zeros up to three digits: 7 gives "007", while 1234 stays as it is.
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return digits;
  }
  // Overlong text gives the same empty result as a missing value, so the caller cannot tell the
  // two apart.
  if (value->text.size() > kSettingReadLimit) return {};
  return value->text;
}
