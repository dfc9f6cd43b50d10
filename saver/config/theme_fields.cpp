/*
 * Copies a theme's record into the window's controls by field position. A click on the theme list
 * fetches the record; text fields then go in as they stand, while list and check fields are first
 * turned into whole numbers. The colour and cycling fields are left to the callback, which gets
 * the same record last.
 */
#include "config/theme_fields.h"

#include <optional>
#include <string>

#include "core/numeric.h"
#include "core/settings.h"
#include "engine/themes.h"

namespace nerx {

namespace {

// A record field assigned to a list index or a check value: a number in the
// user's locale rounded half to even; an empty or non-numeric field fails.
std::optional<int32_t> WholeField(std::string_view record, int32_t n) {
  auto v = ParseLocaleNumber(GetCsvField(record, n), UserNumberFormat());
  if (!v) return std::nullopt;
  // Half to even means 2.5 becomes 2 and 3.5 becomes 4.
  auto w = RoundToInteger(*v);
  if (!w) return std::nullopt;
  return *w;
}

// The test is for a parsed value, not for a nonzero one, so index 0 is still applied.
void SetList(PropsControls& form, const char* name, std::string_view record, int32_t n) {
  if (auto v = WholeField(record, n)) form.SetListIndex(name, *v);
}

void SetCheck(PropsControls& form, const char* name, std::string_view record, int32_t n) {
  if (auto v = WholeField(record, n)) form.SetCheckValue(name, *v);
}

}  // namespace

void ApplyThemeRecord(PropsControls& form, std::string_view record,
                      const std::function<void(std::string_view record)>& applyColorPreset) {
  // Up to 9 the field and element numbers agree, except that field 6 belongs to txtBlendMult.
  // After that they part: field 13 fills txtVelt_10 and field 16 fills txtVelt_20.
  for (int32_t i : {0, 1, 2, 3, 4, 5, 7, 8, 9}) form.SetText(ControlName("txtVelt", i), GetCsvField(record, i));
  form.SetText("txtBlendMult", GetCsvField(record, 6));
  SetList(form, "cboVeltColor", record, 10);
  SetList(form, "cboVeltBright", record, 11);
  SetCheck(form, "chkBrightCycle", record, 12);
  form.SetText("txtVelt_10", GetCsvField(record, 13));
  SetList(form, "cboEmitPattern", record, 14);
  SetCheck(form, "chkVeltStereo", record, 15);
  form.SetText("txtVelt_20", GetCsvField(record, 16));
  form.SetText("txtVelt_21", GetCsvField(record, 17));
  if (applyColorPreset) applyColorPreset(record);
}

void ThemeListClicked(PropsControls& form, const std::function<void(std::string_view record)>& applyColorPreset) {
  const int32_t n = form.ListIndex("cboTheme");
  // Keeps the record lookup within 1 to kThemeCount.
  if (n < 1 || n > kThemeCount) return;
  ApplyThemeRecord(form, GetThemeRecord(n), applyColorPreset);
}

}  // namespace nerx
