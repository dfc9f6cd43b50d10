// The rules of the colour, display and cycling fields and the order of the
// preview's steps, without a window.
#include <gtest/gtest.h>

#include "config/color_fields.h"
#include "config/cycle_editor.h"
#include "config/field_rules.h"
#include "config/props_preview.h"
#include "core/globals.h"
#include "core/settings.h"
#include "engine/canvas.h"
#include "engine/cycle_props.h"
#include "engine/pacing.h"
#include "engine/themes.h"
#include "saver/engine/engine_fixture.h"

namespace {

using nerx::kKeyDown;
using nerx::kKeyUp;

TEST(ColorFieldRules, ArrowStepsStopAtTheFieldsLimits) {
  // Twist Down from "0": -5, -10, ... down to -999, where it stays.
  std::string text = "0";
  std::vector<std::string> seen;
  // Two hundred steps of 5 would reach -1000, so the 200th is cut to -999. The 201st shows that
  // the text stays there and that the call still returns a value at the limit.
  for (int i = 0; i < 201; ++i) {
    auto next = nerx::StepColorPropText(text, 3, kKeyDown);
    ASSERT_TRUE(next);
    text = *next;
    if (i < 2) seen.push_back(text);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"-5", "-10"}));
  EXPECT_EQ(text, "-999");

  struct Case {
    int index;
    const char* text;
    int key;
    const char* want;  // nullptr: no change
  };
  // Field 0 moves by 1, field 2 by 10 and field 3 by 5, and the result is cut to the field's
  // range: 995 + 10 becomes 999 and 5 - 10 becomes 0. Text that is not a number counts as 0, so
  // "abc" goes up to 1, and "12.5" goes up to the whole number 22. No value comes back for a key
  // other than the two arrows or for a field without arrow steps, such as 5, 10 and 13.
  const Case cases[] = {
      {0, "99", kKeyUp, "100"},  {0, "100", kKeyUp, "100"}, {1, "0", kKeyDown, "0"},
      {2, "995", kKeyUp, "999"}, {2, "5", kKeyDown, "0"},   {3, "997", kKeyUp, "999"},
      {0, "abc", kKeyUp, "1"},   {2, "12.5", kKeyUp, "22"}, {0, "50", 65, nullptr},
      {10, "50", kKeyUp, nullptr}, {13, "5", kKeyUp, nullptr}, {5, "5", kKeyUp, nullptr},
  };
  for (const auto& c : cases) {
    const auto got = nerx::StepColorPropText(c.text, c.index, c.key);
    if (c.want) {
      EXPECT_EQ(got.value_or("<none>"), c.want) << c.index << " " << c.text;
    } else {
      EXPECT_FALSE(got) << c.index << " " << c.text;
    }
  }
}

TEST(ColorFieldRules, LeavingAFieldClampsToItsRangeAndRedrawsItsPreview) {
  struct Case {
    int index;
    const char* text;
    const char* want;
    nerx::ColorRedraw redraw;
  };
  // Empty text reads as 0 and is then raised to the lowest allowed value, which is why it becomes
  // "0" in field 1 but "1" in field 13. Field 13 keeps its fraction, so "2.25" passes unchanged
  // while "0.5" is raised to "1".
  const Case cases[] = {
      {0, "150", "100", nerx::ColorRedraw::Cone},   {1, "", "0", nerx::ColorRedraw::Cone},
      {2, "1000", "999", nerx::ColorRedraw::Cone},  {3, "1234", "999", nerx::ColorRedraw::Cone},
      {10, "400", "360", nerx::ColorRedraw::Wheel}, {11, "7", "7", nerx::ColorRedraw::Wheel},
      {12, "0", "1", nerx::ColorRedraw::None},      {13, "0.5", "1", nerx::ColorRedraw::None},
      {13, "", "1", nerx::ColorRedraw::None},       {13, "2.25", "2.25", nerx::ColorRedraw::None},
      {14, "361", "360", nerx::ColorRedraw::Wheel},
  };
  for (const auto& c : cases) {
    const nerx::ColorFieldRule* r = nerx::ColorFieldRuleFor(c.index);
    ASSERT_NE(r, nullptr) << c.index;
    // ClampedFieldText knows nothing about fields; the rule supplies the kind of number and both
    // limits, so a change of range belongs in the rule.
    EXPECT_EQ(nerx::ClampedFieldText(c.text, r->kind, r->lowest, r->highest), c.want) << c.index << " " << c.text;
    EXPECT_EQ(r->redraw, c.redraw) << c.index;
  }
  // The field numbers have a gap between 3 and 10. A number in the gap or outside the table gives
  // null, which a caller has to test before using the rule.
  for (int missing : {-1, 4, 9, 15}) EXPECT_EQ(nerx::ColorFieldRuleFor(missing), nullptr) << missing;
}

TEST(ColorFieldRules, PresetTakesTheNineColourFieldsAsTheyStand) {
  const std::string theme14 = nerx::GetThemeRecord(14);
  const auto fields = nerx::ColorPresetTexts(theme14, 20);
  // The nine texts come in record order but belong to fields 0 to 3 and 10 to 14, so position and
  // field number differ from the fifth entry on: position 4 is field 10.
  const int wantIndex[9] = {0, 1, 2, 3, 10, 11, 12, 13, 14};
  const char* wantText[9] = {"100", "25", "120", "30", "100", "360", "1800", "3000", "0"};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(fields[i].index, wantIndex[i]);
    EXPECT_EQ(fields[i].text, wantText[i]) << i;
  }
  EXPECT_EQ(nerx::ColorPresetCycleSwitch(theme14, 30), 1);
  EXPECT_EQ(nerx::ColorPresetCycleSwitch(nerx::GetThemeRecord(1), 30), 0);
  // Theme 16's hue cycle of 0 frames is written unclamped.
  EXPECT_EQ(nerx::ColorPresetTexts(nerx::GetThemeRecord(16), 20)[7].text, "0");
  // A record without the fields gives empty texts and a switch of 0.
  EXPECT_EQ(nerx::ColorPresetTexts("1, 2", 20)[0].text, "");
  EXPECT_EQ(nerx::ColorPresetCycleSwitch("1, 2", 30), 0);
}

TEST(DisplayFieldRules, UpStopsAtEachFieldsLimitAndDownAtZero) {
  using nerx::DisplayField;
  struct Case {
    DisplayField field;
    int index;
    int highest;
  };
  const Case cases[] = {{DisplayField::FilterRGB, 0, 255},   {DisplayField::FilterRGB, 2, 255},
                        {DisplayField::DesktopBlend, 0, 99}, {DisplayField::DesktopBlend, 1, 999},
                        {DisplayField::BlendMult, 0, 100}};
  for (const auto& c : cases) {
    // The limit depends on the index as well as the field: the first DesktopBlend box stops at 99,
    // the second at 999.
    const int h = nerx::DisplayFieldHighest(c.field, c.index);
    EXPECT_EQ(h, c.highest);
    EXPECT_EQ(nerx::StepDisplayFieldText(std::to_string(h), h, kKeyUp), std::to_string(h));
    // One below the limit must reach it exactly, so a limit that is off by one fails either here
    // or in the check before.
    EXPECT_EQ(nerx::StepDisplayFieldText(std::to_string(h - 1), h, kKeyUp), std::to_string(h));
    EXPECT_EQ(nerx::StepDisplayFieldText("0", h, kKeyDown), "0");
  }
  // Empty text counts as 0, so one step up gives 1. A key that is not an arrow gives no value at
  // all, which differs from an unchanged text.
  EXPECT_EQ(nerx::StepDisplayFieldText("", 255, kKeyUp), "1");
  EXPECT_FALSE(nerx::StepDisplayFieldText("5", 255, 13));
  EXPECT_EQ(nerx::ClampedFieldText("300", nerx::kClampWhole, 0, 255), "255");
}

// --- the cycling editor --------------------------------------------------------

class CycleEditorTest : public EngineTest {
 protected:
  // What leaving field f with text does.
  std::string Leave(int field, int p, const std::string& text) {
    std::string out = text;
    // Without a rule the text passes through as typed, and StoreCycleValue is called all the same.
    // That lets the tests show that the store function itself turns away a property that does not
    // exist.
    if (auto c = nerx::CycleEditClamp(field, p)) out = nerx::ClampedFieldText(text, c->kind, c->lowest, c->highest);
    nerx::StoreCycleValue(field, p, out);
    return out;
  }
};

TEST_F(CycleEditorTest, FieldsAreClampedToTheChosenPropertysRangeAndStored) {
  struct Case {
    int field, p;
    const char* text;
    const char* want;
  };
  // Field 0 is the low value, 1 the high value and 2 the length in frames. The first two take
  // their range from the property: 1 to 30000 for property 0, so 40000 becomes 30000, and 0 to 100
  // for property 1, so 150 becomes 100. The length runs from 1 to 99999 for both.
  const Case cases[] = {
      {0, 0, "0", "1"},     {1, 0, "40000", "30000"}, {0, 1, "150", "100"},
      {1, 1, "abc", "0"},   {2, 0, "0", "1"},         {2, 1, "123456", "99999"},
  };
  for (const auto& c : cases) EXPECT_EQ(Leave(c.field, c.p, c.text), c.want) << c.field << c.p << c.text;
  EXPECT_EQ(nerx::G_aCycleMin[0], 1.0f);
  EXPECT_EQ(nerx::G_aCycleMax[0], 30000.0f);
  EXPECT_EQ(nerx::G_aCycleMin[1], 100.0f);
  EXPECT_EQ(nerx::G_aCycleMax[1], 0.0f);
  EXPECT_EQ(nerx::G_aCycleFrames[0], 1);
  EXPECT_EQ(nerx::G_aCycleFrames[1], 99999);

  // A low value above the high one is kept as it is.
  Leave(0, 1, "90");
  Leave(1, 1, "10");
  EXPECT_EQ(nerx::G_aCycleMin[1], 90.0f);
  EXPECT_EQ(nerx::G_aCycleMax[1], 10.0f);
}

TEST_F(CycleEditorTest, ShowingAPropertyGivesItsRangeLengthAndValues) {
  nerx::G_aCycleMin = {100.0f, 92.0f};
  nerx::G_aCycleMax = {1000.0f, 92.5f};
  nerx::G_aCycleFrames = {500, 1000};
  const auto gravity = nerx::ShowCyclePropView(0);
  EXPECT_EQ(gravity.lowCaption, "Cycle Low Value (1 - 30000):");
  EXPECT_EQ(gravity.highCaption, "Cycle High Value (1 - 30000):");
  // The text length matches the digits of the highest value: 5 for 30000 here, and 3 for 100
  // below.
  EXPECT_EQ(gravity.length, 5);
  ASSERT_TRUE(gravity.texts);
  // The texts come in the order low, high, frames. Whole values are shown without a decimal point,
  // while 92.5 below keeps its fraction.
  EXPECT_EQ(*gravity.texts, (std::array<std::string, 3>{"100", "1000", "500"}));
  const auto blending = nerx::ShowCyclePropView(1);
  EXPECT_EQ(blending.lowCaption, "Cycle Low Value (0 - 100):");
  EXPECT_EQ(blending.length, 3);
  EXPECT_EQ(*blending.texts, (std::array<std::string, 3>{"92", "92.5", "1000"}));
}

TEST_F(CycleEditorTest, NoPropertyChosenChangesOnlyTheRangeTextAndStoresNothing) {
  const auto view = nerx::ShowCyclePropView(-1);
  EXPECT_EQ(view.lowCaption, "Cycle Low Value ():");
  EXPECT_EQ(view.highCaption, "Cycle High Value ():");
  // Length and texts stay unset, not empty, so the window can tell "leave the boxes alone" from
  // "clear them".
  EXPECT_FALSE(view.length);
  EXPECT_FALSE(view.texts);
  const auto min = nerx::G_aCycleMin;
  const auto max = nerx::G_aCycleMax;
  const auto frames = nerx::G_aCycleFrames;
  // -1 means nothing is chosen and 2 is the first number past the two properties. Without a
  // property the low and high fields have no limits, so 99999 comes back as typed; storing it
  // would need a place that neither number has.
  for (int p : {-1, 2}) {
    EXPECT_EQ(Leave(0, p, "7"), "7");
    EXPECT_EQ(Leave(1, p, "99999"), "99999");
    EXPECT_EQ(Leave(2, p, "0"), "1");  // the period's range does not depend on the property
  }
  EXPECT_EQ(nerx::G_aCycleMin, min);
  EXPECT_EQ(nerx::G_aCycleMax, max);
  EXPECT_EQ(nerx::G_aCycleFrames, frames);
  // Field 3 does not exist, so it has no limits even for a valid property.
  EXPECT_FALSE(nerx::CycleEditClamp(3, 0));
}

// --- the preview's steps ---------------------------------------------------------

class FakePreviewForm : public nerx::PropsPreviewForm {
 public:
  // The form's calls and the engine hooks write to the same list, so one comparison checks the
  // order of the steps across both.
  std::vector<std::string> log;
  bool cycleProps = false;
  // The argument runs against the method's name: true disables the controls.
  void EnableFormControls(bool disable) override { log.push_back(disable ? "disable" : "enable"); }
  void SetPreviewCaption(const std::string& c) override { log.push_back("caption " + c); }
  void SetPreviewIsCancel(bool p) override { log.push_back(p ? "esc=preview" : "esc=dismiss"); }
  void SetVideoVisible(bool v) override { log.push_back(v ? "video shown" : "video hidden"); }
  int32_t CaptureButtonCount() const override { return 3; }
  void SetCaptureVisible(int32_t i, bool v) override {
    log.push_back("capture " + std::to_string(i) + (v ? " shown" : " hidden"));
  }
  void RefreshFormValues() override { log.push_back("values"); }
  // Supplies a target that is not null. The canvas hook of these tests ignores its argument, so no
  // real canvas is needed.
  nerx::CanvasTarget* PreviewTarget() override { return reinterpret_cast<nerx::CanvasTarget*>(this); }
  bool CycleProps() const override { return cycleProps; }
  void EnableCycleControls(bool e) override { log.push_back(e ? "cycle on" : "cycle off"); }
  void RefreshColorWheel() override { log.push_back("wheel"); }
  void EnablePropControls() override { log.push_back("props"); }
  void ShowExtrasFrame(int32_t i) override { log.push_back("extras " + std::to_string(i)); }
};

class PreviewStepsTest : public EngineTest {
 protected:
  // The hooks keep a reference to the form, so the form has to live longer than the engine
  // returned here.
  nerx::PreviewEngine Engine(FakePreviewForm& form) {
    nerx::PreviewEngine e;
    e.initRenderCanvas = [&form](nerx::CanvasTarget&) {
      form.log.push_back("canvas");
      // Because this hook leaves 5000 and 17 behind, the expected "limit 0 count 0" can come about
      // only if both are cleared after the canvas is set up and before the effect runs. Clearing
      // them earlier would be undone here.
      nerx::G_lCycleFrameLimit = 5000;  // as the set-up reads Adv_EffectFPC
      nerx::G_lCycleFrameCount = 17;
    };
    e.loadPropsInitDX = [&form] { form.log.push_back("initdx"); };
    e.runEffectFromForm = [&form] {
      form.log.push_back("run limit " + std::to_string(nerx::G_lCycleFrameLimit) + " count " +
                         std::to_string(nerx::G_lCycleFrameCount) + (G_bCancel ? " cancelled" : ""));
    };
    return e;
  }
};

TEST_F(PreviewStepsTest, StartRunsTheSetUpInOrderWithoutAFrameBudget) {
  WriteSetting("Advanced", "Adv_ScreenCapt", "1");
  FakePreviewForm form;
  // Stands for the flag a former stop left set. The expected last line has no "cancelled", so the
  // start must clear the flag before it runs the effect.
  G_bCancel = true;
  nerx::TogglePropsPreview(form, true, Engine(form));
  const std::vector<std::string> want = {"disable",          "caption Stop Preview", "esc=preview",
                                         "video hidden",     "capture 0 shown",      "capture 1 shown",
                                         "capture 2 shown",  "values",               "canvas",
                                         "initdx",           "run limit 0 count 0"};
  EXPECT_EQ(form.log, want);
}

TEST_F(PreviewStepsTest, StopSetsTheFlagAndRestoresTheWindowsOwnStates) {
  WriteSetting("Advanced", "Adv_ScreenCapt", "1");
  FakePreviewForm form;
  // The cycle controls come back according to this value, hence "cycle on" in the list. No engine
  // hook appears there, because stopping sets up and runs nothing.
  form.cycleProps = true;
  nerx::TogglePropsPreview(form, false, Engine(form));
  const std::vector<std::string> want = {"enable",         "caption Preview", "esc=dismiss",    "video shown",
                                         "capture 0 hidden", "capture 1 hidden", "capture 2 hidden", "cycle on",
                                         "wheel",          "props",           "extras 1"};
  EXPECT_EQ(form.log, want);
  EXPECT_TRUE(G_bCancel);
}

TEST_F(PreviewStepsTest, CaptureButtonsShowOnlyWhileRunningWithTheSettingOne) {
  struct Case {
    const char* setting;  // nullptr: missing
    bool start;
    bool shown;
  };
  // The buttons show only for a start with the setting at "1"; a missing setting counts as off.
  const Case cases[] = {{"1", true, true},    {"1", false, false}, {"0", true, false},
                        {"0", false, false},  {nullptr, true, false}, {nullptr, false, false}};
  for (const auto& c : cases) {
    // Each row gets its own store. With a shared one, the value written by an earlier row would
    // still be there for the rows that need it missing.
    nerx::MemoryStore fresh;
    nerx::ScopedStore use(&fresh);
    if (c.setting) WriteSetting("Advanced", "Adv_ScreenCapt", c.setting);
    FakePreviewForm form;
    nerx::TogglePropsPreview(form, c.start, Engine(form));
    const std::string want = std::string("capture 1 ") + (c.shown ? "shown" : "hidden");
    EXPECT_NE(std::find(form.log.begin(), form.log.end(), want), form.log.end())
        << (c.setting ? c.setting : "missing") << c.start;
  }
}

TEST(PropControls, ThemeCyclingLocksThePropertiesAndTheBoxesGateTheirFields) {
  // Returns 1 for enabled, 0 for disabled and -1 for a control that is not in the list, so "left
  // alone" can be told from "switched off".
  auto state = [](const std::vector<std::pair<std::string, bool>>& s, const std::string& name) {
    for (const auto& [n, on] : s) {
      if (n == name) return on ? 1 : 0;
    }
    return -1;
  };
  // Both boxes are ticked here, yet their fields must be off as well: theme cycling wins over the
  // boxes and also locks the cycling box itself.
  const auto locked = nerx::PropControlStates(1, true, true);
  for (const char* name : {"cboTheme", "txtColorProps_0", "spnHue_3", "txtColorProps_14", "lblHueWedgeLegend",
                           "chkCycleProps", "cboCycleProp", "txtCycleProps_2", "txtVelt_4", "txtVelt_21",
                           "cboEmitPattern", "cboExtras"}) {
    EXPECT_EQ(state(locked, name), 0) << name;
  }
  // With theme cycling off, the two boxes can be used, but the fields that depend on them stay off
  // until they are ticked.
  const auto open = nerx::PropControlStates(0, false, false);
  EXPECT_EQ(state(open, "cboTheme"), 1);
  EXPECT_EQ(state(open, "txtVelt_19"), 1);
  EXPECT_EQ(state(open, "chkCycleProps"), 1);
  EXPECT_EQ(state(open, "chkVeltStereo"), 1);
  EXPECT_EQ(state(open, "cboCycleProp"), 0);
  EXPECT_EQ(state(open, "txtCycleProps_0"), 0);
  EXPECT_EQ(state(open, "txtVelt_20"), 0);
  EXPECT_EQ(state(open, "spnVelt_21"), 0);
  // The same call with both boxes ticked opens the dependent fields, so their state above came
  // from the boxes alone.
  const auto both = nerx::PropControlStates(0, true, true);
  EXPECT_EQ(state(both, "lblCycleProps_1"), 1);
  EXPECT_EQ(state(both, "lblVelt_20"), 1);
  // The display frame is not the switch's.
  EXPECT_EQ(state(locked, "txtBlendMult"), -1);
  EXPECT_EQ(state(locked, "cboFilterEffect"), -1);
}

}  // namespace
