/*
 * Turns facts about the machine into the numbered texts of the diagnostics window, then into a
 * plain report and a mail link. FactsFromGlobals gathers the screen part, FillDiagnostics formats
 * the facts into fields, and DiagnosticsReport takes field texts under the same numbers, so a
 * number changed in one must change in the other. Most steps are plain conversions of their
 * arguments; the exceptions are the settings test, which writes a value, and the system
 * information launch, which reads the system store and may start a program.
 */
#include "info/system_diag.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "core/globals.h"
#include "core/message_box.h"
#include "core/numeric.h"
#include "core/product.h"
#include "info/locale_table.h"

namespace nerx {

namespace {

constexpr const char* kCrLf = "\r\n";

// Removes blanks and tabs on both sides and also a carriage return at the end, so lines cut at
// "\n" from a CR LF text lose the rest of their line end.
std::string Trim(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r");
  return std::string(s.substr(a, b - a + 1));
}

DiagnosticsField Marked(std::string text) {
  DiagnosticsField f;
  if (text.empty() || text == "0") {
    f.text = "???";
    f.marked = true;
  } else {
    f.text = std::move(text);
  }
  return f;
}

}  // namespace

// Fills only the screen sizes, monitors and number format. Colour depth, kernel, system name,
// processor and locale keep their initial values for the caller to set.
DiagnosticsFacts FactsFromGlobals() {
  DiagnosticsFacts f;
  f.screenWidthTwips = G_lScreenWidthTwips;
  f.screenHeightTwips = G_lScreenHeightTwips;
  f.twipsPerPixelX = G_lTwipsPerPixelX;
  f.screenWidthPx = G_lScreenWidthPx;
  f.screenHeightPx = G_lScreenHeightPx;
  // Widths and heights live in two separate lists; stopping at the shorter one keeps the index
  // within both.
  const size_t n = std::min(G_aMonitorWidth.size(), G_aMonitorHeight.size());
  for (size_t i = 0; i < n; ++i) f.secondary.emplace_back(G_aMonitorWidth[i], G_aMonitorHeight[i]);
  f.numberFormat = UserNumberFormat();
  return f;
}

std::string GroupedNumber(uint64_t value, const NumberFormat& format) {
  if (value == 0) return {};
  const std::string digits = std::to_string(value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in wherever the number of digits still to come is a multiple of three:
    // 16777216 has eight digits, so they fall before the third and the sixth, giving "16,777,216"
    // with a comma as separator.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += format.group;
    out.push_back(digits[i]);
  }
  return out;
}

std::string DisplayColorsText(int32_t bitsPerPixel, const NumberFormat& format) {
  // A depth the system could not report counts as no colours at all.
  if (bitsPerPixel <= 0) return {};
  // The exponent is capped at 31, so a depth of 32 shows 2147483648 colours, while 24 gives
  // 16777216. The 64-bit operand keeps the shift well within its range.
  const uint64_t colours = uint64_t{1} << std::min(31, bitsPerPixel);
  return GroupedNumber(colours, format);
}

// Reads the leading "major.minor" and ignores the rest: "6.8.0-45-generic" gives "6.8". Without a
// second number only the first is returned, and a text that does not start with a digit gives an
// empty string.
std::string KernelMajorMinor(std::string_view release) {
  size_t i = 0;
  // Captures i by reference, so each call reads on from where the last one stopped.
  auto number = [&] {
    const size_t start = i;
    while (i < release.size() && std::isdigit(static_cast<unsigned char>(release[i]))) ++i;
    return std::string(release.substr(start, i - start));
  };
  const std::string major = number();
  if (major.empty()) return {};
  if (i >= release.size() || release[i] != '.') return major;
  ++i;
  const std::string minor = number();
  return minor.empty() ? major : major + "." + minor;
}

CpuFacts ParseCpuInfo(std::string_view text) {
  CpuFacts cpu;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (Trim(line).empty()) {
      // The first block ends at its blank line.
      if (!cpu.modelName.empty() || !cpu.vendorId.empty() || !cpu.family.empty()) break;
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    // Keys are padded with tabs before the colon, so they are trimmed and then compared whole;
    // this keeps "model" apart from "model name". Splitting at the first colon leaves later colons
    // in the value.
    const std::string key = Trim(line.substr(0, colon));
    const std::string value = Trim(line.substr(colon + 1));
    if (key == "model name" && cpu.modelName.empty()) cpu.modelName = value;
    if (key == "vendor_id" && cpu.vendorId.empty()) cpu.vendorId = value;
    if (key == "cpu family" && cpu.family.empty()) cpu.family = value;
    if (key == "model" && cpu.model.empty()) cpu.model = value;
    if (key == "stepping" && cpu.stepping.empty()) cpu.stepping = value;
  }
  return cpu;
}

std::string ProcessorLines(const CpuFacts& cpu, std::string_view architecture) {
  std::string identifier;
  // The identifier is all or nothing: with one part missing its line stays empty. Complete, it
  // reads like "x86_64 Family 6 Model 158 Stepping 10".
  if (!cpu.family.empty() && !cpu.model.empty() && !cpu.stepping.empty()) {
    identifier = Trim(architecture) + " Family " + cpu.family + " Model " + cpu.model + " Stepping " + cpu.stepping;
  }
  return Trim(cpu.modelName) + kCrLf + Trim(identifier) + kCrLf + Trim(cpu.vendorId) + kCrLf;
}

std::string RegistryWriteTest() {
  // A file store can give the unsaved value back to a fresh reader after a
  // failed write, so the read alone proves nothing.
  const bool written = WriteSetting("General", "RegistryReadWriteTest", "OK", 1, kProductName);
  const std::string read = ReadSettingText("General", "RegistryReadWriteTest", "No Access", 1, kProductName);
  // Both the write and the read back must succeed. The test value stays in the settings
  // afterwards.
  return written && read == "OK" ? "OK" : "No Access";
}

DiagnosticsFields FillDiagnostics(const DiagnosticsFacts& facts) {
  DiagnosticsFields t;
  t[0] = Marked(std::to_string(facts.screenWidthTwips));
  t[1] = Marked(std::to_string(facts.screenHeightTwips));
  t[2] = Marked(std::to_string(facts.twipsPerPixelX));
  t[3] = Marked(DisplayColorsText(facts.bitsPerPixel, facts.numberFormat));
  t[9] = Marked(std::to_string(facts.screenWidthPx));
  t[10] = Marked(std::to_string(facts.screenHeightPx));

  t[30].text = "Linux:  " + KernelMajorMinor(facts.kernelRelease) + "   " + Trim(facts.osName);
  t[31].text = ProcessorLines(ParseCpuInfo(facts.cpuInfo), facts.architecture);
  std::string monitors = "Primary Monitor:        Width=" + std::to_string(facts.screenWidthPx) +
                         "  Height=" + std::to_string(facts.screenHeightPx) + kCrLf;
  for (const auto& [w, h] : facts.secondary) {
    monitors += "Secondary Monitor:  Width=" + std::to_string(w) + "  Height=" + std::to_string(h) + kCrLf;
  }
  t[32].text = monitors;
  t[33].text = "No DirectX in use.";
  t[40].text = LocaleDisplayName(facts.localeId);

  // "1.25" through the locale's own number reading: a German reading takes
  // "." for the group separator and gives 125. A failed reading leaves the
  // field empty.
  if (const std::optional<double> v = ParseLocaleNumber("1.25", facts.numberFormat)) {
    t[41].text = LocaleNumberText(static_cast<double>(static_cast<float>(*v)), facts.numberFormat);
  } else {
    t[41].text.clear();
  }
  // The counterpart to field 41: the same text read by Val, which is given no number format.
  // Different values in the two fields show that the regional format changes how "1.25" is read.
  t[42].text = LocaleNumberText(Val("1.25"), facts.numberFormat);
  t[50].text = RegistryWriteTest();
  return t;
}

std::string DiagnosticsReport(const std::map<int, std::string>& fields) {
  // Looks up without inserting, so a field that was never filled appears as an empty text.
  auto t = [&](int n) {
    const auto it = fields.find(n);
    return it == fields.end() ? std::string() : it->second;
  };
  const std::vector<std::string> lines = {
      std::string("Product: ") + product::kName + "   Version: " + product::kShortVersion +
          "   Build: " + std::to_string(product::kRevision),
      "",
      "Display Properties:",
      "*   Width : Height (pixels)  " + t(9) + " : " + t(10),
      "*   Twips per Pixel " + t(2),
      "*   Display Colors  " + t(3),
      "",
      "OS / Hardware / Monitors / DX:  ",
      t(30),
      t(31),
      "",
      t(32),
      "",
      t(33),
      "",
      "*   Country (Region):  " + t(40),
      "*   Convert 1.25 Single() " + t(41),
      "*   Convert 1.25 Val()    " + t(42),
      "",
      "Registry Test:   " + t(50),
  };
  std::string report;
  for (size_t i = 0; i < lines.size(); ++i) {
    report += lines[i];
    if (i + 1 < lines.size()) report += kCrLf;
  }
  return report;
}

// Keeps letters, digits and four marks and writes every other byte as "%" and two hexadecimal
// digits: a blank becomes "%20" and CR LF "%0D%0A". The bytes are taken as unsigned, since a
// negative one would index outside the digit table.
std::string PercentEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

// Expects the plain report; one already encoded would have its "%" signs encoded again.
std::string DiagnosticsMailLink(std::string_view report) {
  return std::string("mailto:") + product::kDiagnosticsMail + "?Subject=PC%20System%20Diagnostics%20(Nerx)" +
         "&Body=" + PercentEncode(report);
}

// On failure the value is cleared, so no text from an earlier call remains. An entry that exists
// but is empty still returns true.
bool GetKeyValue(Hive root, std::string_view path, std::string_view name, std::string& value) {
  const std::optional<SystemValue> v = CurrentStore().ReadSystem(root, path, name);
  if (!v) {
    value.clear();
    return false;
  }
  value = v->isNumber ? std::to_string(v->number) : v->text;
  // A text value ends at its first zero character.
  if (!v->isNumber) value = value.substr(0, value.find('\0'));
  return true;
}

void LaunchSystemInfo(const ProgramStarter& starter, void* owner) {
  std::string path;
  bool started = false;
  // A registered full path decides the matter, whether or not it starts; the shared location is
  // consulted only if that entry is absent. There the program name is appended and the file must
  // exist.
  if (GetKeyValue(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", path)) {
    started = starter.start && starter.start(path);
  } else if (GetKeyValue(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", path)) {
    const std::string file = (std::filesystem::path(path) / "MSINFO32.EXE").string();
    if (starter.fileExists && starter.fileExists(file)) started = starter.start && starter.start(file);
  }
  // Every way of not starting, including a starter without functions, ends in this one message.
  if (!started) MsgBox("System Information Is Unavailable.", kMbInformation, {}, owner);
}

}  // namespace nerx
