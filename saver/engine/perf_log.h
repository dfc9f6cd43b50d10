// Performance statistics of a run and the performance log "NerxPerf.log".
//
// With "DirectX"/DX_WriteLog = N >= 1 (G_lWriteLog) the compositor measures
// its frames: it adds the time outside it (G_lMathTime) and in blending
// (G_lBlendTime) and calls UpdatePerfStats after every blit, which adds the
// blit time and, every N frames, closes a statistics window and rebuilds the
// line G_sPerfText:
//
//   "fps: 60.00  F: 300  T: 00:00:00:05  12/18/2026 23:48"
//
// At the end of a full-screen run RunSaver appends the report (eight CR LF
// lines) to "NerxPerf.log" in the current folder:
//
//   if (!G_sPerfText.empty() && G_lWriteLog >= 1)
//     AppendPerformanceLog (kPerformanceLogName, PerformanceReportLines (ProgramBaseName ()));
//
// Fractions use the locale's decimal separator and have no leading zero below
// 1 (".50"); the date uses the locale's date separator. Both come from an
// injectable ReportLocale; times come from GetTickCount (core/clock.h) and the
// date from an injectable local-time source, so tests control all of it.
#ifndef NERX_ENGINE_PERF_LOG_H
#define NERX_ENGINE_PERF_LOG_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nerx {

inline constexpr const char* kPerformanceLogName = "NerxPerf.log";

// The separators the report writes.
struct ReportLocale {
  std::string decimal = ".";
  std::string dateSeparator = "/";
};
// Installs the locale of the report; without one the user's number format
// (core/settings.h) gives the decimal separator and the date separator is "/".
void SetReportLocale(const ReportLocale& locale);
void ResetReportLocale();
ReportLocale CurrentReportLocale();

// Local date and time as the statistics line shows it.
struct LocalDateTime {
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
using LocalTimeSource = std::function<LocalDateTime()>;
// nullptr goes back to the system's local time.
void SetLocalTimeSource(LocalTimeSource source);
LocalDateTime CurrentLocalDateTime();

// v with two decimals, rounded half away from zero, no leading zero below 1
// (format "###.00": 60 -> "60.00", 0.5 -> ".50", 0 -> ".00").
std::string FormatHundredths(double v, std::string_view decimal);
// Whole number with at least two digits (format "00").
std::string FormatTwoDigits(int64_t v);
// "MM/DD/YYYY HH:MM" with the given date separator in place of "/".
std::string FormatLogDate(const LocalDateTime& t, std::string_view dateSeparator);
// text preceded by blanks to width characters (never cut).
std::string PadLeft(std::string_view text, size_t width);

// The statistics line for a frame rate, the frames of the completed windows
// and their total seconds.
std::string PerfStatsLine(double fps, int64_t frames, double seconds, const LocalDateTime& now,
                          const ReportLocale& locale);

// After every blit: adds |now - startMark| to G_lBlitTime, notes the end of
// the blit, counts the frame and closes a statistics window every
// G_lWriteLog frames. Does nothing when G_lWriteLog <= 0.
void UpdatePerfStats(uint32_t startMark);

// |a - b| of two tick counts as the shorter way round the 32-bit circle, so
// an interval across a wrap of the tick count stays small and positive.
uint32_t AbsTickDiff(uint32_t a, uint32_t b);

// The report of the run in its eight lines (without line ends); the three
// share lines are left out when less than one second was measured.
// programName: the program's file name without folder and extension.
std::vector<std::string> PerformanceReportLines(std::string_view programName);

// Appends lines, each ended by CR LF, to the file at path (created when
// missing), in binary mode. False when the file cannot be opened or written.
bool AppendPerformanceLog(const std::string& path, const std::vector<std::string>& lines);

// The running program's file name without folder and extension.
std::string ProgramBaseName();

}  // namespace nerx

#endif
