// The video window offscreen: the agreement panel, the settings it loads
// and stores, and recordings through its button with the real library and
// a fake writer (32 x 32 frames).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "../engine/temp_folder.h"
#include "../platform/process_helpers.h"
#include "config/fields_qt.h"
#include "platform/avi_writer_ffmpeg.h"
#include "platform/frame_view_qt.h"
#include "engine/effect_run.h"
#include "engine/filters.h"
#include "engine/props_form.h"
#include "engine/themes.h"
#include "video/frmVideo.h"
#include "video_fixture.h"

namespace {

namespace fs = std::filesystem;

// These tests drive the real frmVideo with the fake writer, chooser and clock of the base fixture.
// Settings travel through the store, so they have to be written before Form_Load reads them;
// Window does this for a short 32 x 32 recording. cmdDispPreview_Click runs the recording loop and
// returns when it has ended. A test that interrupts a recording therefore acts from
// writer.onFrame, inside that loop, and checks the files, controls and beeps afterwards.
class FrmVideoTest : public nerxtest::VideoTest {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is built.
    nerxtest::QtApp();
    VideoTest::SetUp();
    // The base class has just installed its fake window; it is taken out again because these tests
    // use a real frmVideo.
    nerx::SetVideoWindow(nullptr);
    // Starts past the agreement panel; the tests about that panel overwrite this value before they
    // load the form.
    store.Set("Video", "AgreeEULA", "1");
    store.Set("Video", "DefaultDirectory", dir.Path());
    store.Set("Video", "VideoFilename", dir / "clip.avi");
    store.Set("Advanced", "Adv_TimeDelay", "0");
  }
  template <typename T>
  T* Find(nerx::frmVideo& f, const char* name) {
    T* w = f.findChild<T*>(QString::fromLatin1(name));
    // A function that returns a value cannot use ASSERT, so a missing control is only reported
    // here, by name, and the caller still gets the null pointer.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // A window set up for a recording of frames animation frames at 32 x 32.
  std::unique_ptr<nerx::frmVideo> Window(const char* frames, const char* b0 = "0", const char* b1 = "0") {
    // Stored before the window is made, and overwriting earlier values: a test that wants another
    // size must set it after this call and load a new window.
    store.Set("Video", "FrameTotal", frames);
    store.Set("Video", "ImageWidth", "32");
    store.Set("Video", "ImageHeight", "32");
    store.Set("Video", "BlackFramesBegin", b0);
    store.Set("Video", "BlackFramesEnd", b1);
    auto f = std::make_unique<nerx::frmVideo>();
    f->Form_Load();
    return f;
  }
  bool Blank(const std::vector<uint8_t>& frame) {
    // An empty frame also counts as blank, since all_of is true for an empty range; frame sizes
    // need a check of their own.
    return std::all_of(frame.begin(), frame.end(), [](uint8_t v) { return v == 0; });
  }
  nerxtest::TempFolder dir;
};

TEST_F(FrmVideoTest, FirstStartShowsOnlyTheAgreementUntilTheUserAgrees) {
  // Text that is not a number must count as not agreed.
  store.Set("Video", "AgreeEULA", "abc");
  nerx::frmVideo f;
  f.Form_Load();
  EXPECT_EQ(f.windowTitle(), "Nerx Veltrane Video Creation");
  // The form is never shown in this test, so isVisible would be false for every control; isHidden
  // tells what the form itself has hidden.
  EXPECT_FALSE(Find<QGroupBox>(f, "fraVideoEULA")->isHidden());
  EXPECT_TRUE(Find<QGroupBox>(f, "fraProps")->isHidden());
  EXPECT_TRUE(Find<QGroupBox>(f, "fraPreview")->isHidden());
  EXPECT_TRUE(Find<QPushButton>(f, "cmdEULA")->isHidden());
  EXPECT_TRUE(Find<QPushButton>(f, "cmdHelp")->isHidden());
  EXPECT_FALSE(Find<QPushButton>(f, "cmdClose")->isHidden());
  EXPECT_FALSE(Find<QPushButton>(f, "cmdAgree")->isEnabled());
  const QString text = Find<QPlainTextEdit>(f, "txtEULA")->toPlainText();
  EXPECT_TRUE(text.endsWith("to continue on to the Video Creation window.")) << text.right(60).toStdString();
  EXPECT_EQ(f.height(), 4 + 356 + 5);

  // Three clicks go on, off and on again, to show that the button follows the box both ways and to
  // leave it ticked for the agreement.
  Find<QCheckBox>(f, "chkAgree")->click();
  EXPECT_TRUE(Find<QPushButton>(f, "cmdAgree")->isEnabled());
  Find<QCheckBox>(f, "chkAgree")->click();
  EXPECT_FALSE(Find<QPushButton>(f, "cmdAgree")->isEnabled());
  Find<QCheckBox>(f, "chkAgree")->click();
  Find<QPushButton>(f, "cmdAgree")->click();
  EXPECT_EQ(store.Get("Video", "AgreeEULA"), "1");
  EXPECT_FALSE(Find<QGroupBox>(f, "fraProps")->isHidden());
  EXPECT_FALSE(Find<QPushButton>(f, "cmdEULA")->isHidden());

  // "EULA..." shows the text read-only; Esc returns to the settings.
  Find<QPushButton>(f, "cmdEULA")->click();
  EXPECT_EQ(Find<QPushButton>(f, "cmdEULA")->text(), "Close");
  EXPECT_NE(Find<QPlainTextEdit>(f, "txtEULA")->toPlainText().indexOf("have agreed"), -1);
  EXPECT_TRUE(Find<QGroupBox>(f, "fraProps")->isHidden());
  EXPECT_TRUE(Find<QCheckBox>(f, "chkAgree")->isHidden());
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_FALSE(Find<QGroupBox>(f, "fraProps")->isHidden());
  EXPECT_EQ(Find<QPushButton>(f, "cmdEULA")->text(), "EULA...");
}

TEST_F(FrmVideoTest, ClosingWithoutAgreeingStoresNoAgreement) {
  store.Set("Video", "AgreeEULA", "0");
  nerx::frmVideo f;
  f.Form_Load();
  Find<QPushButton>(f, "cmdClose")->click();
  EXPECT_EQ(store.Get("Video", "AgreeEULA"), "0");
  // The test never stored a width, so "320" shows that closing saves the form's default settings
  // even though no agreement was given.
  EXPECT_EQ(store.Get("Video", "ImageWidth"), "320");
  EXPECT_TRUE(G_bCancel);
}

TEST_F(FrmVideoTest, ThePictureIsTheFrameSizeAndTheWindowFollowsIt) {
  store.Set("Video", "ImageWidth", "4000");
  store.Set("Video", "ImageHeight", "3000");
  nerx::frmVideo f;
  f.Form_Load();
  // Each side is limited on its own, 4000 to 1920 and 3000 to 1080, so the stored 4:3 shape is not
  // kept.
  EXPECT_EQ(f.PreviewView()->ScaleWidthPx(), 1920);
  EXPECT_EQ(f.PreviewView()->ScaleHeightPx(), 1080);
  EXPECT_EQ(Find<QLineEdit>(f, "txtWidth")->text(), "1920");
  // Two pairs of 8 pixel margins around the picture: 16 + 16 + 1920 = 1952.
  EXPECT_EQ(f.width(), 2 * 8 + 2 * 8 + 1920);

  QLineEdit* w = Find<QLineEdit>(f, "txtWidth");
  QLineEdit* h = Find<QLineEdit>(f, "txtHeight");
  w->setText("160");
  h->setText("60");
  f.SizeToVideoFrame();
  EXPECT_EQ(f.PreviewView()->size(), QSize(160, 60));
  // Below a certain size the picture no longer sets the layout: at 160 x 60 the box and the window
  // keep minimum sizes that leave room for the controls.
  EXPECT_GE(Find<QGroupBox>(f, "fraPreview")->width(), 400);
  EXPECT_GE(Find<QGroupBox>(f, "fraPreview")->height(), 100);
  EXPECT_GE(f.width(), 420);
  EXPECT_GE(f.height(), 240);

  // Letters are refused with a beep.
  const int beeps = nerx::BeepCount();
  w->setFocus();
  QTest::keyClicks(w, "x");
  EXPECT_EQ(w->text(), "160");
  EXPECT_EQ(nerx::BeepCount(), beeps + 1);
  EXPECT_EQ(Find<QLabel>(f, "lblTotalFrames")->text(), "Total Frames:  360");
  EXPECT_EQ(Find<QPushButton>(f, "cmdRestoreDefaults")->text(), "Restore Defaults:\n(If Video Compression fails)");
}

TEST_F(FrmVideoTest, ASingleFileHoldsTheBlackFramesAroundTheAnimation) {
  auto f = Window("100", "10", "5");
  const int beeps = nerx::BeepCount();
  f->cmdDispPreview_Click();
  // 10 black frames, 100 of the animation and 5 black ones make 115; sample numbers start at 0, so
  // the last is 114.
  ASSERT_EQ(writer.frames.size(), 115u);
  EXPECT_EQ(writer.samples.back(), 114);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(Blank(writer.frames[i])) << i;
  // One picture that is not black among frames 10 to 109 is enough; single animation frames may be
  // dark.
  EXPECT_FALSE(std::all_of(writer.frames.begin() + 10, writer.frames.begin() + 110,
                           [&](const auto& fr) { return Blank(fr); }));
  // Three bytes a pixel: 32 x 32 x 3 = 3072. A row is 96 bytes, already a multiple of 4, so it has
  // no padding.
  EXPECT_EQ(writer.frames[0].size(), 32u * 32 * 3);
  EXPECT_EQ(nerx::G_lCycleFrameLimit, 300);
  EXPECT_TRUE(fs::exists(dir / "clip.avi"));
  EXPECT_EQ(nerx::BeepCount(), beeps + 1);
  EXPECT_EQ(Find<QPushButton>(*f, "cmdDispPreview")->text(), nerx::kBeginRecordingCaption);
  EXPECT_TRUE(Find<QPushButton>(*f, "cmdClose")->isEnabled());
  EXPECT_EQ(nerx::G_bRecording, 1);
}

TEST_F(FrmVideoTest, StopEscOrTheCloseBoxEndTheRecordingWithAShorterFile) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    // Assigned in place, so the pointer installed in SetUp stays valid while the frames, calls and
    // callback of the last round are dropped.
    writer = nerxtest::FakeWriter{};
    auto f = Window("100");
    nerx::frmVideo* form = f.get();
    writer.onFrame = [&, form](int n) {
      // n already includes the current frame, so a stop at 20 leaves exactly 20 frames: the
      // current one is kept and no further one follows.
      if (n != 20) return;
      EXPECT_FALSE(Find<QPushButton>(*form, "cmdClose")->isEnabled());
      if (way == 0) Find<QPushButton>(*form, "cmdDispPreview")->click();
      if (way == 1) QTest::keyClick(form, Qt::Key_Escape);
      if (way == 2) form->close();
      EXPECT_EQ(form->isVisible(), true);  // never closed while its loop runs
    };
    // Shown here, unlike in most tests, because the close box case is judged by isVisible.
    f->show();
    f->cmdDispPreview_Click();
    EXPECT_EQ(writer.frames.size(), 20u);
    EXPECT_TRUE(fs::exists(dir / "clip.avi"));
    EXPECT_EQ(Find<QPushButton>(*f, "cmdDispPreview")->text(), nerx::kBeginRecordingCaption);
    EXPECT_FALSE(nerx::AviFileOpen());
    EXPECT_EQ(f->isVisible(), way != 2);  // the close box closes once the loop has returned
    // A late call from the engine after the recording has ended must add no frame.
    nerx::WriteVideoFrame();
    EXPECT_EQ(writer.frames.size(), 20u);
  }
}

TEST_F(FrmVideoTest, OneFilePerThemeWithOneDialogAndOneBeep) {
  auto f = Window("10");
  Find<QCheckBox>(*f, "chkCycleThemes")->setChecked(true);
  const int beeps = nerx::BeepCount();
  f->cmdDispPreview_Click();
  EXPECT_EQ(chooser.shown, 1);
  EXPECT_EQ(nerx::BeepCount(), beeps + 1);
  // 21 themes of 10 frames each all land in the one fake writer, 210 in total.
  EXPECT_EQ(writer.frames.size(), 21u * 10);
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.Path())) {
    const std::string n = e.path().filename().string();
    // rfind with start position 0 can match only at the beginning, so this tests the prefix.
    EXPECT_EQ(n.rfind("Nerx_Veltrane_w32_h32_f10_", 0), 0u) << n;
    ++files;
  }
  EXPECT_EQ(files, 21);
  EXPECT_TRUE(fs::exists(dir / "Nerx_Veltrane_w32_h32_f10_Tranquil_Space.AVI"));
  // The file box keeps showing the last theme's name.
  EXPECT_EQ(Find<QLineEdit>(*f, "txtVideoFile")->text().toStdString(),
            nerx::PerThemeFileName("32", "32", 10, nerx::ThemeName(24)));
}

TEST_F(FrmVideoTest, StoppedInTheThirdThemeKeepsTwoFilesAndThePartialOneUnderTheWindowsName) {
  auto f = Window("10");
  Find<QCheckBox>(*f, "chkCycleThemes")->setChecked(true);
  nerx::frmVideo* form = f.get();
  writer.onFrame = [&, form](int n) {
    // Frames 1 to 10 and 11 to 20 fill two themes; stopping at 25 leaves the third with 5 frames.
    if (n == 25) Find<QPushButton>(*form, "cmdDispPreview")->click();
  };
  f->cmdDispPreview_Click();
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
  // Directory order is unspecified. Sorted by byte value, the capital N of the theme files comes
  // before the small c, which puts clip.avi last.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[2], "clip.avi");
  EXPECT_EQ(writer.frames.size(), 25u);
  EXPECT_EQ(Find<QPushButton>(*f, "cmdDispPreview")->text(), nerx::kBeginRecordingCaption);
}

TEST_F(FrmVideoTest, ACancelledCompressionDialogWritesNothing) {
  // Three bytes stand in for an earlier recording; finding the same size afterwards shows that the
  // cancel did not replace it.
  std::ofstream(dir / "clip.avi") << "old";
  chooser.answer = 0;
  auto f = Window("10");
  f->cmdDispPreview_Click();
  EXPECT_TRUE(writer.frames.empty());
  EXPECT_EQ(nerxtest::ReadBytes(dir / "clip.avi").size(), 3u);
  EXPECT_EQ(Find<QPushButton>(*f, "cmdDispPreview")->text(), nerx::kBeginRecordingCaption);
  EXPECT_TRUE(Find<QPushButton>(*f, "cmdClose")->isEnabled());
}

TEST_F(FrmVideoTest, AFailedWriteIsReportedOnceAfterTheLoopWithoutABeep) {
  std::ofstream(dir / "clip.avi") << "old";
  // Frames 1 to 6 succeed; the seventh is recorded by the fake and then refused, hence 7 frames
  // below.
  writer.failAtFrame = 7;
  auto f = Window("50");
  const int beeps = nerx::BeepCount();
  // Has to exist before the recording starts, so that the error box gets its answer from here and
  // is logged.
  nerx::ScopedMessageBoxAnswer boxes(nerx::kIdOk);
  f->cmdDispPreview_Click();
  // ASSERT and not EXPECT, because the next line indexes the first entry.
  ASSERT_EQ(boxes.asked().size(), 1u);
  EXPECT_EQ(boxes.asked()[0].text, "There was an error writing the file.");
  EXPECT_EQ(nerx::BeepCount(), beeps);
  EXPECT_EQ(writer.frames.size(), 7u);
  EXPECT_EQ(nerxtest::ReadBytes(dir / "clip.avi").size(), 3u);
  EXPECT_EQ(Find<QPushButton>(*f, "cmdDispPreview")->text(), nerx::kBeginRecordingCaption);
}

}  // namespace

namespace {

TEST_F(FrmVideoTest, TheOpeningBlackFramesGoThroughTheRecordingsOwnFilter) {
  // Another window left an inverting filter in effect.
  nerx::G_lFilterMode = 2;
  nerx::G_lFilterMask = 0x00FFFFFF;
  nerx::PropsFormValues form;
  form.cboFilterEffect = 0;
  // The global points at a local variable, so it is cleared right after the recording and before
  // the ASSERT, which could leave the test early.
  nerx::G_pPropsForm = &form;
  auto f = Window("5", "2");
  f->cmdDispPreview_Click();
  nerx::G_pPropsForm = nullptr;
  // 2 opening black frames and 5 of the animation; were the old filter still in effect, the first
  // two would come out white instead of blank.
  ASSERT_EQ(writer.frames.size(), 7u);
  EXPECT_TRUE(Blank(writer.frames[0]));
  EXPECT_TRUE(Blank(writer.frames[1]));
}

}  // namespace

namespace {

// A stored size beyond the limits: the window, canvas and bitmap are all
// 1920 x 1080, so the conversion stays inside the bitmap (run under ASan).
TEST_F(FrmVideoTest, AnOversizedStoredFrameRecordsAtTheLargestSize) {
  nerx::platform::FfmpegAviWriter ffmpeg;
  nerx::InstallVideoStreamWriter(&ffmpeg);
  auto f = Window("3");
  store.Set("Video", "ImageWidth", "4000");
  store.Set("Video", "ImageHeight", "3000");
  // Window has stored and loaded 32 x 32, so the larger size takes effect only through a second
  // window that loads again.
  f = std::make_unique<nerx::frmVideo>();
  f->Form_Load();
  f->cmdDispPreview_Click();
  EXPECT_EQ(nerxtest::Probe(dir / "clip.avi"), "rawvideo|1920|1080|24/1|3");
  // The window goes first, then the fixture's writer is put back, so that the local ffmpeg writer
  // is not left installed when it goes out of scope.
  f.reset();
  nerx::InstallVideoStreamWriter(&writer);
}

}  // namespace

namespace {

// No frame rate selected (an unreadable stored rate): the stream gets 1 per
// second and the planned stop still comes.
TEST_F(FrmVideoTest, NoFrameRateSelectedStillStopsAtThePlannedCount) {
  // Window does not touch the frame rate, so this value is still there when it loads the form.
  store.Set("Video", "FrameRate", "abc");
  auto f = Window("12");
  EXPECT_EQ(Find<QComboBox>(*f, "cboFPS")->currentIndex(), -1);
  f->cmdDispPreview_Click();
  EXPECT_EQ(writer.frames.size(), 12u);
  EXPECT_EQ(writer.info.dwRate, 1u);
  // At 1 frame per second, 12 frames are 0 minutes and 12 seconds.
  EXPECT_NE(Find<QLabel>(*f, "lblFrameStatus")->text().indexOf("Frame: 12  Time (min:sec): 0 : 12"), -1)
      << Find<QLabel>(*f, "lblFrameStatus")->text().toStdString();
}

}  // namespace
