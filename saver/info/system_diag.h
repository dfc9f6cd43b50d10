// What the System Diagnostics window shows and sends, without the window:
// the field texts from the machine's facts, the registry write test, the
// e-mail report and its link, the /proc/cpuinfo reading, the system-value
// lookup and the start of a System Information program.
#ifndef NERX_INFO_SYSTEM_DIAG_H
#define NERX_INFO_SYSTEM_DIAG_H

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "core/store.h"

namespace nerx {

// The fixed element numbers of txtDiagnostics.
inline constexpr int kDiagElements[] = {0, 1, 2, 3, 9, 10, 30, 31, 32, 33, 40, 41, 42, 50};

// What the machine reports; the window layer gathers it.
struct DiagnosticsFacts {
  int32_t screenWidthTwips = 0;
  int32_t screenHeightTwips = 0;
  int32_t twipsPerPixelX = 0;
  int32_t screenWidthPx = 0;
  int32_t screenHeightPx = 0;
  int32_t bitsPerPixel = 0;                            // of the window's screen; 0 when unknown
  std::string kernelRelease;                           // "6.1.0-18-amd64"
  std::string osName;                                  // "Debian GNU/Linux 12 (bookworm)"
  std::string architecture;                            // "x86_64"
  std::string cpuInfo;                                 // the text of /proc/cpuinfo
  std::vector<std::pair<int32_t, int32_t>> secondary;  // further monitors, width and height
  std::string localeId;                                // 8 hexadecimal digits, empty when unknown
  NumberFormat numberFormat;
};

// The facts of this process's globals (screen metrics, monitor list).
DiagnosticsFacts FactsFromGlobals();

struct DiagnosticsField {
  std::string text;
  bool marked = false;  // "???" on red: empty or "0"
};
using DiagnosticsFields = std::map<int, DiagnosticsField>;

// Fills every element, the registry test (element 50) included.
DiagnosticsFields FillDiagnostics(const DiagnosticsFacts& facts);

// 2 to the power of min(31, bits), grouped by three digits with the
// locale's separator; a count of 0 is the empty text (as "###,###,###").
std::string DisplayColorsText(int32_t bitsPerPixel, const NumberFormat& format);
std::string GroupedNumber(uint64_t value, const NumberFormat& format);

// "6.1" of "6.1.0-18-amd64"; empty when the text starts with no number.
std::string KernelMajorMinor(std::string_view release);

// The first processor block of /proc/cpuinfo.
struct CpuFacts {
  std::string modelName, vendorId, family, model, stepping;
};
CpuFacts ParseCpuInfo(std::string_view text);
// The three processor lines, each ended by CR LF; a missing value is an
// empty line (the second line needs family, model and stepping).
std::string ProcessorLines(const CpuFacts& cpu, std::string_view architecture);

// "OK" only when the write succeeded and reads back as "OK".
std::string RegistryWriteTest();

// The report (lines joined by CR LF) from the field texts.
std::string DiagnosticsReport(const std::map<int, std::string>& t);
// Every byte of the UTF-8 text outside A-Z a-z 0-9 - . _ ~ as %XX, so no
// character of the machine's texts ("&", "#", "%") changes the link.
std::string PercentEncode(std::string_view text);
std::string DiagnosticsMailLink(std::string_view report);

// One system value as text: a DWORD in decimal. False (and value emptied)
// when there is none.
bool GetKeyValue(Hive root, std::string_view path, std::string_view name, std::string& value);

// Starts the System Information program when a registered one is found;
// otherwise, or when the start fails, shows "System Information Is
// Unavailable.". start gets the program's path (no arguments, no shell).
struct ProgramStarter {
  std::function<bool(const std::string& path)> start;
  std::function<bool(const std::string& path)> fileExists;
};
void LaunchSystemInfo(const ProgramStarter& starter, void* owner = nullptr);

inline constexpr const char* kRegInfoText =
    "The Registry is used to store the values necessary for this product.  "
    "If the word OK appears in the test field, then you have write access.  "
    "If you do not have write access, then you will have to change your "
    "administrative privileges with respect to your user account.";

}  // namespace nerx

#endif
