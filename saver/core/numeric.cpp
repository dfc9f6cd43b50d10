/*
 * Converts between numbers and text without the locale, and narrows doubles to 32-bit and 16-bit
 * integers. Text output runs through one path: to_chars rounds to the wanted number of significant
 * digits, and FormatSignificant then lays those digits out in plain or exponent form. Narrowing
 * rounds first, checks the range second and casts last. The Assign functions build on that and
 * touch their target only on success.
 */
#include "core/numeric.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Formats a finite value given in scientific form by to_chars ("d.ddddde±xx")
// with the rules of SingleToText/DoubleToText.
std::string FormatSignificant(const char* sci, size_t len, int precision) {
  std::string_view s(sci, len);
  bool negative = false;
  if (!s.empty() && s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  // The search cannot fail for finite input, since scientific form has an exponent even for 1
  // ("1.000000e+00"). FormatFloating must therefore filter out NaN and infinities first.
  size_t e = s.find('e');
  std::string digits;
  for (char c : s.substr(0, e)) {
    if (IsDigit(c)) digits.push_back(c);
  }
  int exponent = 0;
  std::string_view exp = s.substr(e + 1);
  // from_chars accepts a leading "-" but not a "+", so "+07" would leave the exponent at 0.
  if (!exp.empty() && exp.front() == '+') exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") return "0";

  std::string out;
  if (negative) out.push_back('-');
  // The exponent is the one after rounding: the Double 999999999999999.875 arrives as
  // 1.00000000000000e+15 and prints as 1E+15, not as sixteen plain digits.
  if (exponent < -4 || exponent >= precision) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    int a = exponent < 0 ? -exponent : exponent;
    if (a < 10) out.push_back('0');
    out += std::to_string(a);
  } else if (exponent < 0) {
    out += "0.";
    // For 0.00012 the digits are "12" and the exponent is -4, so three zeros go in before them.
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    size_t intDigits = static_cast<size_t>(exponent) + 1;
    // 1500 has digits "15" and exponent 3, so two zeros pad it to four places; 12.5 has digits
    // "125" and exponent 1, so the point goes after the second digit.
    if (digits.size() <= intDigits) {
      out += digits;
      out.append(intDigits - digits.size(), '0');
    } else {
      out.append(digits, 0, intDigits);
      out.push_back('.');
      out.append(digits, intDigits, std::string::npos);
    }
  }
  return out;
}

template <typename T>
std::string FormatFloating(T v, int precision) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
  if (v == 0) return "0";
  char buf[64];
  // Scientific precision counts only the digits after the point, hence one less than the
  // significant digits. The longest result, a negative Double with a three-digit exponent, takes
  // 22 characters.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision - 1);
  return FormatSignificant(buf, static_cast<size_t>(r.ptr - buf), precision);
}

}  // namespace

double Val(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t intStart = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  bool anyDigits = i > intStart;
  if (i < text.size() && text[i] == '.') {
    size_t fracStart = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    anyDigits = anyDigits || i > fracStart;
  }
  // "5." and ".5" both count as numbers; a lone sign or point does not.
  if (!anyDigits) return 0.0;
  size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // j looks ahead and end moves only once an exponent digit is found, so "12e+" reads as 12
    // while "1.5e3x" reads as 1500.
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    size_t expStart = j;
    while (j < text.size() && IsDigit(text[j])) ++j;
    if (j > expStart) end = j;
  }
  // from_chars takes no leading "+" and no "." without digits before it.
  std::string number;
  std::string_view n = text.substr(start, end - start);
  bool negative = false;
  if (!n.empty() && (n.front() == '+' || n.front() == '-')) {
    negative = n.front() == '-';
    n.remove_prefix(1);
  }
  if (!n.empty() && n.front() == '.') number.push_back('0');
  number.append(n);
  double v = 0.0;
  auto r = std::from_chars(number.data(), number.data() + number.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow reads as 0 either way; overflow is an error the caller skips.
    return 0.0;
  }
  if (r.ec != std::errc()) return 0.0;
  return negative ? -v : v;
}

std::optional<int32_t> RoundToLong(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  double r = std::nearbyint(v);  // default rounding mode: half to even
  // The range is tested after rounding and before the cast, which would be undefined outside it:
  // 2147483647.4 fits, but 2147483647.5 rounds to the even 2147483648 and is refused.
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(r);
}

std::optional<int16_t> RoundToInteger(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  double r = std::nearbyint(v);
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<int16_t>(r);
}

// The two differ only for negative fractions: -2.5 gives -2 with Fix and -3 with Int.
double Fix(double v) { return std::trunc(v); }
double Int(double v) { return std::floor(v); }

bool AssignLong(int32_t& target, double value) {
  auto r = RoundToLong(value);
  if (!r) return false;
  target = *r;
  return true;
}

bool AssignInteger(int16_t& target, double value) {
  auto r = RoundToInteger(value);
  if (!r) return false;
  target = *r;
  return true;
}

bool AssignInteger(int16_t& target, int64_t value) {
  if (value < -32768 || value > 32767) return false;
  target = static_cast<int16_t>(value);
  return true;
}

std::string SingleToText(float v) { return FormatFloating(v, 7); }
std::string DoubleToText(double v) { return FormatFloating(v, 15); }

std::string LongToText(int64_t v) {
  // The longest value, -9223372036854775808, needs 20 characters. to_chars writes no terminator,
  // so the length comes from r.ptr.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The result points into the caller's text and must not outlive it. Text of spaces alone gives an
// empty view.
std::string_view TrimBlanks(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  return text.substr(b, e - b);
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Bytes outside a..z pass unchanged, so UTF-8 sequences survive.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}
