/*
 * Carries the advanced settings between the stored section and an AdvancedValues object, and works
 * out the edits made to them. Values are read, changed in memory, clamped and then written. Number
 * boxes are kept as text throughout and the write does not check them, so ClampAdvancedValues has
 * to run before WriteAdvancedSettings. The theme mask, arrow step and hue-wheel functions stand
 * alone and work just on their arguments.
 */
#include "config/advanced_settings.h"

#include "config/field_rules.h"
#include "core/helpers.h"
#include "core/numeric.h"
#include "core/settings.h"

namespace nerx {

namespace {

constexpr const char* kSection = "Advanced";
constexpr const char* kFamily = "Nerx_ALL";

// Strips spaces only; tabs and line breaks at the ends stay.
std::string Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// Valid indexes run from 0 to count - 1: with count 3, a stored 3 or -1 gives the missing value.
int32_t IndexOr(int32_t stored, int32_t count, int32_t missing) {
  return stored >= 0 && stored < count ? stored : missing;
}

// Pads to the width of the template file keys, so 7 gives "0007". Longer numbers are not cut.
std::string FourDigits(int32_t n) {
  std::string s = std::to_string(n);
  while (s.size() < 4) s.insert(s.begin(), '0');
  return s;
}

// Runs parallel to kHueWheelDefaults and to txtHueWheel: one position means the same value in all
// three, so a change of order must be made everywhere.
const std::array<const char*, 9> kHueWheelKeys = {"Adv_HueWheel0", "Adv_HueWheel1", "Adv_HueWheel2",
                                                  "Adv_HueWheel3", "Adv_HueWheel4", "Adv_HWB_Start",
                                                  "Adv_HWB_Level", "Adv_HWB_BSpan", "Adv_HWB_Speed"};
const std::array<const char*, 9> kHueWheelDefaults = {"100", "150", "180", "255", "315", "0", "0", "0", "0"};

}  // namespace

AdvancedValues ReadAdvancedSettings() {
  AdvancedValues v;
  auto text = [](const char* key, const char* missing) { return ReadSettingText(kSection, key, missing); };
  auto whole = [](const char* key, int32_t missing) { return ReadSettingLong(kSection, key, missing); };
  v.txtAdv[0] = text("Adv_TimeDelay", "10");
  v.txtAdv[1] = text("FocalLength", "1");
  v.fontName = text("Adv_FontName", "Arial");
  v.txtMessage = {text("Adv_FontSize", "12"), text("Adv_FontTOff", "2"), text("Adv_FontHueV", "180"),
                  text("Adv_FontHInc", "10"), text("LockMessage", ""),    text("Adv_CMinutes", "0"),
                  text("Adv_TimeText", ""),   text("Adv_ZeroText", "")};
  v.txtAdv[4] = text("Adv_EffectFPC", "6000");
  v.txtAdv[5] = text("Adv_PerfMult", "1");
  v.themeFlags = whole("Adv_ThemeFlags", kDefaultThemeFlags);
  v.cycleStyle = IndexOr(whole("Adv_CycleStyle", 1), kCycleStyleCount, 1);
  v.mouseMove = whole("Adv_MouseMove", 0);
  v.screenCapture = whole("Adv_ScreenCapt", 0);
  v.dispThemeName = whole("Adv_DispTempName", 0);
  v.multiMonitor = IndexOr(whole("Adv_MultiMonitor", 0), kMultiMonitorCount, 0);
  // The last two arguments must match those of the write below, or the two would reach different
  // stored values.
  v.cycleProducts = ReadSettingLong(kSection, "Adv_CycleProduct", 0, 1, kFamily);
  // The store holds a number of files, the list an index one lower: 100 becomes 99. A stored 0
  // gives -1, which is outside the list and so becomes 99 as well.
  v.imageBufferIndex = IndexOr(whole("Adv_ImageBufferMax", 100) - 1, kCaptureListCount, 99);
  v.tempDrive = text("Adv_TempDrive", "C:");
  v.tempDirectory = text("Adv_TempDirectory", "");
  const int32_t count = whole("Adv_TempFileCount", 0);
  // The second limit keeps the key numbers to four digits and stops a damaged count from running
  // on. A negative count reads nothing, and a missing name leaves an empty entry so later names
  // keep their positions.
  for (int32_t n = 0; n < count && n < 10000; ++n) {
    v.tempFiles.push_back(ReadSettingText(kSection, "Adv_TempFile" + FourDigits(n), ""));
  }
  for (size_t i = 0; i < kHueWheelKeys.size(); ++i) v.txtHueWheel[i] = text(kHueWheelKeys[i], kHueWheelDefaults[i]);
  return v;
}

// Changes only the object passed in; nothing is stored until it is written. Apart from the image
// buffer, the literals repeat the missing defaults of ReadAdvancedSettings, so a new default
// belongs in both places.
void ApplyAdvancedDefaults(AdvancedValues& v) {
  v.fontName = "Arial";
  v.txtAdv[0] = "10";
  v.txtAdv[1] = "1";
  v.txtMessage = {"12", "2", "180", "10", "", "0", "", ""};
  v.txtAdv[4] = "6000";
  v.txtAdv[5] = "1";
  v.cycleStyle = 1;
  v.themeFlags = kDefaultThemeFlags;
  v.mouseMove = 0;
  v.imageBufferIndex = 9;  // 10 files after Defaults, 100 when missing
  v.dispThemeName = 0;
  v.cycleProducts = 0;
  v.multiMonitor = 0;
  for (size_t i = 0; i < kHueWheelDefaults.size(); ++i) v.txtHueWheel[i] = kHueWheelDefaults[i];
}

// The free texts (txtMessage 4, 6 and 7) and the hue-wheel texts pass through unchanged. A frame
// delay of 1200 comes out as 999.
void ClampAdvancedValues(AdvancedValues& v) {
  auto whole = [](std::string& t, float lo, float hi) { t = ClampedFieldText(t, kClampWhole, lo, hi); };
  auto fraction = [](std::string& t, float lo, float hi) { t = ClampedFieldText(t, kClampFraction, lo, hi); };
  whole(v.txtAdv[0], 0, 999);
  fraction(v.txtAdv[1], 0.01f, 10.0f);
  whole(v.txtAdv[4], 100, 30000);
  fraction(v.txtAdv[5], 0.1f, 9.9f);
  whole(v.txtMessage[0], 8, 80);
  whole(v.txtMessage[1], 0, 99);
  whole(v.txtMessage[2], 0, 359);
  whole(v.txtMessage[3], 0, 99);
  whole(v.txtMessage[5], 0, 60);
}

void WriteAdvancedSettings(const AdvancedValues& v, bool writeTemplates) {
  auto write = [](const char* key, const SettingValue& value) { WriteSetting(kSection, key, value); };
  // Any check box value other than 0 is stored as 1.
  auto flag = [](int32_t check) { return check != 0 ? 1 : 0; };
  write("Adv_TimeDelay", v.txtAdv[0]);
  write("FocalLength", v.txtAdv[1]);
  write("Adv_FontName", v.fontName);
  write("Adv_FontSize", v.txtMessage[0]);
  write("Adv_FontTOff", v.txtMessage[1]);
  write("Adv_FontHueV", v.txtMessage[2]);
  write("Adv_FontHInc", v.txtMessage[3]);
  write("LockMessage", Trim(v.txtMessage[4]));
  write("Adv_CMinutes", Trim(v.txtMessage[5]));
  write("Adv_TimeText", Trim(v.txtMessage[6]));
  write("Adv_ZeroText", Trim(v.txtMessage[7]));
  write("Adv_EffectFPC", v.txtAdv[4]);
  write("Adv_PerfMult", v.txtAdv[5]);
  write("Adv_ThemeFlags", v.themeFlags);
  write("Adv_CycleStyle", v.cycleStyle);
  write("Adv_MouseMove", flag(v.mouseMove));
  write("Adv_ScreenCapt", flag(v.screenCapture));
  write("Adv_DispTempName", flag(v.dispThemeName));
  write("Adv_MultiMonitor", v.multiMonitor);
  WriteSetting(kSection, "Adv_CycleProduct", flag(v.cycleProducts), 1, kFamily);
  write("Adv_ImageBufferMax", v.imageBufferIndex + 1);
  if (writeTemplates) {
    write("Adv_TempDrive", v.tempDrive);
    write("Adv_TempDirectory", v.tempDirectory);
    // Names are numbered from 0 without gaps and the count follows: three names fill 0000 to 0002
    // and store 3. Keys left from a longer list are not removed, but the read stops at the count.
    int32_t count = 0;
    for (const std::string& name : v.tempFiles) {
      WriteSetting(kSection, "Adv_TempFile" + FourDigits(count), name);
      ++count;
    }
    write("Adv_TempFileCount", count);
  }
  for (size_t i = 0; i < kHueWheelKeys.size(); ++i) write(kHueWheelKeys[i], v.txtHueWheel[i]);
}

// The row is checked first because shifting a 32-bit value by 32 or more, or by a negative amount,
// is undefined. Row k is theme k + 1: the default 16744427 has bits 2, 4 and 15 clear, which
// leaves out themes 3, 5 and 16.
bool ThemeRowSelected(int32_t flags, int32_t row) {
  return row >= 0 && row < 32 && ((static_cast<uint32_t>(flags) >> row) & 1u) != 0;
}

int32_t ThemeFlagsFromRows(const std::vector<bool>& selected) {
  uint32_t mask = 0;
  // Stopping at 31 rows keeps bit 31 clear, so the mask never turns negative. Rows on, off, on
  // give 5, with 7 as the highest possible; an empty list gives 0.
  const size_t rows = selected.size() < 31 ? selected.size() : 31;
  for (size_t i = 0; i < rows; ++i) {
    if (selected[i]) mask |= 1u << i;
  }
  const int32_t highest = static_cast<int32_t>((1u << rows) - 1u);
  return ClampLong(static_cast<int32_t>(mask), 0, highest);
}

// The sum is made in 64 bits, so a large value cannot overflow. Each direction checks only its own
// limit: with 0 to 99 and step 10, Up turns 95 into 99 but -50 into -40.
std::string ArrowStepText(std::string_view text, bool up, int32_t step, int32_t lowest, int32_t highest) {
  const int64_t value = TextToWhole(text);
  int64_t next = up ? value + step : value - step;
  if (up && next > highest) next = highest;
  if (!up && next < lowest) next = lowest;
  return LongToText(next);
}

void OrderHueWheelDivisions(std::array<int32_t, 5>& d, int32_t index) {
  if (index < 0 || index > 4) return;
  d[index] = ClampLong(d[index], 0, 360);
  // Both loops work outward from the edited division, since each neighbour is clamped against the
  // one just settled. With 100, 150, 180, 255, 315 and the middle one set to 300, the fourth is
  // pushed up to 300 and the others stay.
  for (int32_t j = index - 1; j >= 0; --j) d[j] = ClampLong(d[j], 0, d[j + 1]);
  for (int32_t j = index + 1; j <= 4; ++j) d[j] = ClampLong(d[j], d[j - 1], 360);
}

}  // namespace nerx
