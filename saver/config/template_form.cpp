#include "config/template_form.h"

#include <cstdint>

#include "config/display_settings.h"
#include "config/field_rules.h"
#include "core/product.h"
#include "core/settings.h"
#include "engine/colors.h"
#include "engine/cycle_props.h"
#include "engine/template_file.h"

namespace nerx {

namespace {

struct KeyDefault {
  const char* key;
  const char* value;
};

// The advanced values a template holds, in file order.
constexpr KeyDefault kAdvanced[] = {
    {"FocalLength", "1"},      {"Adv_TimeDelay", "10"},    {"Adv_EffectFPC", "6000"},  {"Adv_PerfMult", "1"},
    {"Adv_ZivoCycle", "1"},    {"Adv_ThemeFlags", "16744427"}, {"LockMessage", ""},     {"Adv_FontName", "Arial"},
    {"Adv_FontSize", "12"},    {"Adv_FontHueV", "180"},    {"Adv_FontTOff", "2"},      {"Adv_FontHInc", "10"},
    {"Adv_CMinutes", "0"},     {"Adv_TimeText", ""},       {"Adv_ZeroText", ""},       {"Adv_MouseMove", "0"},
    {"Adv_ScreenCapt", "0"},   {"Adv_DispTempName", "0"},  {"Adv_CycleProduct", "0"},  {"Adv_MultiMonitor", "0"},
    {"Adv_HWB_Start", "0"},    {"Adv_HWB_Level", "0"},     {"Adv_HWB_BSpan", "0"},     {"Adv_HWB_Speed", "0"},
};

// The colour fields: element of txtColorProps, key, default.
struct ColorField {
  int32_t element;
  const char* key;
  const char* value;
};
constexpr ColorField kColors[] = {
    {0, "HWC_ConeBright", "100"}, {1, "HWC_ConeBlack", "30"},   {2, "HWC_ConeBBias", "120"},
    {3, "HWC_ConeTwist", "30"},   {10, "HWC_WedgeMin", "150"},  {11, "HWC_WedgeMax", "360"},
    {12, "HWC_WedgeFra", "2000"}, {13, "HWC_StartFra", "6000"}, {14, "HWC_StartAng", "180"},
};

// The effect values: the control, how it holds the value, key, default.
enum class Kind { Text, List, Check };
struct EffectField {
  const char* control;
  Kind kind;
  const char* key;
  const char* value;
};
constexpr EffectField kEffect[] = {
    {"txtVelt_0", Kind::Text, "Velt_Emitters", "1"},       {"txtVelt_1", Kind::Text, "Velt_Attractors", "1"},
    {"txtVelt_2", Kind::Text, "Velt_Pixels", "50000"},     {"txtVelt_3", Kind::Text, "Velt_ESpeed", "10"},
    {"txtVelt_4", Kind::Text, "Velt_Gravity", "150"},      {"txtVelt_5", Kind::Text, "Velt_ARadius", "3"},
    {"txtVelt_7", Kind::Text, "Velt_Refresh", "1500"},     {"txtVelt_8", Kind::Text, "Velt_SplnSteps", "3000"},
    {"txtVelt_9", Kind::Text, "Velt_ExpShells", "3"},      {"cboVeltColor", Kind::List, "Velt_ColorComp", "1"},
    {"cboVeltBright", Kind::List, "Velt_BrightComp", "1"}, {"txtVelt_10", Kind::Text, "Velt_BrightMult", "1250"},
    {"chkBrightCycle", Kind::Check, "Velt_BrightCycle", "1"}, {"cboEmitPattern", Kind::List, "Velt_EmitPattern", "9"},
    {"chkVeltStereo", Kind::Check, "Velt_StereoOn", "0"},  {"txtVelt_20", Kind::Text, "Velt_StereoSep", "500"},
    {"txtVelt_21", Kind::Text, "Velt_StereoHue", "240"},   {"txtBlendMult", Kind::Text, "Velt_BlendMult", "95"},
    {"chkCycleProps", Kind::Check, "VeltCycleProps", "0"},
};

std::string ColorControl(int32_t element) { return ControlName("txtColorProps", element); }

// A stored number as a 16-bit whole number; false when it does not fit
// (the value then leaves its control as it was).
bool SmallWhole(const std::string& text, int32_t& value) {
  value = TextToWhole(text);
  return value >= -32768 && value <= 32767;
}

}  // namespace

std::string& PropsTemplatePath() {
  static std::string path;
  return path;
}

bool SaveTemplateFile(PropsControls& form, const std::string& path) {
  // An empty path would mean G_sTemplatePath to the writer.
  if (path.empty()) return false;
  // The first value starts the save at path; the rest go to the same file.
  WriteTemplateValue("Admin", "Product", product::kName, path);
  WriteTemplateValue("Admin", "Version", product::kVersion);
  WriteTemplateValue("Admin", "Copyright", product::kCopyright);
  WriteTemplateValue("General", "AnimationType", 0);
  for (const KeyDefault& a : kAdvanced) CopyRegistryValueToTemplate("Advanced", a.key, a.value);
  TransferDisplaySettings(form, kDisplayToTemplate);
  for (const ColorField& c : kColors) WriteTemplateValue("GenColor", c.key, form.Text(ColorControl(c.element)));
  for (const EffectField& e : kEffect) {
    switch (e.kind) {
      case Kind::Text: WriteTemplateValue("Veltrane", e.key, form.Text(e.control)); break;
      case Kind::List: WriteTemplateValue("Veltrane", e.key, form.ListIndex(e.control)); break;
      case Kind::Check: WriteTemplateValue("Veltrane", e.key, form.CheckValue(e.control)); break;
    }
  }
  TransferCycleProps("CyclePropsArraysToTemp");
  return CloseTemplateFile();
}

bool LoadTemplateIntoForm(PropsControls& form, const std::string& path) {
  // Every read of the load comes from one reading of this file; a file that
  // cannot be read must not load every default over the window and store.
  ClearTemplateCache();
  if (path.empty() || !FillCache(path)) return false;

  TransferDisplaySettings(form, kDisplayFromTemplate);
  for (const ColorField& c : kColors)
    form.SetText(ColorControl(c.element), ReadTemplateValue("GenColor", c.key, c.value, path));
  if (G_tColorPreview.drawWedgeLines) {
    G_tColorPreview.drawWedgeLines(TextToSingle(form.Text(ColorControl(14))), TextToSingle(form.Text(ColorControl(10))),
                                   TextToSingle(form.Text(ColorControl(11))), true, true);
  }
  for (const KeyDefault& a : kAdvanced) CopyTemplateValueToRegistry("Advanced", a.key, a.value, path);
  for (const EffectField& e : kEffect) {
    const std::string text = ReadTemplateValue("Veltrane", e.key, e.value, path);
    int32_t n = 0;
    switch (e.kind) {
      case Kind::Text:
        form.SetText(e.control, text);
        break;
      case Kind::List:
        // An index outside the list leaves the list as it was.
        if (SmallWhole(text, n) && n >= 0 && n < form.ListCount(e.control)) form.SetListIndex(e.control, n);
        break;
      case Kind::Check:
        if (SmallWhole(text, n)) form.SetCheckValue(e.control, n);
        break;
    }
  }
  TransferCycleProps("CyclePropsTempToArrays");
  form.SetListIndex("cboCycleProp", -1);
  form.SetListIndex("cboCycleProp", 0);
  ClearTemplateCache();
  return true;
}

}  // namespace nerx
