// The properties window as a whole: layout, design state, first start,
// closing with and without saving.
#include <QAction>
#include <QGroupBox>
#include <QLabel>

#include "config/property_sets.h"
#include "core/message_box.h"
#include "engine/cycle_props.h"
#include "platform/frame_view_qt.h"
#include "props_fixture.h"

namespace {

using namespace nerx;
using nerxtest::PropsFixture;

// Drives the properties window through clicks, keys, menu actions and resizing, and checks
// geometry, control state, hook calls and stored values. Tests that depend on layout, focus or
// closing use OpenShown, while the others work on a window that is loaded but not shown. SaveOnce
// first brings the store to the state after an accepted save, so that loading starts neither the
// welcome nor the reset. G_bCancel and the warning box are global and outlive a test, so the tests
// that change them put them back.
class PropsWindow : public PropsFixture {};

// A missing control gives an empty rectangle, so the comparison fails instead of the test
// crashing.
QRect Geo(QWidget* w) { return w ? w->geometry() : QRect(); }

TEST_F(PropsWindow, LoadsWithCaptionListsAndDesignState) {
  frmProps& f = Open();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Nerx Veltrane Properties"));
  EXPECT_EQ(List("cboTheme")->count(), 25);
  EXPECT_EQ(List("cboTheme")->currentText(), QStringLiteral("< NONE >"));
  EXPECT_EQ(List("cboEmitPattern")->count(), 14);
  EXPECT_EQ(List("cboFilterEffect")->count(), 16);
  EXPECT_EQ(List("cboExtras")->currentIndex(), 0);
  // The fixture builds the list for a 1024 x 768 screen, and it ends at that size.
  const QStringList sizes = {"640 * 480", "800 * 600", "1024 * 768"};
  ASSERT_EQ(List("cboResolution")->count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(List("cboResolution")->itemText(i), sizes[i]);

  // Panel 0 showing, its button bold with the strip under it.
  EXPECT_TRUE(f.ControlAs<QPushButton>("cmdHueProps_0")->font().bold());
  EXPECT_FALSE(f.ControlAs<QPushButton>("cmdHueProps_1")->font().bold());
  // The window is not shown here, so isVisible() would be false for both panels; isHidden() tells
  // which one was hidden explicitly.
  EXPECT_FALSE(f.Control("fraHueProps_0")->isHidden());
  EXPECT_TRUE(f.Control("fraHueProps_1")->isHidden());
  EXPECT_EQ(Geo(f.Control("picButtonBlock")).topLeft(), QPoint(13, 25));
  EXPECT_EQ(Geo(f.Control("picButtonBlock")).width(), 72);
  EXPECT_EQ(Geo(f.Control("fraColorProps")), QRect(4, 20, 335, 150));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.Control(ControlName("cmdCaptureImage", i))->isHidden());
  EXPECT_TRUE(f.Control("picHueWheel")->isHidden());
  // The stereogram frame in front and enabled, the cycling one behind and
  // disabled; the stereo and cycling fields start disabled.
  EXPECT_TRUE(f.Control("fraExtras_0")->isEnabled());
  EXPECT_FALSE(f.Control("fraExtras_1")->isEnabled());
  for (const char* name : {"txtVelt_20", "spnVelt_21", "lblVelt_20", "cboCycleProp", "txtCycleProps_0"}) {
    EXPECT_FALSE(ControlEnabled(f.Control(name))) << name;
  }
  // Separators keep their item numbers.
  auto* exitItem = f.findChild<QAction*>("mnuFileArray_5");
  // Asserted because the pointer is used on the next line.
  ASSERT_NE(exitItem, nullptr);
  EXPECT_EQ(exitItem->text(), QStringLiteral("E&xit"));
  EXPECT_TRUE(f.findChild<QAction*>("mnuHelpArray_8")->isSeparator());
  EXPECT_TRUE(f.findChild<QAction*>("mnuHelpArray_8")->text().isEmpty());  // no "-" beside the line
  EXPECT_EQ(f.findChild<QAction*>("mnuHelpArray_9")->text(), QStringLiteral("&About Nerx Veltrane..."));
  // The preview picture is a render target of this window.
  auto* pic = f.findChild<platform::FrameView*>("picPreview");
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->FormName(), "frmProps");
  EXPECT_EQ(HelpContextOf(f.Control("txtVelt_4")), 5030);
  EXPECT_EQ(HelpContextOf(f.Control("cboTheme")), 5088);
}

TEST_F(PropsWindow, LayoutSnapsToTheMinimumAndGivesExtraSpaceToThePreview) {
  frmProps& f = OpenShown();
  QWidget* client = f.centralWidget();
  f.resize(300, 200);
  // Lets the pending resize and layout events run before anything is measured.
  QApplication::processEvents();
  // The 300 x 200 asked for is below the minimum, so the client area ends up at 612 x 507.
  EXPECT_EQ(client->size(), QSize(612, 507));
  EXPECT_EQ(Geo(f.Control("fraPreview")), QRect(4, 240, 336, 235));
  EXPECT_EQ(Geo(f.Control("picPreview")), QRect(8, 20, 320, 210));
  EXPECT_EQ(f.Control("fraMainProps")->x(), 350);
  EXPECT_EQ(f.Control("cmdAccept")->y(), 480);
  EXPECT_EQ(Geo(f.Control("cmdDismiss")).topLeft(), QPoint(287, 480));
  // The list starts exactly where its label ends.
  EXPECT_EQ(f.Control("cboTheme")->x(), f.Control("lblTheme")->x() + f.Control("lblTheme")->width());

  f.resize(f.width() + 200, f.height() + 100);
  QApplication::processEvents();
  // The 200 and 100 extra pixels all go to the preview: the frame grows from 336 x 235 to 536 x
  // 335 and the picture from 320 x 210 to 520 x 310. The main properties only move right, from 350
  // to 550, and the buttons move down, from 480 to 580.
  EXPECT_EQ(Geo(f.Control("fraPreview")), QRect(4, 240, 536, 335));
  EXPECT_EQ(Geo(f.Control("picPreview")), QRect(8, 20, 520, 310));
  EXPECT_EQ(f.Control("fraMainProps")->x(), 550);
  EXPECT_EQ(f.Control("fraMainProps")->width(), 257);
  EXPECT_EQ(f.Control("chkCycleThemes")->x(), 550);
  // The button keeps its right edge 10 pixels inside the 536 wide frame.
  EXPECT_EQ(f.Control("cmdVideo")->x(), 536 - f.Control("cmdVideo")->width() - 10);
  EXPECT_EQ(Geo(f.Control("cmdDismiss")).topLeft(), QPoint(487, 580));
  EXPECT_EQ(f.Control("fraColorProps")->size(), QSize(335, 150));
}

TEST_F(PropsWindow, PanelsAndExtrasFrames) {
  frmProps& f = Open();
  f.ControlAs<QPushButton>("cmdHueProps_1")->click();
  EXPECT_TRUE(f.ControlAs<QPushButton>("cmdHueProps_1")->font().bold());
  EXPECT_FALSE(f.ControlAs<QPushButton>("cmdHueProps_0")->font().bold());
  EXPECT_TRUE(f.Control("fraHueProps_0")->isHidden());
  EXPECT_FALSE(f.Control("fraHueProps_1")->isHidden());
  // The strip takes the position and width of the chosen button: 72 wide at 13 for the first, 101
  // wide at 89 for the second.
  EXPECT_EQ(Geo(f.Control("picButtonBlock")), QRect(89, 25, 101, f.Control("picButtonBlock")->height()));
  f.ControlAs<QPushButton>("cmdHueProps_0")->click();
  EXPECT_EQ(Geo(f.Control("picButtonBlock")).topLeft(), QPoint(13, 25));

  // "Cycle Property Settings" with no cycled property chosen chooses the first.
  f.SetListIndex("cboCycleProp", -1);
  f.SetListIndex("cboExtras", 1);
  EXPECT_TRUE(f.Control("fraExtras_1")->isEnabled());
  EXPECT_FALSE(f.Control("fraExtras_0")->isEnabled());
  EXPECT_EQ(List("cboCycleProp")->currentText(), QStringLiteral("Attractor Gravity"));
}

// First start: ResetSettings and AnimationType each missing or present.
TEST_F(PropsWindow, FirstStartMatrix) {
  struct Case {
    bool resetSettings, animationType;
    bool welcome, factory, savedAtLoad;
  };
  // A missing ResetSettings brings the welcome, and a missing AnimationType brings the factory
  // values. They are saved during the load only when ResetSettings is present and AnimationType is
  // not.
  const Case cases[] = {
      {false, false, true, true, false},
      {false, true, true, false, false},
      {true, false, false, true, true},
      {true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ResetSettings " << c.resetSettings << " AnimationType " << c.animationType);
    // The cases share one store, so each has to start without the keys the previous one left.
    store.Clear();
    store.written.clear();
    if (c.resetSettings) store.Set("General", "ResetSettings", "1");
    if (c.animationType) store.Set("General", "AnimationType", "0");
    // A stored value that differs from the factory one tells which was shown.
    store.Set("Veltrane", "Velt_Gravity", "777");
    int welcomes = 0;
    // The hook refers to this round's counter, so the window is destroyed before the round ends.
    CurrentPropsLinks().showWelcome = [&](QWidget*) { ++welcomes; };
    Open();
    EXPECT_EQ(welcomes, c.welcome ? 1 : 0);
    EXPECT_EQ(Stored("General", "ResetSettings"), "1");
    EXPECT_EQ(store.written.count("General\\AnimationType") == 1, c.savedAtLoad);
    // A reset saved at once is what the load shows afterwards.
    const bool showsFactory = c.factory;
    EXPECT_EQ(Box("txtVelt_4")->text().toStdString(), showsFactory ? "150" : "777");
    // In the first case window and store differ: the field shows the factory 150 while 777 stays
    // stored, because nothing is saved until the user accepts.
    EXPECT_EQ(Stored("Veltrane", "Velt_Gravity"), c.savedAtLoad ? "150" : "777");
    EXPECT_EQ(Box("txtColorProps_2")->text(), QStringLiteral("120"));
    form.reset();
  }
}

TEST_F(PropsWindow, AcceptSavesTheSetAndCancelOnlyThePlacement) {
  SaveOnce();
  frmProps& f = OpenShown();
  bool unloaded = false;
  QObject::connect(&f, &frmProps::unloaded, [&] { unloaded = true; });
  f.SetText("txtVelt_3", "42");
  f.SetListIndex("cboTheme", 5);
  f.ControlAs<QPushButton>("cmdDismiss")->click();
  EXPECT_TRUE(unloaded);
  EXPECT_FALSE(f.isVisible());
  // The edits 42 and theme 5 are gone; only the placement was written on closing.
  EXPECT_EQ(store.written, (std::set<std::string>{"General\\Main\\WindowState", "General\\Main\\WindowSize"}));
  // The Cancel button leaves the flag alone, unlike the close box.
  EXPECT_FALSE(G_bCancel);

  // This replaces the window and destroys the first one, so f must not be used from here on; the
  // lines below go through form.
  OpenShown();
  Box("txtVelt_3")->setText("42");
  form->ControlAs<QPushButton>("cmdAccept")->click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Stored("Veltrane", "Velt_ESpeed"), "42");
  EXPECT_EQ(Stored("General", "AnimationType"), "0");
}

TEST_F(PropsWindow, TheCloseBoxStopsAPreviewAndSavesNothing) {
  SaveOnce();
  frmProps& f = OpenShown();
  // Preset to false, so that true can only come from the closing.
  G_bCancel = false;
  f.close();
  EXPECT_TRUE(G_bCancel);
  // Put back because the flag is global and other tests expect it to be false.
  G_bCancel = false;
  EXPECT_EQ(store.written.count("Veltrane\\Velt_ESpeed"), 0u);
}

// A store that refuses writes: one warning, nothing written, and the window
// stays open with the edits.
TEST_F(PropsWindow, ReadOnlyStoreKeepsTheWindowOpen) {
  SaveOnce();
  std::vector<std::string> warnings;
  SetWarningBox([&](std::string_view, std::string_view text) { warnings.emplace_back(text); });
  frmProps& f = OpenShown();
  // Switched on only after the window has opened, so that just the save meets the refusal.
  store.readOnly = true;
  Box("txtVelt_3")->setText("42");
  f.ControlAs<QPushButton>("cmdAccept")->click();
  // The handler refers to the local list of warnings, so it is removed before that list goes away.
  SetWarningBox(nullptr);
  EXPECT_EQ(warnings.size(), 1u);
  // The recording store notes a key only when its write succeeded, so refused writes leave the set
  // empty.
  EXPECT_TRUE(store.written.empty());
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(Box("txtVelt_3")->text(), QStringLiteral("42"));
  store.readOnly = false;
}

TEST_F(PropsWindow, ResetAsksFirst) {
  SaveOnce();
  store.Set("Veltrane", "Velt_ESpeed", "42");
  frmProps& f = Open();
  auto* reset = f.findChild<QAction*>("mnuEditArray_0");
  {
    // The block ends this answer before the one with Yes is set up.
    ScopedMessageBoxAnswer no(kIdNo);
    reset->trigger();
    ASSERT_EQ(no.asked().size(), 1u);
    EXPECT_EQ(no.asked()[0].text,
              "Reset Factory Settings Confirmation\r\n\r\nDo you really want to reset the properties back to the "
              "factory settings?");
    // The second button, No, is the default, so pressing Enter at once does not reset anything.
    EXPECT_EQ(no.asked()[0].style, kMbYesNo | kMbQuestion | kMbDefaultButton2);
    EXPECT_EQ(no.asked()[0].title, "Nerx Veltrane");
  }
  EXPECT_EQ(Box("txtVelt_3")->text(), QStringLiteral("42"));
  // The Set above is not recorded, so an empty set proves that the refused reset wrote nothing.
  EXPECT_TRUE(store.written.empty());
  ScopedMessageBoxAnswer yes(kIdYes);
  reset->trigger();
  EXPECT_EQ(Box("txtVelt_3")->text(), QStringLiteral("10"));
}

TEST_F(PropsWindow, MenusAndButtonsReachTheirHooks) {
  std::vector<std::string> calls;
  // A reference to the links in use, so the assignments below take effect without being set back.
  PropsLinks& links = CurrentPropsLinks();
  links.showAdvanced = [&](QWidget*) { calls.push_back("advanced"); };
  links.fileMenuCommand = [&](QWidget*, int i) { calls.push_back("file " + std::to_string(i)); };
  links.helpMenuCommand = [&](QWidget*, int i) { calls.push_back("help " + std::to_string(i)); };
  frmProps& f = Open();
  f.ControlAs<QPushButton>("cmdSetThemes")->click();
  f.findChild<QAction*>("mnuEditArray_2")->trigger();
  f.findChild<QAction*>("mnuFileArray_3")->trigger();
  f.findChild<QAction*>("mnuHelpArray_7")->trigger();
  // The button and the third Edit item share one hook, while the File and Help hooks receive the
  // number of the item.
  EXPECT_EQ(calls, (std::vector<std::string>{"advanced", "advanced", "file 3", "help 7"}));
}

// The fixture leaves the hooks empty, so Exit has nothing to hand over to and closes the window
// itself, without setting G_bCancel.
TEST_F(PropsWindow, ExitWithoutTheTemplateWindowUnloads) {
  frmProps& f = OpenShown();
  f.findChild<QAction*>("mnuFileArray_5")->trigger();
  EXPECT_FALSE(f.isVisible());
  EXPECT_FALSE(G_bCancel);
}

TEST_F(PropsWindow, EnterAcceptsEscCancels) {
  SaveOnce();
  OpenShown();
  form->SetCheckValue("chkCycleThemes", 0);  // the fields are locked while themes are cycled
  Box("txtVelt_3")->setFocus();
  QApplication::processEvents();  // the deferred select-all
  // With everything selected, the typing replaces the old text; otherwise 77 would be joined to it
  // and the stored value checked at the end would differ.
  QTest::keyClicks(Box("txtVelt_3"), "77");
  // Sent to the field, not to the window, to show that the key still cancels while a box has the
  // focus.
  QTest::keyClick(Box("txtVelt_3"), Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(store.written.count("Veltrane\\Velt_ESpeed"), 0u);

  OpenShown();
  // Needed again, because Escape saved nothing and the new window loads with the box ticked.
  form->SetCheckValue("chkCycleThemes", 0);
  Box("txtVelt_3")->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(Box("txtVelt_3"), "77");
  QTest::keyClick(Box("txtVelt_3"), Qt::Key_Return);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Stored("Veltrane", "Velt_ESpeed"), "77");
}

}  // namespace
