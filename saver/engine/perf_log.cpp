/*
 * Measures blits and closes statistics windows while a run draws, then turns the counters into
 * report text and appends it to a file. UpdatePerfStats accumulates into the shared counters and
 * leaves its latest line in G_sPerfText; PerformanceReportLines later reads that line together
 * with the summed times. Both take their separators from CurrentReportLocale, and fractions pass
 * through FormatHundredths. The locale and time source have to be installed before the calls that
 * should use them.
 */
#include "engine/perf_log.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

#include "core/clock.h"
#include "core/globals.h"
#include "core/settings.h"
#include "engine/canvas.h"
#include "engine/perf_counters.h"
#include "engine/themes.h"

namespace nerx {

namespace {

std::optional<ReportLocale> g_locale;
LocalTimeSource g_timeSource;

// The program's version in the report.
constexpr const char* kReportProduct = "Nerx Veltrane";
// The report prints this text and the three numbers below side by side, as "3.2  3.2.1000", so
// they have to change together.
constexpr const char* kReportVersion = "3.2";
constexpr int kVersionMajor = 3, kVersionMinor = 2, kVersionRevision = 1000;

// The sum is formed in 64 bits so that it cannot wrap. Only the upper end is clamped, which is
// enough because the callers pass amounts above zero.
void AddSaturated(int32_t& total, int64_t amount) {
  const int64_t sum = static_cast<int64_t>(total) + amount;
  total = sum > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                    : static_cast<int32_t>(sum);
}

// a * 100 rounded half away from zero, taken from the 15 significant digits
// of a (a >= 0, below 1e15): 60.005 counts as written, not as its binary
// neighbour 60.00499999....
std::optional<uint64_t> HundredthsOf(double a) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(a >= 0.0) || a >= 1e15) return std::nullopt;
  if (a == 0.0) return 0;
  char buf[64];
  // Fourteen decimals plus the leading digit make 15 digits. 60.005 becomes 6.00050000000000e+01,
  // so digits is 600050000000000 and the shift is 1 - 12 = -11. Dividing by 10^11 leaves 6000 and
  // a rest of exactly half, which rounds up to 6001.
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
  if (res.ec != std::errc{}) return std::nullopt;
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  const size_t e = text.find('e');
  if (e == std::string_view::npos) return std::nullopt;
  uint64_t digits = 0;
  for (char c : text.substr(0, e)) {
    if (c >= '0' && c <= '9') digits = digits * 10 + static_cast<uint64_t>(c - '0');
  }
  int exponent = 0;
  std::string_view exp = text.substr(e + 1);
  // from_chars accepts a minus sign but not a plus sign, which to_chars writes for exponents of
  // zero and above.
  if (!exp.empty() && exp.front() == '+') exp.remove_prefix(1);
  if (std::from_chars(exp.data(), exp.data() + exp.size(), exponent).ec != std::errc{}) return std::nullopt;
  // a * 100 = digits * 10^(exponent - 12)
  int shift = exponent - 12;
  if (shift >= 0) {
    for (; shift > 0; --shift) digits *= 10;  // exponent <= 14 here: at most 100x
    return digits;
  }
  // digits has at most 15 places, so dividing by 10^16 or more always rounds to 0. Leaving here
  // also keeps the divisor within 64 bits for tiny values.
  if (shift < -15) return 0;
  uint64_t divisor = 1;
  for (int i = 0; i < -shift; ++i) divisor *= 10;
  const uint64_t whole = digits / divisor;
  const uint64_t rest = digits % divisor;
  return whole + (rest * 2 >= divisor ? 1 : 0);
}

LocalDateTime SystemLocalDateTime() {
  LocalDateTime t;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  // When the conversion fails, the fields stay zero and the date prints as zeros.
  if (localtime_r(&now, &tm)) {
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
  }
  return t;
}

}  // namespace

void SetReportLocale(const ReportLocale& locale) { g_locale = locale; }
void ResetReportLocale() { g_locale.reset(); }
ReportLocale CurrentReportLocale() {
  if (g_locale) return *g_locale;
  ReportLocale locale;
  locale.decimal = UserNumberFormat().decimal;
  return locale;
}

void SetLocalTimeSource(LocalTimeSource source) { g_timeSource = std::move(source); }
LocalDateTime CurrentLocalDateTime() { return g_timeSource ? g_timeSource() : SystemLocalDateTime(); }

// Gives an empty text for infinities, NaN and magnitudes of 1e15 or more. The sign is written only
// if something remains after rounding, so -0.004 becomes ".00" and not "-.00".
std::string FormatHundredths(double v, std::string_view decimal) {
  if (!std::isfinite(v)) return {};
  const bool negative = std::signbit(v);
  const auto n = HundredthsOf(std::fabs(v));
  if (!n) return {};
  std::string out;
  if (negative && *n > 0) out += '-';
  if (*n >= 100) out += std::to_string(*n / 100);
  out += decimal;
  const uint64_t cents = *n % 100;
  out += static_cast<char>('0' + cents / 10);
  out += static_cast<char>('0' + cents % 10);
  return out;
}

// The sign is added after padding and does not count towards the two digits: -5 becomes "-05".
std::string FormatTwoDigits(int64_t v) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return v < 0 ? "-" + digits : digits;
}

std::string FormatLogDate(const LocalDateTime& t, std::string_view sep) {
  std::string year = std::to_string(t.year);
  if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
  std::string out = FormatTwoDigits(t.month);
  out += sep;
  out += FormatTwoDigits(t.day);
  out += sep;
  out += year;
  out += ' ';
  out += FormatTwoDigits(t.hour);
  out += ':';
  out += FormatTwoDigits(t.minute);
  return out;
}

std::string PadLeft(std::string_view text, size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

std::string PerfStatsLine(double fps, int64_t frames, double seconds, const LocalDateTime& now,
                          const ReportLocale& locale) {
  // Every field comes from the whole seconds, so the half second before a
  // full day shows one day, not zero.
  const double rounded = std::nearbyint(seconds);  // halves to even
  // The range is checked before the cast because converting a double that does not fit int64_t is
  // undefined. Values that fail the check count as 0 seconds.
  const int64_t s = std::isfinite(rounded) && rounded >= 0 && rounded < 9.2e18 ? static_cast<int64_t>(rounded) : 0;
  // For example, 93784 seconds split into 1 day, 2 hours, 3 minutes and 4 seconds, printed as
  // 01:02:03:04.
  const int64_t days = s / 86400;
  const int64_t hours = (s % 86400) / 3600;
  const int64_t minutes = (s % 3600) / 60;
  const int64_t secs = s % 60;
  std::string line = "fps: " + FormatHundredths(fps, locale.decimal);
  line += "  F: " + std::to_string(frames);
  line += "  T: " + FormatTwoDigits(days) + ":" + FormatTwoDigits(hours) + ":" + FormatTwoDigits(minutes) + ":" +
          FormatTwoDigits(secs);
  line += "  " + FormatLogDate(now, locale.dateSeparator);
  return line;
}

// Ticks more than 2^31 ms apart, about 24.9 days, come out as the shorter remainder, so this suits
// only intervals below that.
uint32_t AbsTickDiff(uint32_t a, uint32_t b) {
  const uint32_t forward = a - b;
  const uint32_t backward = b - a;
  return forward < backward ? forward : backward;
}

void UpdatePerfStats(uint32_t startMark) {
  if (G_lWriteLog <= 0) return;
  const uint32_t now = GetTickCount();
  const uint32_t d = AbsTickDiff(now, startMark);
  if (d > 0) AddSaturated(G_lBlitTime, d);
  // Ticks are kept as signed values with the same bits, so they may look negative; they are cast
  // back to unsigned before a difference is taken.
  G_lBlitEndTick = static_cast<int32_t>(now);
  // A start of 0 marks the first frame of a run, which opens the window and clears the totals.
  // G_lStatsFrames is not cleared here and has to be 0 already for a full first window.
  if (G_lStatsWindowStart == 0) {
    G_lStatsWindowStart = static_cast<int32_t>(now);
    G_lStatsTotalMs = 0;
    G_lStatsWindows = 0;
  }
  if (G_lStatsFrames < std::numeric_limits<int32_t>::max()) ++G_lStatsFrames;
  if (G_lStatsFrames != G_lWriteLog) return;
  G_lStatsFrames = 0;
  const uint32_t w = AbsTickDiff(now, static_cast<uint32_t>(G_lStatsWindowStart));
  // Leaving here also keeps the total above zero for the division below.
  if (w == 0) return;  // not counted; the next window runs from the same start
  AddSaturated(G_lStatsTotalMs, w);
  if (G_lStatsWindows < std::numeric_limits<int32_t>::max()) ++G_lStatsWindows;
  // The rate is an average over all completed windows, not just the last one: two windows of 300
  // frames in 10000 ms together give 600 / 10 = 60 fps.
  const double seconds = G_lStatsTotalMs * 0.001;
  const int64_t frames = static_cast<int64_t>(G_lStatsWindows) * G_lWriteLog;
  const double fps = static_cast<double>(frames) / seconds;
  G_sPerfText = PerfStatsLine(fps, frames, seconds, CurrentLocalDateTime(), CurrentReportLocale());
  // The next window starts at the tick that closed this one, so no time between them is lost.
  G_lStatsWindowStart = static_cast<int32_t>(now);
}

std::vector<std::string> PerformanceReportLines(std::string_view programName) {
  const ReportLocale locale = CurrentReportLocale();
  std::vector<std::string> lines;
  lines.emplace_back(120, '-');
  lines.push_back(std::string(kReportProduct) + " " + kReportVersion + "  " + std::to_string(kVersionMajor) + "." +
                  std::to_string(kVersionMinor) + "." + std::to_string(kVersionRevision) + "  " +
                  std::to_string(G_lPerfBpp) + "-bpp" + "   Screen: " + std::to_string(G_lCanvasWidth) + "*" +
                  std::to_string(G_lCanvasHeight) + "   Pitch: " + std::to_string(G_lCanvasPitch) +
                  "   Blend: " + std::to_string(G_lBlendMult) + "   Delay: " + std::to_string(G_lTimeDelay) +
                  "   Pixels: " + std::to_string(G_lPerfPixels));
  lines.emplace_back(programName);
  lines.push_back(G_sPerfText);

  // Widened to 64 bits because three nearly full 32-bit counters would overflow when added.
  const int64_t math = G_lMathTime, blend = G_lBlendTime, blit = G_lBlitTime;
  const int64_t total = (math + blend + blit) / 1000;
  auto seconds = [](int64_t ms) { return PadLeft(std::to_string(ms / 1000), 7); };
  // total is in whole seconds, so a sum below 1000 ms gives 0, and the shares would divide by it.
  // With 3000 ms out of a total of 10 s, share returns " 30.00", padded to six characters.
  if (total != 0) {
    auto share = [&](int64_t ms) {
      return PadLeft(FormatHundredths(static_cast<double>(ms) / 1000.0 / static_cast<double>(total) * 100.0,
                                      locale.decimal),
                     6);
    };
    lines.push_back("   Math     :  " + seconds(math) + "   " + share(math) + " %");
    lines.push_back("   Blending :  " + seconds(blend) + "   " + share(blend) + " %");
    lines.push_back("   Blt/Flip :  " + seconds(blit) + "   " + share(blit) + " %");
  }
  lines.push_back("   Total    :  " + PadLeft(std::to_string(total), 7) + "   " +
                  FormatHundredths(100.0, locale.decimal) + " %");
  return lines;
}

bool AppendPerformanceLog(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out{path, std::ios::binary | std::ios::app};
  if (!out) return false;
  for (const std::string& line : lines) {
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.write("\r\n", 2);
  }
  // Closing flushes what is still buffered, so the state has to be tested afterwards to catch a
  // late write error as well.
  out.close();
  return static_cast<bool>(out);
}

// Reads the Linux link to the running executable, so the name does not depend on how the program
// was called. If the link cannot be read, the name is empty. Only the last extension is removed.
std::string ProgramBaseName() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.stem().string();
}

}  // namespace nerx
