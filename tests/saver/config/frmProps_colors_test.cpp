// The colour, display, preview and cycling-editor side of the properties
// window, on the real window and the real library. The preview runs nested in
// its click, as in the program; a timer acts from inside its event passes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "config/fields_qt.h"
#include "config/frmProps.h"
#include "config/hue_preview_qt.h"
#include "core/globals.h"
#include "core/prog_random.h"
#include "core/settings.h"
#include "engine/canvas.h"
#include "engine/colors.h"
#include "engine/cycle_props.h"
#include "engine/capture.h"
#include "engine/filters.h"
#include "platform/capture_qt.h"
#include "platform/frame_view_qt.h"
#include "saver/engine/engine_fixture.h"
#include "saver/platform/process_helpers.h"

namespace {

using nerx::frmProps;

// Each test drives a real frmProps held in form. Open or OpenShown builds it, Type, SetText and
// Leave work its fields, and results are read back from the field texts, the nerx globals and the
// settings store. RunPreview blocks inside the button's click until the run ends, so whatever must
// happen during a run is passed in as a callback and fired by a timer.
class PropsColorsTest : public EngineTest {
 protected:
  // The order matters: widgets need the application object, and the settings must be in the store
  // before a test builds its window, because the window loads them as it is built.
  void SetUp() override {
    nerxtest::QtApp();
    EngineTest::SetUp();
    nerx::ResetHueDiscGeometry();
    // As the program's start-up does: emitters spread their particles.
    InitRandomTableSeeded(7);
    // Not the first start: the window loads the (empty) store.
    WriteSetting("General", "ResetSettings", 1);
    WriteSetting("General", "AnimationType", 1);
    WriteSetting("Advanced", "Adv_TimeDelay", 0);
  }
  // The window goes first, while the application and the engine are still up. The event pass then
  // clears what it left queued, so nothing of it reaches the next test.
  void TearDown() override {
    form.reset();
    QApplication::processEvents();
    nerx::ResetHueDiscGeometry();
    EngineTest::TearDown();
  }
  // The window as after the first start: the factory values in the fields
  // and the advanced and display defaults in the store.
  frmProps& Open(bool factory = true) {
    form = std::make_unique<frmProps>();
    if (factory) form->ResetPropsToFactory();
    return *form;
  }
  frmProps& OpenShown(bool factory = true) {
    Open(factory);
    form->show();
    // Keyboard focus needs an active window, and the event pass lets showing and activation take
    // effect before the test goes on.
    form->activateWindow();
    QApplication::processEvents();
    return *form;
  }
  QLineEdit* Box(const char* name) { return form->ControlAs<QLineEdit>(name); }
  QString TextOf(const char* name) { return Box(name)->text(); }
  // Selecting everything first makes the first accepted key replace the old text. Each key goes
  // through the field's own filter, so a refused key leaves the text as it was, whereas SetText
  // puts any text in directly.
  void Type(const char* name, const QString& text) {
    QLineEdit* b = Box(name);
    b->selectAll();
    QTest::keyClicks(b, text);
  }
  // Calls the leaving handler directly, so that clamping and redrawing can be tested in a window
  // that was never shown and has no real focus to lose.
  void Leave(const char* name) { form->RunLostFocus(Box(name)); }
  QPushButton* Button(const char* name) { return form->ControlAs<QPushButton>(name); }

  // Clicks "Preview"; during the run, once ready() holds (checked from 400 ms
  // on, in the run's event passes), runs inside, which must end the run. A run
  // not ended in 20 s is cancelled.
  void RunPreview(const std::function<void()>& inside, const std::function<bool()>& ready = {}) {
    bool ran = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // The poll ticks every 50 ms, so the action comes at the first tick from 400 ms on at which
      // ready() holds. An empty ready counts as satisfied.
      if (ran || clock.elapsed() < 400 || (ready && !ready())) return;
      // Set before the call, because inside() may run events itself and a further tick must not
      // start it a second time.
      ran = true;
      inside();
    });
    poll.start(50);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { G_bCancel = true; });
    guard.start(20000);
    // Returns only when the run is over, so the timers and the locals captured by reference above
    // outlive every use the run makes of them.
    Button("cmdDispPreview")->click();
    EXPECT_TRUE(ran);
    // A single-shot timer is inactive once it has fired. Still active therefore means that the
    // callback ended the run, not the 20 s cancel.
    EXPECT_TRUE(guard.isActive()) << "the run was not ended from inside";
  }
  // Some particles are on the frame.
  static bool FrameLit() {
    int lit = 0;
    // The mask drops the top byte, so a pixel counts as lit only if one of its three colour bytes
    // is not zero.
    for (uint32_t p : nerx::G_aFrame) lit += (p & 0xFFFFFF) != 0;

    return lit > 200;
  }
  // The button that starts the preview also stops it. This click arrives from the timer while the
  // first click is still on the stack, and the first one returns once the run has wound down.
  void ClickStop() { Button("cmdDispPreview")->click(); }

  // Each disc redraw moves a band of speed 1000 by one hue step.
  void BandOn() {
    // The values count only once LoadHueWheel has read them. From then on G_sngHwbStart serves as
    // a redraw counter for the tests: two redraws raise it by 2.
    WriteSetting("Advanced", "Adv_HWB_Level", 50);
    WriteSetting("Advanced", "Adv_HWB_BSpan", 1000);
    WriteSetting("Advanced", "Adv_HWB_Speed", 1000);
    nerx::LoadHueWheel();
  }

  std::unique_ptr<frmProps> form;
};

// --- colour fields -------------------------------------------------------------

TEST_F(PropsColorsTest, ConeFieldsRedrawAtEachKeystrokeThatMovesTheirSpinnerDynamicsFieldsOnLeaving) {
  Open();
  form->SetCheckValue("chkCycleThemes", 0);
  BandOn();
  const float start = nerx::G_sngHwbStart;
  // The 5 replaces the selected text and moves the spinner, which gives one redraw. The 0 typed
  // next makes it 50, moves the spinner again and brings the count to start + 2.
  Type("txtColorProps_0", "5");
  EXPECT_EQ(form->ControlAs<QScrollBar>("spnHue_0")->value(), 5);
  EXPECT_FLOAT_EQ(nerx::G_sngHwbStart, start + 1.0f);
  QTest::keyClicks(Box("txtColorProps_0"), "0");
  EXPECT_FLOAT_EQ(nerx::G_sngHwbStart, start + 2.0f);
  // A keystroke that leaves the number (and so the spinner) alone: no redraw.
  Type("txtColorProps_1", "30");
  const float afterSame = nerx::G_sngHwbStart;
  QTest::keyClick(Box("txtColorProps_1"), Qt::Key_Home);
  EXPECT_FLOAT_EQ(nerx::G_sngHwbStart, afterSame);

  // The hue wedge: nothing until the field is left, then the wheel is reloaded
  // (the band's start with it) and drawn once.
  const float before = nerx::G_sngHwbStart;
  Type("txtColorProps_10", "200");
  EXPECT_FLOAT_EQ(nerx::G_sngHwbStart, before);
  Leave("txtColorProps_10");
  // Loading without drawing gives the bare start value to compare with. The second leave loads it
  // again and draws once, so it ends exactly one step above, however many redraws came before.
  nerx::LoadHueWheel();
  const float reloaded = nerx::G_sngHwbStart;
  Leave("txtColorProps_10");
  EXPECT_FLOAT_EQ(nerx::G_sngHwbStart, reloaded + 1.0f);
  // Two redraws of the wheel look the same: each starts the band afresh.
  form->RefreshColorWheel();
  const QImage first = form->ControlAs<nerx::HuePicture>("picHueWheel")->Image();
  // The band is still on here, so a redraw that carried on from the previous start would give a
  // different picture.
  form->RefreshColorWheel();
  EXPECT_EQ(form->ControlAs<nerx::HuePicture>("picHueWheel")->Image(), first);
  EXPECT_FALSE(first.isNull());
}

TEST_F(PropsColorsTest, ArrowsAndLeavingKeepEachColourFieldInItsRange) {
  Open();
  form->SetCheckValue("chkCycleThemes", 0);
  form->SetText("txtColorProps_3", "0");
  QTest::keyClick(Box("txtColorProps_3"), Qt::Key_Down);
  EXPECT_EQ(TextOf("txtColorProps_3"), "-5");
  QTest::keyClick(Box("txtColorProps_3"), Qt::Key_Down);
  EXPECT_EQ(TextOf("txtColorProps_3"), "-10");
  // Down takes 5 off each time, so 250 more presses from -10 would reach -1260. The field and its
  // spinner both stop at -999.
  for (int i = 0; i < 250; ++i) QTest::keyClick(Box("txtColorProps_3"), Qt::Key_Down);
  EXPECT_EQ(TextOf("txtColorProps_3"), "-999");
  EXPECT_EQ(form->ControlAs<QScrollBar>("spnHue_3")->value(), -999);
  // The minus sign cannot be typed.
  Type("txtColorProps_3", "-");
  // Type had selected the whole text, so an accepted minus would have replaced -999.
  EXPECT_EQ(TextOf("txtColorProps_3"), "-999");

  struct Case {
    const char* box;
    const char* text;
    const char* want;
  };
  // One case or more for each limit. Field 13 has a lower limit of 1, which catches both a
  // fraction below it and an empty field. At the top, 1000 is cut to 999 in field 2 and 400 to 360
  // in field 14.
  const Case cases[] = {{"txtColorProps_13", "0.5", "1"}, {"txtColorProps_13", "", "1"},
                        {"txtColorProps_12", "0", "1"},   {"txtColorProps_2", "1000", "999"},
                        {"txtColorProps_14", "400", "360"}};
  for (const auto& c : cases) {
    form->SetText(QString(c.box).toStdString(), c.text);
    Leave(c.box);
    EXPECT_EQ(TextOf(c.box), c.want) << c.box << " " << c.text;
  }
}

TEST_F(PropsColorsTest, ThemePresetsWriteTheColourAndCyclingFields) {
  Open();
  // Cycle Themes locks the theme list and the colour fields, so it goes off before a theme is
  // picked by hand.
  form->SetCheckValue("chkCycleThemes", 0);
  form->SetListIndex("cboCycleProp", 0);
  form->SetListIndex("cboTheme", 14);
  // Slot 0 is the property chosen in the list, so the three editor fields below show its 100, 1000
  // and 500. Slot 1 is written as well although the editor does not show it, and its equal ends of
  // 92 leave it no span.
  EXPECT_EQ(nerx::G_aCycleMin, (std::array<float, 2>{100.0f, 92.0f}));
  EXPECT_EQ(nerx::G_aCycleMax, (std::array<float, 2>{1000.0f, 92.0f}));
  EXPECT_EQ(nerx::G_aCycleFrames, (std::array<int32_t, 2>{500, 1000}));
  EXPECT_EQ(form->CheckValue("chkCycleProps"), 1);
  EXPECT_EQ(form->ListIndex("cboCycleProp"), 0);
  EXPECT_EQ(TextOf("txtCycleProps_0"), "100");
  EXPECT_EQ(TextOf("txtCycleProps_1"), "1000");
  EXPECT_EQ(TextOf("txtCycleProps_2"), "500");
  EXPECT_EQ(TextOf("txtColorProps_1"), "25");
  EXPECT_EQ(TextOf("txtColorProps_13"), "3000");

  // Theme 1 does not cycle: the box goes off, the properties stay.
  form->SetListIndex("cboTheme", 1);
  EXPECT_EQ(form->CheckValue("chkCycleProps"), 0);
  EXPECT_EQ(nerx::G_aCycleMin, (std::array<float, 2>{100.0f, 92.0f}));
  EXPECT_EQ(TextOf("txtColorProps_1"), "30");

  // Theme 16's hue cycle of 0 frames stands until the field is left.
  form->SetListIndex("cboTheme", 16);
  EXPECT_EQ(TextOf("txtColorProps_13"), "0");
  // Choosing a theme writes its number unclamped. The lower limit of 1 is applied only by the
  // leaving handler.
  Leave("txtColorProps_13");
  EXPECT_EQ(TextOf("txtColorProps_13"), "1");
}

// --- display fields ------------------------------------------------------------

TEST_F(PropsColorsTest, DisplayFieldsStepAndClampAndAFilterShowsItsMask) {
  Open();
  struct Case {
    const char* box;
    const char* from;
    const char* up;
  };
  // Up adds 1 until the limit and then stays: 254 becomes 255, and 255 stays 255. The limits
  // differ by field: 255 for a mask channel, 99 and 999 for the two blend fields, 100 for the
  // multiplier. Down stays at 0 in all of them.
  const Case cases[] = {{"txtFilterRGB_0", "254", "255"}, {"txtFilterRGB_2", "255", "255"},
                        {"txtDesktopBlend_0", "99", "99"}, {"txtDesktopBlend_1", "998", "999"},
                        {"txtDesktopBlend_1", "999", "999"}, {"txtBlendMult", "100", "100"}};
  for (const auto& c : cases) {
    form->SetText(QString(c.box).toStdString(), c.from);
    QTest::keyClick(Box(c.box), Qt::Key_Up);
    EXPECT_EQ(TextOf(c.box), c.up) << c.box;
    form->SetText(QString(c.box).toStdString(), "0");
    QTest::keyClick(Box(c.box), Qt::Key_Down);
    EXPECT_EQ(TextOf(c.box), "0") << c.box;
  }
  form->SetText("txtFilterRGB_1", "300");
  Leave("txtFilterRGB_1");
  EXPECT_EQ(TextOf("txtFilterRGB_1"), "255");
  // The x is refused and leaves the selection in place, so the 7 still replaces the whole text.
  Type("txtDesktopBlend_0", "x7");  // digits only
  EXPECT_EQ(TextOf("txtDesktopBlend_0"), "7");

  // 224 is 0xE0, the top three bits of a channel. Filter 0 has an empty mask, so going back to it
  // must overwrite the 224s with 0.
  form->SetListIndex("cboFilterEffect", 6);
  for (const char* b : {"txtFilterRGB_0", "txtFilterRGB_1", "txtFilterRGB_2"}) EXPECT_EQ(TextOf(b), "224") << b;
  form->SetListIndex("cboFilterEffect", 0);
  for (const char* b : {"txtFilterRGB_0", "txtFilterRGB_1", "txtFilterRGB_2"}) EXPECT_EQ(TextOf(b), "0") << b;
}

TEST_F(PropsColorsTest, ATypedMaskSurvivesUntilAnotherFilterIsChosenAndThePreviewUsesIt) {
  OpenShown();
  form->SetListIndex("cboFilterEffect", 6);
  form->SetText("txtFilterRGB_0", "18");
  form->SetText("txtFilterRGB_1", "52");
  form->SetText("txtFilterRGB_2", "86");
  RunPreview([&] { ClickStop(); });
  // 18, 52 and 86 are 0x12, 0x34 and 0x56, so the mask is 0x123456. Three different bytes prove
  // the channel order, with field 0 in the highest byte. The mode still comes from the filter
  // table, as typing changes only the mask.
  EXPECT_EQ(nerx::G_lFilterMask, 18 * 65536 + 52 * 256 + 86);
  EXPECT_EQ(nerx::G_lFilterMode, nerx::kColorFilters[6].mode);
  EXPECT_EQ(TextOf("txtFilterRGB_0"), "18");
  // The change of filter is what loads a mask, so going to 5 and back to 6 puts 224 over the typed
  // 18.
  form->SetListIndex("cboFilterEffect", 5);
  form->SetListIndex("cboFilterEffect", 6);
  EXPECT_EQ(TextOf("txtFilterRGB_0"), "224");
}

// --- the preview ----------------------------------------------------------------

TEST_F(PropsColorsTest, CaptureButtonsShowOnlyWhileRunningAndAllowed) {
  struct Case {
    const char* setting;  // nullptr: missing
    bool shownRunning;
  };
  for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{nullptr, false}}) {
    nerx::MemoryStore fresh;
    // Each case gets a store of its own, so that a missing setting really is missing and nothing
    // is left from the case before. The start-up settings must be written again, as those from
    // SetUp went to another store.
    nerx::ScopedStore use(&fresh);
    WriteSetting("General", "ResetSettings", 1);
    WriteSetting("General", "AnimationType", 1);
    if (c.setting) WriteSetting("Advanced", "Adv_ScreenCapt", c.setting);
    OpenShown(false);  // the factory values would store the setting
    auto shown = [&] {
      std::vector<bool> v;
      for (const char* b : {"cmdCaptureImage_0", "cmdCaptureImage_1", "cmdCaptureImage_2"}) {
        v.push_back(Button(b)->isVisible());
      }
      return v;
    };
    EXPECT_EQ(shown(), std::vector<bool>(3, false));
    std::vector<bool> running;
    // Starts as true, so the check after the run fails if the callback never looked at the button.
    bool videoShownRunning = true;
    QString caption;
    RunPreview([&] {
      running = shown();
      videoShownRunning = Button("cmdVideo")->isVisible();
      caption = Button("cmdDispPreview")->text();
      ClickStop();
    });
    EXPECT_EQ(running, std::vector<bool>(3, c.shownRunning)) << (c.setting ? c.setting : "missing");
    // The video button works the other way round: it is hidden during a run whatever the setting
    // says, and comes back afterwards.
    EXPECT_FALSE(videoShownRunning);
    EXPECT_EQ(caption, "Stop Preview");
    EXPECT_EQ(shown(), std::vector<bool>(3, false));
    EXPECT_TRUE(Button("cmdVideo")->isVisible());
    EXPECT_EQ(Button("cmdDispPreview")->text(), "Preview");
    // Destroys the window while its store still exists. It also keeps two windows from
    // overlapping: Open builds the new one before the assignment deletes the old, whose destructor
    // would then clear the shared hooks after the new window had set them.
    form.reset();
  }
}

TEST_F(PropsColorsTest, EscStopsARunningPreviewAndClosesAnIdleWindowWithoutSaving) {
  OpenShown();
  form->SetCheckValue("chkCycleThemes", 0);
  form->SetText("txtVelt_3", "77");
  bool lockedWhileRunning = false;
  RunPreview([&] {
    // A run locks the fields and Accept but leaves the preview button usable, since that is the
    // way to stop it.
    lockedWhileRunning = !Box("txtVelt_3")->isEnabled() && !Button("cmdAccept")->isEnabled() &&
                         Button("cmdDispPreview")->isEnabled();
    QTest::keyClick(form.get(), Qt::Key_Escape);
  });
  EXPECT_TRUE(lockedWhileRunning);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Button("cmdDispPreview")->text(), "Preview");
  EXPECT_TRUE(Box("txtVelt_3")->isEnabled());

  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  // The fallback text comes back, so closing with Esc wrote no value under this key, although a
  // field had been edited.
  EXPECT_EQ(ReadSettingText("Veltrane", "Velt_EmitSpeed", "none"), "none");
}

TEST_F(PropsColorsTest, StoppingRestoresTheLocksOfThemeCyclingStereoAndTheExtrasFrames) {
  OpenShown();
  form->SetCheckValue("chkCycleThemes", 1);
  form->SetCheckValue("chkVeltStereo", 0);
  form->SetListIndex("cboExtras", 0);
  // The run disables the controls for its duration. Stopping must work out each lock afresh from
  // the check boxes and lists, because enabling everything would open fields that Cycle Themes,
  // stereo or the extras list keep shut.
  RunPreview([&] { ClickStop(); });
  EXPECT_FALSE(Box("txtVelt_2")->isEnabled());
  EXPECT_FALSE(form->Control("cboTheme")->isEnabled());
  EXPECT_FALSE(Box("txtColorProps_0")->isEnabled());
  EXPECT_TRUE(form->Control("cboFilterEffect")->isEnabled());  // the display frame is not locked
  EXPECT_FALSE(nerx::ControlEnabled(form->Control("fraExtras_1")));
  EXPECT_TRUE(nerx::ControlEnabled(form->Control("fraExtras_0")));

  form->SetCheckValue("chkCycleThemes", 0);
  EXPECT_TRUE(Box("txtVelt_2")->isEnabled());
  EXPECT_FALSE(Box("txtVelt_20")->isEnabled());  // stereo off
  // The same check with theme cycling off: the effect fields must come back, while the stereo and
  // cycling fields stay shut because of their own switches.
  RunPreview([&] { ClickStop(); });
  EXPECT_TRUE(Box("txtVelt_2")->isEnabled());
  EXPECT_FALSE(Box("txtVelt_20")->isEnabled());
  EXPECT_FALSE(Box("txtCycleProps_0")->isEnabled());  // cycling off
}

TEST_F(PropsColorsTest, PreviewCommitsTheFocusedFieldAndFollowsTheWindowsSize) {
  OpenShown();
  form->SetCheckValue("chkCycleThemes", 0);
  Box("txtVelt_4")->setFocus();
  QApplication::processEvents();
  // The field is never left by hand, and click() does not move the focus to the button. The
  // preview must therefore commit the field itself, which cuts 31000 to 30000.
  Type("txtVelt_4", "31000");
  RunPreview([&] { ClickStop(); });
  EXPECT_EQ(TextOf("txtVelt_4"), "30000");
  const int32_t width = nerx::G_lCanvasWidth;
  EXPECT_EQ(width % 4, 0);
  // The canvas width is a multiple of 4, so the window grows by far more than that rounding could
  // hide.
  form->resize(form->width() + 120, form->height() + 40);
  QApplication::processEvents();
  RunPreview([&] { ClickStop(); });
  EXPECT_GT(nerx::G_lCanvasWidth, width);
  EXPECT_EQ(nerx::G_oCanvasTarget, static_cast<nerx::CanvasTarget*>(form->picPreview));
}

TEST_F(PropsColorsTest, TheRunningPreviewDrawsIntoItsPictureAndThePreviewsFollowTheBand) {
  WriteSetting("Advanced", "Adv_HWB_Level", 50);
  WriteSetting("Advanced", "Adv_HWB_BSpan", 1000);
  WriteSetting("Advanced", "Adv_HWB_Speed", 1000);
  OpenShown();
  form->SetCheckValue("chkCycleThemes", 0);
  form->SelectPropsPanel(1);
  auto* wheel = form->ControlAs<nerx::HueWheelImage>("imgHueWheel");
  const QImage discBefore = wheel->Picture();
  const nerx::WedgeLine lineBefore = wheel->Lines()[0];
  QImage during, discDuring;
  nerx::WedgeLines linesDuring{};
  int frameLit = 0;
  // Everything is copied inside the run, at one moment, because stopping may change the pictures
  // and lines that are compared below. FrameLit holds the callback back until there is something
  // drawn to copy.
  RunPreview([&] {
    discDuring = wheel->Picture();
    linesDuring = wheel->Lines();
    during = form->picPreview->Rendered();
    for (uint32_t p : nerx::G_aFrame) frameLit += (p & 0xFFFFFF) != 0;
    ClickStop();
  }, FrameLit);
  EXPECT_GT(frameLit, 50);
  ASSERT_FALSE(during.isNull());
  int lit = 0;
  for (int y = 0; y < during.height(); ++y) {
    for (int x = 0; x < during.width(); ++x) lit += (during.pixel(x, y) & 0xFFFFFF) != 0;
  }
  EXPECT_GT(lit, 50);
  // The band moves round the disc, the start angle round the wheel; the red
  // lines are not shown while it runs.
  EXPECT_NE(discDuring, discBefore);
  EXPECT_NE(linesDuring[0].y2, lineBefore.y2);
  EXPECT_TRUE(linesDuring[1].visible);
  EXPECT_FALSE(linesDuring[3].visible);
  // The hooks are the window's while it exists, and gone with it.
  EXPECT_TRUE(static_cast<bool>(nerx::G_tColorPreview.drawHueCone));
  form.reset();
  EXPECT_FALSE(static_cast<bool>(nerx::G_tColorPreview.drawHueCone));
  EXPECT_FALSE(static_cast<bool>(nerx::G_tColorPreview.drawWedgeLines));
  // The engine must not keep a pointer to the picture, which was destroyed along with its window.
  EXPECT_EQ(nerx::G_oCanvasTarget, nullptr);
}

TEST_F(PropsColorsTest, TheCloseBoxDuringARunEndsItAndTheWindowGoesAfterwards) {
  // This window is not owned by the fixture. The QPointer turns null when it is deleted, which is
  // how the end of the test sees the deletion.
  QPointer<frmProps> shown = nerx::ShowPropertiesWindow();
  ASSERT_TRUE(shown);
  QApplication::processEvents();
  // The window is given as the timer's context, so the call is dropped if the window is already
  // gone. The close comes while the click below is still running the preview.
  QTimer::singleShot(400, shown.data(), [&] { shown->close(); });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { G_bCancel = true; });
  guard.start(20000);
  shown->ControlAs<QPushButton>("cmdDispPreview")->click();
  EXPECT_TRUE(guard.isActive());
  // Closing sets the flag that ends the run. The guard sets the same flag, so this proves
  // something only together with the guard still being active.
  EXPECT_TRUE(G_bCancel);
  // Still there when the click returns; deleted once the event loop runs.
  ASSERT_TRUE(shown);
  EXPECT_FALSE(shown->isVisible());
  // No event loop is running here, and processEvents does not carry out deferred deletions in that
  // case, so they are sent explicitly.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(shown);
  EXPECT_EQ(nerx::G_oCanvasTarget, nullptr);
  EXPECT_FALSE(static_cast<bool>(nerx::G_tColorPreview.drawHueCone));
}

// Capture files into a folder of the test's own; the wallpaper only noted.
struct TestCaptureTargets : nerx::CaptureFolders, nerx::WallpaperSetter {
  std::string folder = nerxtest::FreshFolder("props-capture");
  std::vector<std::string> wallpapers;
  std::string ProgramFolder() override { return folder; }
  std::string PicturesFolder() override { return ""; }
  // Reports success and keeps the path, so the desktop of the machine running the test is not
  // touched.
  bool SetWallpaper(const std::string& path) override {
    wallpapers.push_back(path);
    return true;
  }
};

TEST_F(PropsColorsTest, CapturesWhileRunningSaveTheFrameWithTheChosenFilter) {
  TestCaptureTargets targets;
  ASSERT_FALSE(targets.folder.empty());
  nerx::platform::InstallCaptureTargets(&targets, &targets);
  OpenShown();
  // Written after the window is open, because opening it with the factory values stores this
  // setting too and would overwrite an earlier value.
  WriteSetting("Advanced", "Adv_ScreenCapt", "1");
  form->SetCheckValue("chkCycleThemes", 0);
  form->SetListIndex("cboFilterEffect", 6);
  nerx::CaptureImage expected;
  RunPreview([&] {
    Button("cmdCaptureImage_2")->click();
    // Taken straight after the save, while the callback still holds up the run, so both come from
    // the same frame. The later captures cannot disturb it, as they go to other targets.
    expected = nerx::BuildCaptureImage(nerx::CurrentFrameSource());
    Button("cmdCaptureImage_1")->click();
    Button("cmdCaptureImage_0")->click();
    ClickStop();
  }, FrameLit);
  // Must come before the assertions: a failing ASSERT returns at once, and the installed pointers
  // would then outlive the local targets.
  nerx::platform::InstallCaptureTargets(nullptr, nullptr);

  const std::string first = targets.folder + "/Nerx_Veltrane_ScreenCapture_1.bmp";
  const QImage saved(QString::fromStdString(first));
  ASSERT_FALSE(saved.isNull()) << first;
  ASSERT_EQ(saved.width(), expected.width);
  ASSERT_EQ(saved.height(), expected.height);
  int differing = 0, filtered = 0;
  for (int y = 0; y < saved.height(); ++y) {
    for (int x = 0; x < saved.width(); ++x) {
      // The expected pixels lie row by row from the top. With a width of 400, for example, the
      // pixel at x 3, y 2 has index 803.
      const uint32_t want = expected.pixels[size_t(y) * expected.width + x];
      differing += (saved.pixel(x, y) & 0xFFFFFF) != want;
      filtered += (want & 0x1F1F1F) != 0;  // filter 6 keeps only the top three bits of each channel
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(filtered, 0);
  // "Set Desktop" saved the next file and made it the wallpaper.
  EXPECT_TRUE(std::filesystem::exists(targets.folder + "/Nerx_Veltrane_ScreenCapture_2.bmp"));
  ASSERT_EQ(targets.wallpapers.size(), 1u);
  // "Set Clipboard" drew the frame into the hidden capture picture.
  EXPECT_FALSE(form->ControlAs<QLabel>("picScreenCapture")->pixmap().isNull());
  std::filesystem::remove_all(targets.folder);
}

// --- the cycling editor ---------------------------------------------------------

TEST_F(PropsColorsTest, TheCyclingEditorShowsClampsAndStoresBothProperties) {
  Open();
  form->SetCheckValue("chkCycleThemes", 0);
  form->SetCheckValue("chkCycleProps", 1);
  form->SetListIndex("cboCycleProp", 0);
  EXPECT_EQ(form->Text("lblCycleProps_0"), "Cycle Low Value (1 - 30000):");
  EXPECT_EQ(form->Text("lblCycleProps_1"), "Cycle High Value (1 - 30000):");
  // The typing limit is the number of digits of the largest value: 5 for 30000, and 3 for the 100
  // of the other property.
  EXPECT_EQ(nerx::TypingLimit(Box("txtCycleProps_0")), 5);
  struct Case {
    const char* box;
    const char* text;
    const char* want;
  };
  for (const Case& c : {Case{"txtCycleProps_0", "0", "1"}, Case{"txtCycleProps_1", "40000", "30000"},
                        Case{"txtCycleProps_2", "0", "1"}}) {
    form->SetText(QString(c.box).toStdString(), c.text);
    Leave(c.box);
    EXPECT_EQ(TextOf(c.box), c.want) << c.box;
  }
  form->SetText("txtCycleProps_0", "777");
  Leave("txtCycleProps_0");

  form->SetListIndex("cboCycleProp", 1);
  EXPECT_EQ(form->Text("lblCycleProps_0"), "Cycle Low Value (0 - 100):");
  EXPECT_EQ(nerx::TypingLimit(Box("txtCycleProps_1")), 3);
  form->SetText("txtCycleProps_1", "150");
  Leave("txtCycleProps_1");
  EXPECT_EQ(TextOf("txtCycleProps_1"), "100");
  // A low value above the high one is allowed: 90 and 10 are stored as typed, neither swapped nor
  // pulled together. Each field is held only to its property's own range.
  form->SetText("txtCycleProps_0", "90");
  Leave("txtCycleProps_0");
  form->SetText("txtCycleProps_1", "10");
  Leave("txtCycleProps_1");
  EXPECT_EQ(nerx::G_aCycleMin[1], 90.0f);
  EXPECT_EQ(nerx::G_aCycleMax[1], 10.0f);

  // Back to gravity: its edit is still there.
  form->SetListIndex("cboCycleProp", 0);
  EXPECT_EQ(TextOf("txtCycleProps_0"), "777");
  EXPECT_EQ(TextOf("txtCycleProps_2"), "1");

  // A template's "1000.25" keeps its text: the length limits typing only.
  form->SetText("txtCycleProps_0", "1000.25");
  // These are seven characters in a field that takes five from the keyboard.
  EXPECT_EQ(TextOf("txtCycleProps_0"), "1000.25");

  // Accept stores what was edited.
  form->SetText("txtCycleProps_0", "777");
  Button("cmdAccept")->click();
  // Both properties are stored, although the editor shows only property 0 when Accept is clicked.
  // The two digits in the key are the property's index.
  EXPECT_EQ(ReadSettingText("CycleProps", "PropCycle_00_Min", ""), "777");
  EXPECT_EQ(ReadSettingText("CycleProps", "PropCycle_01_Min", ""), "90");
  EXPECT_EQ(ReadSettingText("CycleProps", "PropCycle_01_Max", ""), "10");
}

TEST_F(PropsColorsTest, UseCyclingAndCycleThemesSwitchTheirControls) {
  Open();
  form->SetCheckValue("chkCycleThemes", 0);
  form->SetCheckValue("chkCycleProps", 1);
  const char* editor[] = {"lblCycleProp", "cboCycleProp", "lblCycleProps_0", "txtCycleProps_0",
                          "lblCycleProps_1", "txtCycleProps_1", "lblCycleProps_2", "txtCycleProps_2"};
  for (const char* n : editor) EXPECT_TRUE(nerx::ControlEnabled(form->Control(n))) << n;
  form->SetCheckValue("chkCycleProps", 0);
  for (const char* n : editor) EXPECT_FALSE(nerx::ControlEnabled(form->Control(n))) << n;
  // The box itself stays usable, otherwise cycling could not be switched on again.
  EXPECT_TRUE(nerx::ControlEnabled(form->Control("chkCycleProps")));

  // Cycle Themes locks the theme list, effect, colour and cycling controls.
  form->SetCheckValue("chkCycleProps", 1);
  // Stereo and cycling are both switched on first, so their dependent fields would be open by
  // themselves, and the locks found below can come only from Cycle Themes.
  form->SetCheckValue("chkVeltStereo", 1);
  form->SetCheckValue("chkCycleThemes", 1);
  for (const char* n : {"cboTheme", "txtVelt_0", "spnVelt_2", "cboEmitPattern", "txtColorProps_3", "spnHue_0",
                        "txtColorProps_12", "chkCycleProps", "cboCycleProp", "txtCycleProps_1", "txtVelt_20"}) {
    EXPECT_FALSE(nerx::ControlEnabled(form->Control(n))) << n;
  }
  // Both switches go off while everything is locked. Ending theme cycling must then open the
  // general controls but leave the stereo and cycling fields shut, which shows that the locks
  // follow the present state and not the state before.
  form->SetCheckValue("chkVeltStereo", 0);
  form->SetCheckValue("chkCycleProps", 0);
  form->SetCheckValue("chkCycleThemes", 0);
  for (const char* n : {"cboTheme", "txtVelt_0", "txtColorProps_3", "chkCycleProps", "chkVeltStereo"}) {
    EXPECT_TRUE(nerx::ControlEnabled(form->Control(n))) << n;
  }
  for (const char* n : {"txtVelt_20", "cboCycleProp", "txtCycleProps_1"}) {
    EXPECT_FALSE(nerx::ControlEnabled(form->Control(n))) << n;
  }
}

}  // namespace
