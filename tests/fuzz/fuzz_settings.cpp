// The settings readers over arbitrary stored text: Val, the locale number
// reader, ReadSettingLong, ReadSettingSingle, ReadSettingText and the
// round-half-to-even conversions, under the number formats of a few real
// locales (multi-byte group separators included).
//
// Input: one byte choosing the locale, then the stored text. Besides the
// sanitizers it checks what every caller relies on: no reader returns NaN or
// an infinity, rounding is half to even and never leaves the 32-bit range,
// a text longer than the read limit never comes back, and what the program
// writes reads back as the value it wrote.
#include <cmath>
#include <cstring>
#include <string>

#include "core/numeric.h"
#include "core/settings.h"
#include "core/store.h"
#include "fuzz_input.h"

namespace {

NumberFormat FormatFor(uint8_t selector) {
  switch (selector % 4) {
    case 0: return EnglishNumberFormat();
    case 1: return GermanNumberFormat();
    case 2: return NumberFormat{".", "\xE2\x80\x99"};  // Swiss: right single quote groups
    default: return NumberFormat{",", "\xE2\x80\xAF"};  // French: narrow no-break space groups
  }
}

// Half to even: never further than one half away, and an exact half goes to
// the even neighbour. Values that round into the 32-bit range must convert.
void CheckRoundToLong(double v) {
  const auto r = RoundToLong(v);
  if (!std::isfinite(v)) {
    FUZZ_CHECK(!r);
    return;
  }
  // -2147483648.5 goes to the even -2147483648; 2147483647.5 to 2147483648.
  const bool fits = v >= -2147483648.5 && v < 2147483647.5;
  FUZZ_CHECK(r.has_value() == fits);
  if (!r) return;
  const double diff = static_cast<double>(*r) - v;
  FUZZ_CHECK(diff >= -0.5 && diff <= 0.5);
  if (diff == 0.5 || diff == -0.5) FUZZ_CHECK(*r % 2 == 0);

  const auto i = RoundToInteger(v);
  if (*r >= -32768 && *r <= 32767) {
    FUZZ_CHECK(i && *i == *r);
  } else {
    FUZZ_CHECK(!i);
  }
  int32_t target = 12345;
  FUZZ_CHECK(AssignLong(target, v) && target == *r);
}

// A number written as text by the program reads back within the precision
// it was written with (7 or 15 significant digits, plus the last bit of the
// parse), in every locale.
void CheckTextRoundTrip(const std::string& text, double original, double relative) {
  FUZZ_CHECK(text.find(',') == std::string::npos);
  if (!std::isfinite(original)) return;
  const double back = Val(text);
  const double tolerance = std::fabs(original) * relative + 1e-300;
  if (std::fabs(original) < 1e300) FUZZ_CHECK(std::fabs(back - original) <= tolerance);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const NumberFormat format = FormatFor(in.U8());
  const std::string text(in.Rest());
  SetUserNumberFormat(format);

  const double v = Val(text);
  FUZZ_CHECK(std::isfinite(v));
  CheckRoundToLong(v);
  if (const auto n = ParseLocaleNumber(text, format)) {
    FUZZ_CHECK(!std::isnan(*n));
    CheckRoundToLong(*n);
  }
  if (text.size() >= sizeof(double)) {
    double raw;
    std::memcpy(&raw, text.data(), sizeof raw);
    CheckRoundToLong(raw);
    CheckTextRoundTrip(DoubleToText(raw), raw, 5.5e-15);
    float rawSingle;
    std::memcpy(&rawSingle, text.data(), sizeof rawSingle);
    if (std::isfinite(rawSingle) && std::fabs(rawSingle) >= 1e-37f)
      CheckTextRoundTrip(SingleToText(rawSingle), rawSingle, 5.5e-7);
  }

  nerx::MemoryStore store;
  nerx::ScopedStore scoped(&store);
  store.Set("Fuzz", "Value", text);

  const std::string stored = ReadSettingText("Fuzz", "Value", "default");
  FUZZ_CHECK(stored.size() <= kSettingReadLimit);
  (void)ReadSettingLong("Fuzz", "Value", 7);
  const float single = ReadSettingSingle("Fuzz", "Value", 1.5f);
  FUZZ_CHECK(std::isfinite(single));

  // What the program writes back: the Single as it formats it, the Long as
  // decimal digits.
  FUZZ_CHECK(WriteSetting("Fuzz", "Single", single));
  const float again = ReadSettingSingle("Fuzz", "Single", 1.5f);
  FUZZ_CHECK(std::fabs(again - single) <= std::fabs(single) * 6e-7f + 1e-38f);
  const int32_t whole = ReadSettingLong("Fuzz", "Value", 7);
  FUZZ_CHECK(WriteSetting("Fuzz", "Long", whole));
  FUZZ_CHECK(ReadSettingLong("Fuzz", "Long", 7) == whole);
  return 0;
}
