/*
 * Moves the properties window's values between its controls, the stored settings and the cycle
 * arrays, guided by a table that ties each setting to a control and its kind. LoadPropsAtStart
 * picks the path: the welcome on a first run, a factory reset and save when nothing has been saved
 * yet, and otherwise a plain load. Loading fills the controls and then the cycle arrays; saving
 * writes both back. A reset sets the controls but also writes some settings at once. The stored
 * AnimationType is the sign that a save has taken place.
 */
#include "config/property_sets.h"

#include <cstring>
#include <string>

#include "config/display_settings.h"
#include "core/numeric.h"
#include "core/settings.h"
#include "engine/cycle_props.h"

namespace nerx {

// Values are texts whatever the kind; list and check rows are converted to whole numbers when
// used. Velt_BrightCycle is the only row with a null value, and ResetPropsToFactory does not name
// it in its key lists.
const std::array<PropSetting, 28> kPropertySet = {{
    {"GenColor", "HWC_ConeBright", "txtColorProps_0", PropKind::Text, "100", "100"},
    {"GenColor", "HWC_ConeBlack", "txtColorProps_1", PropKind::Text, "30", "30"},
    {"GenColor", "HWC_ConeBBias", "txtColorProps_2", PropKind::Text, "120", "120"},
    {"GenColor", "HWC_ConeTwist", "txtColorProps_3", PropKind::Text, "30", "30"},
    {"GenColor", "HWC_WedgeMin", "txtColorProps_10", PropKind::Text, "150", "150"},
    {"GenColor", "HWC_WedgeMax", "txtColorProps_11", PropKind::Text, "360", "360"},
    {"GenColor", "HWC_WedgeFra", "txtColorProps_12", PropKind::Text, "2000", "2000"},
    {"GenColor", "HWC_StartFra", "txtColorProps_13", PropKind::Text, "6000", "6000"},
    {"GenColor", "HWC_StartAng", "txtColorProps_14", PropKind::Text, "180", "180"},
    {"Veltrane", "Velt_Emitters", "txtVelt_0", PropKind::Text, "1", "1"},
    {"Veltrane", "Velt_Attractors", "txtVelt_1", PropKind::Text, "1", "1"},
    {"Veltrane", "Velt_Pixels", "txtVelt_2", PropKind::Text, "50000", "50000"},
    {"Veltrane", "Velt_ESpeed", "txtVelt_3", PropKind::Text, "10", "10"},
    {"Veltrane", "Velt_Gravity", "txtVelt_4", PropKind::Text, "150", "150"},
    {"Veltrane", "Velt_ARadius", "txtVelt_5", PropKind::Text, "3", "3"},
    {"Veltrane", "Velt_Refresh", "txtVelt_7", PropKind::Text, "1500", "1500"},
    {"Veltrane", "Velt_SplnSteps", "txtVelt_8", PropKind::Text, "3000", "3000"},
    {"Veltrane", "Velt_ExpShells", "txtVelt_9", PropKind::Text, "3", "3"},
    {"Veltrane", "Velt_ColorComp", "cboVeltColor", PropKind::ListIndex, "1", "1"},
    {"Veltrane", "Velt_BrightComp", "cboVeltBright", PropKind::ListIndex, "1", "1"},
    {"Veltrane", "Velt_BrightMult", "txtVelt_10", PropKind::Text, "1250", "1250"},
    {"Veltrane", "Velt_BrightCycle", "chkBrightCycle", PropKind::Check, nullptr, "1"},
    {"Veltrane", "Velt_EmitPattern", "cboEmitPattern", PropKind::ListIndex, "9", "9"},
    {"Veltrane", "Velt_StereoOn", "chkVeltStereo", PropKind::Check, "0", "0"},
    {"Veltrane", "Velt_StereoSep", "txtVelt_20", PropKind::Text, "500", "500"},
    {"Veltrane", "Velt_StereoHue", "txtVelt_21", PropKind::Text, "240", "240"},
    {"Veltrane", "Velt_BlendMult", "txtBlendMult", PropKind::Text, "95", "95"},
    {"Veltrane", "VeltCycleProps", "chkCycleProps", PropKind::Check, "0", "0"},
}};

const std::array<AdvancedFactoryValue, 20> kAdvancedFactory = {{
    {"FocalLength", "1"},           {"Adv_TimeDelay", "10"},   {"Adv_PerfMult", "1"},     {"Adv_EffectFPC", "6000"},
    {"Adv_ThemeFlags", "16744427"}, {"Adv_CycleStyle", "1"},   {"LockMessage", ""},       {"Adv_FontName", "Arial"},
    {"Adv_FontSize", "12"},         {"Adv_FontHueV", "180"},   {"Adv_FontTOff", "2"},     {"Adv_FontHInc", "10"},
    {"Adv_CMinutes", "0"},          {"Adv_TimeText", ""},      {"Adv_ZeroText", ""},      {"Adv_MouseMove", "0"},
    {"Adv_ScreenCapt", "0"},        {"Adv_DispTempName", "0"}, {"Adv_CycleProduct", "0"}, {"Adv_MultiMonitor", "0"},
}};

// The section is not compared, so a key has to be unique across the whole table. An unknown key
// gives null, which the callers here treat as nothing to do.
const PropSetting* FindPropSetting(const char* key) {
  for (const PropSetting& s : kPropertySet) {
    if (std::strcmp(s.key, key) == 0) return &s;
  }
  return nullptr;
}

namespace {

int32_t LoadDefaultWhole(const PropSetting& s) { return RoundToLong(Val(s.loadDefault)).value_or(0); }

void SetFactory(PropsControls& form, const char* key) {
  const PropSetting* s = FindPropSetting(key);
  // A row without a factory value leaves its control as it is.
  if (!s || !s->factory) return;
  switch (s->kind) {
    case PropKind::Text:
      form.SetText(s->control, s->factory);
      break;
    case PropKind::ListIndex:
      form.SetListIndex(s->control, RoundToLong(Val(s->factory)).value_or(0));
      break;
    case PropKind::Check:
      form.SetCheckValue(s->control, RoundToLong(Val(s->factory)).value_or(0));
      break;
  }
}

void LoadStored(PropsControls& form, const char* key) {
  const PropSetting* s = FindPropSetting(key);
  if (!s) return;
  switch (s->kind) {
    case PropKind::Text:
      // No range check happens here; the cone texts, for example, are held to their limits only in
      // ConeValuesFromTexts.
      form.SetText(s->control, ReadSettingText(s->section, s->key, s->loadDefault));
      break;
    case PropKind::ListIndex:
      form.SetListIndex(s->control, ReadSettingLong(s->section, s->key, LoadDefaultWhole(*s)));
      break;
    case PropKind::Check:
      form.SetCheckValue(s->control, ReadSettingLong(s->section, s->key, LoadDefaultWhole(*s)));
      break;
  }
}

// A text converted to a 16-bit whole number as an assignment to a check box
// does: a number in the user's locale, rounded half to even; anything else
// fails and the box keeps its value.
std::optional<int32_t> CheckValueOfText(const std::string& text) {
  // Either step can fail. 0.5 rounds to 0 and 1.5 to 2, while 40000 is a valid number but exceeds
  // the 16-bit limit of 32767 and gives no value.
  auto n = ParseLocaleNumber(text, UserNumberFormat());
  if (!n) return std::nullopt;
  auto v = RoundToInteger(*n);
  if (!v) return std::nullopt;
  return *v;
}

// The cycle editor shows property 0; a list already on 0 is clicked so the
// editor shows the values just loaded.
void ShowFirstCycleProp(PropsControls& form) {
  if (form.ListIndex("cboCycleProp") == 0) {
    form.ClickList("cboCycleProp");
  } else {
    form.SetListIndex("cboCycleProp", 0);
  }
}

}  // namespace

void ResetPropsToFactory(PropsControls& form) {
  TransferDisplaySettings(form, kDisplayFactory);
  // These go straight into the settings, so they are stored even if the user never saves the
  // window, unlike the control values set below.
  for (const AdvancedFactoryValue& v : kAdvancedFactory) WriteSetting("Advanced", v.key, v.value);
  for (const char* key : {"HWC_ConeBright", "HWC_ConeBlack", "HWC_ConeBBias", "HWC_ConeTwist", "HWC_WedgeMin",
                          "HWC_WedgeMax", "HWC_WedgeFra", "HWC_StartFra", "HWC_StartAng"}) {
    SetFactory(form, key);
  }
  WriteSetting("Veltrane", "VeltCycleProps", "0");
  // The check box is read back from the settings after this transfer, so the 0 has to be written
  // before it. The arrays are loaded after the reset and before the list selects property 0, so
  // that the editor has the new values to show.
  TransferCycleProps("CyclePropsResetToFactory");
  form.SetCheckValue("chkCycleProps", ReadSettingLong("Veltrane", "VeltCycleProps", 0));
  TransferCycleProps("CyclePropsRegToArrays");
  // Passing through -1 makes the selection of 0 a change even if 0 was selected before.
  // ShowFirstCycleProp reaches the same end with a click.
  form.SetListIndex("cboCycleProp", -1);
  form.SetListIndex("cboCycleProp", 0);
  for (const char* key :
       {"Velt_Emitters", "Velt_Attractors", "Velt_Pixels", "Velt_ESpeed", "Velt_Gravity", "Velt_ARadius",
        "Velt_Refresh", "Velt_SplnSteps", "Velt_ExpShells", "Velt_BrightMult", "Velt_StereoSep", "Velt_StereoHue"}) {
    SetFactory(form, key);
  }
  for (const char* key : {"Velt_ColorComp", "Velt_BrightComp", "Velt_EmitPattern", "Velt_StereoOn", "Velt_BlendMult"}) {
    SetFactory(form, key);
  }
  // This box has no row in kPropertySet, so reset, load and save each handle it by hand. Its
  // setting is Adv_ZivoCycle, and loading also falls back to 1.
  form.SetCheckValue("chkCycleThemes", 1);
}

void LoadPropsFromRegistry(PropsControls& form) {
  TransferDisplaySettings(form, kDisplayFromRegistry);
  for (const PropSetting& s : kPropertySet) {
    // This row is read as text instead of through ReadSettingLong, so a stored text that does not
    // convert leaves the box unchanged rather than giving it a number.
    if (std::strcmp(s.key, "Velt_BrightCycle") == 0) {
      if (auto v = CheckValueOfText(ReadSettingText(s.section, s.key, s.loadDefault)))
        form.SetCheckValue(s.control, *v);
      continue;
    }
    LoadStored(form, s.key);
  }
  // The arrays must be filled before the editor is told to show the first property from them.
  TransferCycleProps("CyclePropsRegToArrays");
  ShowFirstCycleProp(form);
  form.SetCheckValue("chkCycleThemes", ReadSettingLong("Advanced", "Adv_ZivoCycle", 1));
}

bool SavePropsToRegistry(PropsControls& form) {
  // Tested before the first write below, so a refusal does not leave the settings half saved.
  if (!TestRegistryWritable()) return false;
  // Marks the settings as saved: both start routines read a missing AnimationType as -1 and then
  // reset to factory values.
  WriteSetting("General", "AnimationType", 0);
  // Any nonzero state is stored as 1, whereas the check rows of the table store the control's
  // value unchanged.
  WriteSetting("Advanced", "Adv_ZivoCycle", form.CheckValue("chkCycleThemes") != 0 ? "1" : "0");
  TransferDisplaySettings(form, kDisplayToRegistry);
  for (const PropSetting& s : kPropertySet) {
    switch (s.kind) {
      case PropKind::Text:
        WriteSetting(s.section, s.key, form.Text(s.control));
        break;
      case PropKind::ListIndex:
        WriteSetting(s.section, s.key, form.ListIndex(s.control));
        break;
      case PropKind::Check:
        WriteSetting(s.section, s.key, form.CheckValue(s.control));
        break;
    }
  }
  // The cycle values are saved from the arrays, not from the editor's controls.
  TransferCycleProps("CyclePropsArraysToReg");
  return true;
}

void ShowFirstRunWelcome(PropsControls& form, const std::function<void()>& showWelcome) {
  // Written before the welcome appears, so a start that is cut short while it is open does not
  // count as a first run again.
  WriteSetting("General", "ResetSettings", 1);
  if (showWelcome) showWelcome();
  // Read only after the welcome, since the callback may have stored settings. If none are there,
  // the controls get factory values, and no save follows as it does in LoadPropsAtStart.
  if (ReadSettingLong("General", "AnimationType", -1) == -1) {
    ResetPropsToFactory(form);
  } else {
    LoadPropsFromRegistry(form);
  }
}

void LoadPropsAtStart(PropsControls& form, const std::function<void()>& showWelcome) {
  // The default -1 stands for a missing setting, so a stored -1 would count as a first run too.
  if (ReadSettingLong("General", "ResetSettings", -1) == -1) {
    WriteSetting("General", "ResetSettings", 1);
    ShowFirstRunWelcome(form, showWelcome);
    // ShowFirstRunWelcome has already filled the controls by reset or load, so the steps below are
    // not needed.
    return;
  }
  if (ReadSettingLong("General", "AnimationType", -1) == -1) {
    ResetPropsToFactory(form);
    SavePropsToRegistry(form);
  }
  // Runs after a reset as well and reads back what was just saved. If the save was refused, the
  // controls end up with whatever is stored, or the load defaults where nothing is.
  LoadPropsFromRegistry(form);
}

}  // namespace nerx
