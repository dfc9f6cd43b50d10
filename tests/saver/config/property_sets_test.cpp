// The property set moved between the store, the controls, factory values
// and template files.
#include "config/property_sets.h"

#include <filesystem>
#include <fstream>

#include "config/display_settings.h"
#include "engine/cycle_props.h"
#include "engine/template_file.h"
#include "props_fixture.h"

namespace {

using namespace nerx;
using nerxtest::PropsFixture;

// Moves property values between the window's controls, the store, the factory values and template
// files, and checks what arrives. A test seeds the store with Set, opens the window, which loads
// it, and reads control texts or stored values back. Set leaves no trace in the written record, so
// that record holds just the keys the window wrote. SaveOnce gives a store on which opening runs
// neither the welcome nor the reset, and it drops its own writes. The template tests also steer
// the global G_sTemplatePath and clear it again.
class PropertySets : public PropsFixture {};

// With both keys present the opening takes the plain load path, without welcome or reset, so each
// missing value has to come from its loadDefault.
TEST_F(PropertySets, AnEmptyStoreShowsTheFactoryTable) {
  store.Set("General", "ResetSettings", "1");
  store.Set("General", "AnimationType", "0");
  frmProps& f = Open();
  for (const PropSetting& s : kPropertySet) {
    SCOPED_TRACE(s.key);
    switch (s.kind) {
      case PropKind::Text:
        EXPECT_EQ(f.Text(s.control), s.loadDefault);
        break;
      case PropKind::ListIndex:
        EXPECT_EQ(std::to_string(f.ListIndex(s.control)), s.loadDefault);
        break;
      case PropKind::Check:
        EXPECT_EQ(std::to_string(f.CheckValue(s.control)), s.loadDefault);
        break;
    }
  }
  EXPECT_EQ(f.CheckValue("chkBrightCycle"), 1);
  // No size is stored, so the screen size of the fixture is selected.
  EXPECT_EQ(f.Text("cboResolution"), "1024 * 768");
  EXPECT_EQ(f.CheckValue("chkCycleThemes"), 1);
  EXPECT_EQ(f.Text("cboCycleProp"), "Attractor Gravity");
}

TEST_F(PropertySets, ASaveWritesEveryKeyOfTheSet) {
  frmProps& f = Open();
  // On an empty store the opening runs the first start, and its writes must not count as part of
  // the save.
  store.written.clear();
  ASSERT_TRUE(f.SavePropsToRegistry());
  std::set<std::string> expected = {"General\\TestRegWrite", "General\\AnimationType", "Advanced\\Adv_ZivoCycle"};
  for (const char* k : {"DX_WinWidth", "DX_WinHeight", "DX_FilterIndex", "DX_FilterMaskR", "DX_FilterMaskG",
                        "DX_FilterMaskB", "DX_DesktopPercent", "DX_DesktopFrames"}) {
    expected.insert(std::string("DirectX\\") + k);
  }
  for (const PropSetting& s : kPropertySet) expected.insert(std::string(s.section) + "\\" + s.key);
  for (const char* k : {"00_Min", "00_Max", "00_Fra", "01_Min", "01_Max", "01_Fra"}) {
    expected.insert(std::string("CycleProps\\PropCycle_") + k);
  }
  // The sets must match exactly: a key added to the save has to be added here too, while writing
  // one key twice makes no difference.
  EXPECT_EQ(store.written, expected);
}

// On a store saved once, a reset followed by Cancel has changed only the
// values the reset writes itself.
TEST_F(PropertySets, ResetThenCancelChangesOnlyWhatTheResetWrites) {
  SaveOnce();
  frmProps& f = Open();
  // Unticked beforehand, so that a reset which ticked the box would be noticed.
  f.SetCheckValue("chkBrightCycle", 0);
  f.ResetPropsToFactory();
  EXPECT_EQ(f.CheckValue("chkBrightCycle"), 0);  // left as it was
  f.Unload();
  // The two General\Main entries come from Unload, which keeps the window placement even without a
  // save; the others come from the reset.
  std::set<std::string> expected = {"DirectX\\DX_WinWidth",       "DirectX\\DX_WinHeight",
                                    "DirectX\\DX_FilterIndex",    "Veltrane\\VeltCycleProps",
                                    "General\\Main\\WindowState", "General\\Main\\WindowSize"};
  for (const AdvancedFactoryValue& v : kAdvancedFactory) expected.insert(std::string("Advanced\\") + v.key);
  for (const char* k : {"00_Min", "00_Max", "00_Fra", "01_Min", "01_Max", "01_Fra"}) {
    expected.insert(std::string("CycleProps\\PropCycle_") + k);
  }
  EXPECT_EQ(store.written, expected);
  EXPECT_EQ(Stored("Advanced", "Adv_ThemeFlags"), "16744427");
  EXPECT_EQ(Stored("Advanced", "LockMessage"), "");
}

TEST_F(PropertySets, StoredValuesReachTheControlsAsTheyStand) {
  SaveOnce();
  store.Set("Veltrane", "Velt_Gravity", "99999");    // out of range: shown as stored
  store.Set("Veltrane", "Velt_BrightCycle", "abc");  // no number: the box stays
  store.Set("Veltrane", "Velt_StereoOn", "1");
  // Loads into chkCycleThemes, which is ticked when nothing is stored.
  store.Set("Advanced", "Adv_ZivoCycle", "0");
  // The global outlives a window, so it is zeroed to prove that 321 comes from this load.
  G_aCycleMin = {0, 0};
  store.Set("CycleProps", "PropCycle_00_Min", "321");
  frmProps& f = Open();
  EXPECT_EQ(f.Text("txtVelt_4"), "99999");
  EXPECT_EQ(f.ListIndex("cboEmitPattern"), 9);
  EXPECT_EQ(f.CheckValue("chkVeltStereo"), 1);
  EXPECT_TRUE(ControlEnabled(f.Control("txtVelt_20")));
  EXPECT_EQ(f.CheckValue("chkCycleThemes"), 0);
  EXPECT_EQ(G_aCycleMin[0], 321.0f);
  // The list has 14 items, indices 0 to 13, so 20 selects nothing and the 9 loaded before remains.
  store.Set("Veltrane", "Velt_EmitPattern", "20");  // outside the list: the list stays
  f.LoadPropsFromRegistry();
  EXPECT_EQ(f.ListIndex("cboEmitPattern"), 9);
}

// The resolution list on a 1024 x 768 screen.
TEST_F(PropertySets, StoredRenderSizeSelectsItsItemOrTheScreenSize) {
  SaveOnce();
  store.Set("DirectX", "DX_WinWidth", "800");
  store.Set("DirectX", "DX_WinHeight", "600");
  frmProps& f = Open();
  EXPECT_EQ(f.Text("cboResolution"), "800 * 600");
  // A size that is not in the list keeps the current selection...
  store.Set("DirectX", "DX_WinWidth", "1000");
  store.Set("DirectX", "DX_WinHeight", "700");
  // Width and height are looked up as a pair: "1000 * 700" matches no item.
  f.TransferDisplaySettings(kDisplayFromRegistry);
  EXPECT_EQ(f.Text("cboResolution"), "800 * 600");
  // ... and selects the screen size when nothing was selected.
  f.SetListIndex("cboResolution", -1);
  f.TransferDisplaySettings(kDisplayFromRegistry);
  EXPECT_EQ(f.Text("cboResolution"), "1024 * 768");

  // Saved as width and height; nothing selected writes an empty height only.
  f.SetListIndex("cboResolution", 1);
  // Index 1 is "800 * 600", after "640 * 480"; the text is split into the two keys.
  f.TransferDisplaySettings(kDisplayToRegistry);
  EXPECT_EQ(Stored("DirectX", "DX_WinWidth"), "800");
  EXPECT_EQ(Stored("DirectX", "DX_WinHeight"), "600");
  f.SetListIndex("cboResolution", -1);
  f.TransferDisplaySettings(kDisplayToRegistry);
  // This 800 is left from the save above, as the width key is not touched without a selection.
  EXPECT_EQ(Stored("DirectX", "DX_WinWidth"), "800");
  EXPECT_EQ(Stored("DirectX", "DX_WinHeight"), "");
}

TEST_F(PropertySets, FactoryDisplayValues) {
  SaveOnce();
  store.Set("DirectX", "DX_FilterMaskR", "12");
  store.Set("DirectX", "DX_DesktopPercent", "50");
  store.Set("DirectX", "DX_WinWidth", "640");
  store.Set("DirectX", "DX_WinHeight", "480");
  frmProps& f = Open();
  // Puts a value other than 0 in the field, so that the 0 expected below must come from the
  // transfer.
  f.SetText("txtFilterRGB_0", "12");
  f.TransferDisplaySettings(kDisplayFactory);
  EXPECT_EQ(f.Text("cboResolution"), "1024 * 768");
  EXPECT_EQ(f.ListIndex("cboFilterEffect"), 0);
  for (const char* name :
       {"txtFilterRGB_0", "txtFilterRGB_1", "txtFilterRGB_2", "txtDesktopBlend_0", "txtDesktopBlend_1"}) {
    EXPECT_EQ(f.Text(name), "0") << name;
  }
  // The screen size goes to the store at once, whereas the mask and the percentage change only in
  // the controls: 12 and 50 stay stored beside fields that show 0.
  EXPECT_EQ(Stored("DirectX", "DX_WinWidth"), "1024");
  EXPECT_EQ(Stored("DirectX", "DX_FilterMaskR"), "12");
  EXPECT_EQ(Stored("DirectX", "DX_DesktopPercent"), "50");
}

TEST_F(PropertySets, TemplateDisplayValuesWithAFilterButNoMasks) {
  const std::string folder = nerxtest::FreshFolder("props-template");
  ASSERT_FALSE(folder.empty());
  const std::string path = folder + "/t.vlt";
  // Binary mode keeps each \r\n as written; text mode on Windows would turn it into \r\r\n. The
  // height "600 px" tests that trailing text after the number is ignored.
  std::ofstream(path, std::ios::binary) << "\r\n[DirectX]\r\nDX_WinWidth=800\r\nDX_WinHeight=600 px\r\n"
                                        << "DX_FilterIndex=3\r\nDX_DesktopFrames=12.5\r\n";
  frmProps& f = Open();
  // Cleared before the transfer so that the file is really read, and again afterwards so that no
  // later test gets its values.
  ClearTemplateCache();
  G_sTemplatePath = path;
  f.TransferDisplaySettings(kDisplayFromTemplate);
  ClearTemplateCache();
  G_sTemplatePath.clear();
  EXPECT_EQ(f.Text("cboResolution"), "800 * 600");
  EXPECT_EQ(f.ListIndex("cboFilterEffect"), 3);
  // The file names a filter but has no mask keys, and missing masks count as 0.
  EXPECT_EQ(f.Text("txtFilterRGB_0") + " " + f.Text("txtFilterRGB_1") + " " + f.Text("txtFilterRGB_2"), "0 0 0");
  EXPECT_EQ(f.Text("txtDesktopBlend_1"), "12");  // rounded half to even
  std::filesystem::remove_all(folder);
}

TEST_F(PropertySets, DisplayValuesIntoATemplate) {
  const std::string folder = nerxtest::FreshFolder("props-template-out");
  const std::string path = folder + "/out.vlt";
  frmProps& f = Open();
  f.SetListIndex("cboResolution", 0);
  f.SetText("txtDesktopBlend_0", "33");
  G_sTemplatePath = path;
  f.TransferDisplaySettings(kDisplayToTemplate);
  // Closed before the file is read back, while the path is still set, because the comparison needs
  // the finished file.
  ASSERT_TRUE(CloseTemplateFile());
  G_sTemplatePath.clear();
  // The whole text is compared, so the order of the keys and the empty first line matter as well
  // as the values.
  EXPECT_EQ(nerxtest::ReadFile(path),
            "\r\n[DirectX]\r\nDX_WinWidth=640\r\nDX_WinHeight=480\r\nDX_FilterIndex=0\r\nDX_FilterMaskR=0\r\n"
            "DX_FilterMaskG=0\r\nDX_FilterMaskB=0\r\nDX_DesktopPercent=33\r\nDX_DesktopFrames=0\r\n");
  std::filesystem::remove_all(folder);
}

TEST_F(PropertySets, FirstRunWelcomeFactoryOrStored) {
  // Stands in for the window and keeps only the texts set. The lists report no items and no
  // selection, so nothing else can influence the result.
  struct FakeForm : PropsControls {
    std::string Text(std::string_view) const override { return {}; }
    void SetText(std::string_view name, std::string_view text) override { set[std::string(name)] = text; }
    int32_t ListIndex(std::string_view) const override { return -1; }
    void SetListIndex(std::string_view, int32_t) override {}
    int32_t ListCount(std::string_view) const override { return 0; }
    void ClickList(std::string_view) override {}
    int32_t CheckValue(std::string_view) const override { return 0; }
    void SetCheckValue(std::string_view, int32_t) override {}
    std::map<std::string, std::string> set;
  };
  FakeForm fake;
  // Differs from the factory value 10, so the text in txtVelt_3 tells whether factory or stored
  // values were used.
  store.Set("Veltrane", "Velt_ESpeed", "55");
  int welcomes = 0;
  ShowFirstRunWelcome(fake, [&] { ++welcomes; });
  EXPECT_EQ(welcomes, 1);
  // A text that was never set would read as empty here and fail the comparison.
  EXPECT_EQ(fake.set["txtVelt_3"], "10");
  EXPECT_EQ(Stored("General", "ResetSettings"), "1");
  store.Set("General", "AnimationType", "0");
  // ResetSettings is now "1", so no welcome is due and the callback can be empty. AnimationType
  // exists too, so the stored 55 replaces the factory 10.
  ShowFirstRunWelcome(fake, {});
  EXPECT_EQ(fake.set["txtVelt_3"], "55");
}

}  // namespace
