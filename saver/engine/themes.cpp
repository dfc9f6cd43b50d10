/*
 * Builds the live effect configuration in G_tEffect and the globals beside it from one of three
 * sources: a theme's comma-separated record, the settings store or the values of the properties
 * window. LoadEffectSettings takes the first two and LoadEffectSettingsFromForm the third, and
 * both also select the colour filter and load the colour settings. Record fields are cut out by
 * position as text and then converted to numbers, so the field numbers here must agree with the
 * layout of the records. The name list and the limit table are plain texts too, searched or sliced
 * anew on each call.
 */
#include "engine/themes.h"

#include <vector>

#include "core/helpers.h"
#include "core/numeric.h"
#include "core/settings.h"
#include "engine/colors.h"
#include "engine/convert.h"
#include "engine/cycle_props.h"
#include "engine/filters.h"
#include "engine/props_form.h"

namespace nerx {

EffectSettings G_tEffect;
int32_t G_lBlendMult = 95;
float G_sngPerfMult = 1.0f;
PropsFormValues* G_pPropsForm = nullptr;

namespace {

// Blanks only, as the record format pads with blanks (a tab stays).
std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A whole-number field: Val, rounded half to even; a value that does not fit
// leaves the target as it was.
void FieldToLong(int32_t& target, std::string_view record, int32_t field) {
  AssignLong(target, Val(GetCsvField(record, field)));
}

// Unlike FieldToLong this has no way to keep an old value: the caller's target is overwritten
// whatever the field holds.
float FieldToSingle(std::string_view record, int32_t field) {
  return static_cast<float>(Val(GetCsvField(record, field)));
}

// The particle count times a performance multiplier, in double and kept
// inside the run's range so that no multiplier can overflow the conversion.
int32_t ScaledPixels(double count, double multiplier) { return ClampToLong(count * multiplier, 10, 99999); }

// A text box of the properties window: Val, clamped, rounded half to even.
int32_t FormLong(const std::string& text, int32_t low, int32_t high) { return ClampToLong(Val(text), low, high); }

}  // namespace

std::string GetThemeRecord(int32_t n) {
  // Themes count from 1 and the array from 0, so theme 1 is element 0; the check keeps the index
  // inside the array.
  if (n < 1 || n > kThemeCount) return std::string();
  return kThemeRecords[n - 1];
}

// For " 3, 7 ,x" and index 1 the loop passes the comma at position 2, start becomes 3, the next
// comma is at 6, and " 7 " is trimmed to "7". Two commas in a row give an empty field, so later
// fields keep their numbers.
std::string GetCsvField(std::string_view text, int32_t index) {
  if (index < 0) return std::string();
  // The text with one comma appended, split at every comma: field index is
  // what lies between comma index - 1 and comma index.
  size_t start = 0;
  for (int32_t i = 0; i < index; ++i) {
    const size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) return std::string();
    start = comma + 1;
  }
  if (start > text.size()) return std::string();
  // A text that ends in a comma leaves start equal to its size, which find and substr accept;
  // "12," therefore has an empty field 1.
  size_t end = text.find(',', start);
  if (end == std::string_view::npos) end = text.size();
  return std::string(TrimSpaces(text.substr(start, end - start)));
}

std::string ThemeName(int32_t n) {
  if (n < 0) return std::string();
  std::string_view names(kThemeNames);
  size_t start = 0;
  for (int32_t i = 0;; ++i) {
    const size_t tab = names.find('\t', start);
    // A name counts only when a tab follows it, so this is also the exit for an n past the last
    // name.
    if (tab == std::string_view::npos) return std::string();
    if (i == n) return std::string(names.substr(start, tab - start));
    start = tab + 1;
  }
}

float CycleLimit(int32_t row, int32_t column) {
  // The table has no separators: a row is 60 characters, a cell 10, so row 1, column 2 starts at
  // 80. The sum is formed in 64 bits so that a large argument cannot wrap round into the table.
  const int64_t start = 60LL * row + 10LL * column;
  std::string_view table(kCycleLimitTable);
  if (start < 0 || start >= static_cast<int64_t>(table.size())) return 0.0f;
  return static_cast<float>(Val(TrimSpaces(table.substr(static_cast<size_t>(start), 10))));
}

// Each property takes minimum, maximum and period in turn: with first = 31, property 0 reads
// fields 31 to 33 and property 1 fields 34 to 36. A period that does not fit keeps its previous
// value.
void ParseCycleProps(std::string_view record, int32_t first) {
  for (int32_t i = 0; i < 2; ++i) {
    G_aCycleMin[i] = FieldToSingle(record, first + 3 * i);
    G_aCycleMax[i] = FieldToSingle(record, first + 3 * i + 1);
    FieldToLong(G_aCycleFrames[i], record, first + 3 * i + 2);
  }
}

void FillThemeList(ThemeListSink& list, bool skipNone) {
  std::string_view names(kThemeNames);
  size_t start = 0;
  // Starting behind the first tab drops name 0 without counting; a list without a tab adds
  // nothing.
  if (skipNone) {
    const size_t tab = names.find('\t');
    if (tab == std::string_view::npos) return;
    start = tab + 1;
  }
  for (;;) {
    const size_t tab = names.find('\t', start);
    if (tab == std::string_view::npos) return;
    list.AddItem(std::string(names.substr(start, tab - start)));
    start = tab + 1;
  }
}

void LoadEffectSettings(int32_t theme, float multiplier) {
  // A theme carries no filter: the stored one applies to every source.
  SelectColorFilter(ReadSettingLong("DirectX", "DX_FilterIndex", 0), 2);

  EffectSettings& e = G_tEffect;
  // Any non-zero number takes this branch, even one without a theme; its record is then empty and
  // so is every field read from it.
  if (theme != 0) {
    const std::string record = GetThemeRecord(theme);
    FieldToLong(e.lEmitters, record, 0);
    FieldToLong(e.lAttractors, record, 1);
    // A theme's particle count follows the user's performance multiplier,
    // not the argument (which scales only the user's own count).
    e.lPixels = ScaledPixels(Val(GetCsvField(record, 2)), G_sngPerfMult);
    e.sngESpeed = FieldToSingle(record, 3);
    e.sngGravity = FieldToSingle(record, 4);
    FieldToLong(e.lARadius, record, 5);
    // Field 6 is passed over here because blending lives outside the structure; it goes to
    // G_lBlendMult below.
    FieldToLong(e.lRefresh, record, 7);
    FieldToLong(e.lSplnSteps, record, 8);
    FieldToLong(e.lExpShells, record, 9);
    FieldToLong(e.lColorComp, record, 10);
    FieldToLong(e.lBrightComp, record, 11);
    FieldToLong(e.lBrightCycle, record, 12);
    FieldToLong(e.lBrightMult, record, 13);
    FieldToLong(e.lEmitPattern, record, 14);
    FieldToLong(e.lStereoOn, record, 15);
    e.sngStereoSep = FieldToSingle(record, 16);
    FieldToLong(e.lStereoHue, record, 17);
    LoadColorSettings(record, 20);
    e.bCycleProps = Val(GetCsvField(record, 30)) != 0.0;
    FieldToLong(G_lBlendMult, record, 6);
    ParseCycleProps(record, 31);
    // Leaving here keeps the store reads below from overwriting the theme's values.
    return;
  }

  const char* s = "Veltrane";
  e.lEmitters = ReadSettingLong(s, "Velt_Emitters", 1);
  e.lAttractors = ReadSettingLong(s, "Velt_Attractors", 1);
  // A stored 50000 with multiplier 1.5 runs as 75000; with 3 the product 150000 is held at 99999.
  e.lPixels = ScaledPixels(ReadSettingLong(s, "Velt_Pixels", 50000), multiplier);
  e.sngESpeed = ReadSettingSingle(s, "Velt_ESpeed", "10");
  e.sngGravity = ReadSettingSingle(s, "Velt_Gravity", "150");
  e.lARadius = ReadSettingLong(s, "Velt_ARadius", 3);
  e.lRefresh = ReadSettingLong(s, "Velt_Refresh", 1500);
  e.lSplnSteps = ReadSettingLong(s, "Velt_SplnSteps", 3000);
  e.lExpShells = ReadSettingLong(s, "Velt_ExpShells", 3);
  e.lColorComp = ReadSettingLong(s, "Velt_ColorComp", 1);
  e.lBrightComp = ReadSettingLong(s, "Velt_BrightComp", 1);
  e.lBrightMult = ReadSettingLong(s, "Velt_BrightMult", 1250);
  e.lBrightCycle = ReadSettingLong(s, "Velt_BrightCycle", 1);
  e.lEmitPattern = ReadSettingLong(s, "Velt_EmitPattern", 9);
  e.lStereoOn = ReadSettingLong(s, "Velt_StereoOn", 0);
  // The store value is read as a whole number and then widened, whereas a theme's field 16 may
  // carry a fraction.
  e.sngStereoSep = static_cast<float>(ReadSettingLong(s, "Velt_StereoSep", 500));
  e.lStereoHue = ReadSettingLong(s, "Velt_StereoHue", 240);
  e.bCycleProps = ReadSettingLong(s, "VeltCycleProps", 0) != 0;
  G_lBlendMult = ReadSettingLong(s, "Velt_BlendMult", 95);
  LoadColorSettings();
  TransferCycleProps("CyclePropsRegToArrays");
}

void LoadEffectSettingsFromForm(PropsFormValues& form) {
  EffectSettings& e = G_tEffect;
  // The text boxes have their own numbering, which follows the record only in places: stereo
  // separation and hue are boxes 20 and 21, box 10 is the brightness multiplier, and blending has
  // a separate box instead of number 6.
  const auto& v = form.txtVelt;
  e.lEmitters = FormLong(v[0], 1, 9);
  e.lAttractors = FormLong(v[1], 1, 9);
  e.lPixels = FormLong(v[2], 10, 99999);
  // Speed, gravity and separation are floats but pass through whole numbers here, so "12.6"
  // becomes 13.
  e.sngESpeed = static_cast<float>(FormLong(v[3], 1, 999));
  e.sngGravity = static_cast<float>(FormLong(v[4], 0, 30000));
  e.lARadius = FormLong(v[5], 0, 99);
  e.lRefresh = FormLong(v[7], 0, 9999);
  e.lSplnSteps = FormLong(v[8], 0, 9999);
  e.lExpShells = FormLong(v[9], 1, 99);
  e.sngStereoSep = static_cast<float>(FormLong(v[20], 0, 9999));
  e.lStereoHue = FormLong(v[21], 0, 359);
  // The clamp also turns a list index of -1, meaning no selection, into entry 0.
  e.lColorComp = ClampLong(form.cboVeltColor, 0, 3);
  e.lBrightComp = ClampLong(form.cboVeltBright, 0, 3);
  e.lBrightMult = FormLong(v[10], 100, 9999);
  e.lBrightCycle = form.chkBrightCycle;
  e.lEmitPattern = ClampLong(form.cboEmitPattern, 0, 13);
  e.lStereoOn = form.chkVeltStereo;
  G_lBlendMult = FormLong(form.txtBlendMult, 0, 100);
  G_lDesktopPercent = FormLong(form.txtDesktopBlend[0], 0, 99);
  G_lDesktopFrames = FormLong(form.txtDesktopBlend[1], 0, 999);
  // Only 1 counts as on here, while a record or the store switches cycling on with any non-zero
  // value.
  e.bCycleProps = form.chkCycleProps == 1;
  SelectColorFilter(form.cboFilterEffect, 1, &form);
  LoadColorSettings(form);
}

}  // namespace nerx
