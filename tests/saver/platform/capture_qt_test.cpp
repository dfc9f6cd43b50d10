/*
 * Checks how a drawn frame reaches the clipboard, how a QImage or the live screen becomes the
 * stored desktop picture, how the wallpaper is set through gsettings, and which separators a
 * locale gives the report. The frame and desktop tests put their input into engine globals such as
 * G_aFrame and the canvas size, so their fixture resets that state around each test. The wallpaper
 * tests run a small shell script in place of gsettings and compare the arguments it logged with
 * the expected calls.
 */
#include "platform/capture_qt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <filesystem>

#include "engine/canvas.h"
#include "engine/engine_reset.h"
#include "engine/filters.h"
#include "process_helpers.h"

namespace {

using namespace nerx;

class CaptureQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object must exist before a widget, the clipboard or the screen is used.
    nerxtest::QtApp();
    ResetEngineState();
    ResetCaptureState();
    ClearDesktopSnapshot();
  }
  // Reset again afterwards, so that the globals set here do not reach other tests in the same
  // process.
  void TearDown() override {
    ResetEngineState();
    ResetCaptureState();
    ClearDesktopSnapshot();
  }
};

TEST_F(CaptureQtTest, TheClipboardGetsTheFilteredFrameOpaque) {
  // With the pitch equal to the width, the pixel at (x, y) is element y * 16 + x; (5, 3) is
  // element 53.
  G_lCanvasWidth = G_lCanvasPitch = 16;
  G_lCanvasHeight = 12;
  G_aFrame.assign(16 * 12 + 1, 0);
  G_aFrame[3 * 16 + 5] = 0x00123456;  // the fourth byte of a frame pixel is 0
  G_aFrame[0] = 0x00FFFFFF;
  // The AND keeps only red: 0x123456 becomes 0x120000 and white becomes 0xFF0000. The frame's zero
  // fourth byte must come out as alpha 255, or the copied picture would be transparent.
  SelectColorFilter(1, kFilterSourceShow);  // "Fire Red": AND 0xFF0000

  QLabel label;
  platform::CopyFrameToClipboard(&label, true);
  const QImage clip = QGuiApplication::clipboard()->image();
  ASSERT_EQ(clip.size(), QSize(16, 12));
  EXPECT_EQ(clip.pixel(5, 3), qRgba(0x12, 0, 0, 255));  // red stays red: no red/blue exchange
  EXPECT_EQ(clip.pixel(0, 0), qRgba(0xFF, 0, 0, 255));
  EXPECT_EQ(clip.pixel(1, 0), qRgba(0, 0, 0, 255));
  // The picture shows what went to the clipboard.
  EXPECT_EQ(label.pixmap().toImage().pixel(5, 3), clip.pixel(5, 3));

  // The XOR turns 0x123456 into 0xEDCBA9. Had the first copy changed the frame itself, the input
  // would be 0x120000 and the result 0xEDFFFF, so this also shows that filtering leaves the frame
  // alone.
  SelectColorFilter(8, kFilterSourceShow);  // "Film Negative": XOR 0xFFFFFF
  // The label is optional: with a null one only the clipboard is filled.
  platform::CopyFrameToClipboard(nullptr, true);
  EXPECT_EQ(QGuiApplication::clipboard()->image().pixel(5, 3), qRgba(0xED, 0xCB, 0xA9, 255));
}

TEST_F(CaptureQtTest, DesktopPicturesOfAnyFormat) {
  QImage argb(3, 2, QImage::Format_ARGB32);
  argb.fill(qRgb(1, 2, 3));
  argb.setPixel(0, 0, qRgb(0xAB, 0xCD, 0xEF));
  QImage transparent = argb;  // a grab whose alpha is 0 keeps its colours
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) transparent.setPixel(x, y, transparent.pixel(x, y) & 0x00FFFFFF);
  QImage rgb888 = argb.convertToFormat(QImage::Format_RGB888);  // 9-byte rows padded to 12
  QImage rgbx = argb.convertToFormat(QImage::Format_RGBX8888);  // red in the first byte
  for (const QImage& img : {argb, transparent, rgb888, rgbx}) {
    const DesktopImage d = platform::DesktopImageFromQImage(img);
    ASSERT_EQ(d.width, 3);
    ASSERT_EQ(d.height, 2);
    ASSERT_EQ(d.pixels.size(), 6u);
    // For the first pixel only the colour is compared. The last one, element 1 * 3 + 2 = 5, is
    // compared whole, so its top byte must be 0; it also lands there only if the row padding is
    // dropped.
    EXPECT_EQ(d.pixels[0] & 0xFFFFFF, 0xABCDEFu) << img.format();
    EXPECT_EQ(d.pixels[5], 0x010203u) << img.format();
  }
  // A null image gives an empty result with width 0.
  EXPECT_EQ(platform::DesktopImageFromQImage(QImage()).width, 0);
}

TEST_F(CaptureQtTest, TheDesktopIsGrabbedIntoMemoryAndFittedToTheCanvas) {
  // The offscreen screen (800 x 800) shows its windows: put a red square at
  // the top-left corner.
  QWidget w;
  w.setWindowFlag(Qt::FramelessWindowHint);
  w.setAutoFillBackground(true);
  QPalette pal = w.palette();
  pal.setColor(QPalette::Window, QColor(200, 10, 20));
  w.setPalette(pal);
  w.setGeometry(0, 0, 100, 100);
  w.show();
  // Lets the window paint itself before the screen is grabbed.
  QCoreApplication::processEvents();

  const auto before = std::filesystem::directory_iterator(".");
  platform::CaptureDesktop(nullptr);
  ASSERT_TRUE(DesktopGrab().has_value());
  EXPECT_EQ(DesktopGrab()->width, QGuiApplication::primaryScreen()->size().width());
  G_lCanvasWidth = 400;
  G_lCanvasHeight = 400;
  // Scales the grab to the canvas. From 800 to 400 the red square shrinks to 50 pixels a side, so
  // the corner pixel read below still lies well inside it.
  ASSERT_TRUE(FitDesktopSnapshotToCanvas());
  EXPECT_EQ(G_lDesktopBytes, 400 * 3 * 400);
  // Rows are stored bottom up with three bytes a pixel, so the top screen row starts at 399 * 400
  // * 3 = 478800. The bytes of a pixel are in the order blue, green, red: 20, 10, 200.
  const size_t topLeft = size_t{399} * 400 * 3;  // the last stored row
  EXPECT_EQ(G_aDesktopSnapshot[topLeft], 20);
  EXPECT_EQ(G_aDesktopSnapshot[topLeft + 1], 10);
  EXPECT_EQ(G_aDesktopSnapshot[topLeft + 2], 200);
  // No picture file is left (or made) in the current folder.
  EXPECT_FALSE(std::filesystem::exists("ScreenCapture.bmp"));

  QImage target(50, 40, QImage::Format_RGB32);
  target.fill(Qt::black);
  platform::CopyDesktopToWindow(target);
  // Even shrunk from 800 x 800 to 50 x 40 the square is about 6 by 5 pixels, so (1, 1) must be
  // red.
  EXPECT_EQ(target.pixel(1, 1), qRgb(200, 10, 20));
}

// Gives each test a folder of its own for the fake programs and the log they share.
class FakeGsettings : public ::testing::Test {
 protected:
  void SetUp() override {
    nerxtest::QtApp();
    dir = nerxtest::FreshFolder("gsettings");
    ASSERT_FALSE(dir.empty());
    log = dir + "/calls.log";
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  // A stand-in for gsettings that logs its arguments, one per line, and
  // answers "writable" with answer.
  std::string MakeFake(const std::string& answer) {
    // Named after its answer, so fakes with different answers can stand side by side in the
    // folder.
    const std::string path = dir + "/gsettings-" + answer;
    std::ofstream out(path);
    // A line with "--" closes each call, so the log shows where one argument list ends and the
    // next begins.
    out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << log << "'; done\n"
        << "echo -- >> '" << log << "'\n"
        << "if [ \"$1\" = writable ]; then echo " << answer << "; fi\n";
    // Closed before it is run: the text must be flushed, and Linux can refuse to execute a file
    // that is still open for writing.
    out.close();
    chmod(path.c_str(), 0755);
    return path;
  }
  std::string dir, log;
};

TEST_F(FakeGsettings, SetsTheBackgroundWithThePathAsOneArgument) {
  std::vector<std::string> told;
  platform::GsettingsWallpaper wallpaper(QString::fromStdString(MakeFake("true")),
                                         [&](const std::string& t) { told.push_back(t); });
  ASSERT_TRUE(wallpaper.SetWallpaper("/pictures/it's $(here)/Nerx_Veltrane_ScreenCapture_1.bmp"));
  // The apostrophe, space, dollar sign and parentheses are percent-encoded, while the slashes
  // stay. The outer quotes belong to the value, a quoted string for gsettings, and an encoded
  // apostrophe cannot end it early.
  const std::string value = "'file:///pictures/it%27s%20%24%28here%29/Nerx_Veltrane_ScreenCapture_1.bmp'";
  // Each key is asked for and then set, first the normal one and then the dark one.
  EXPECT_EQ(nerxtest::ReadFile(log),
            "writable\norg.gnome.desktop.background\npicture-uri\n--\n"
            "set\norg.gnome.desktop.background\npicture-uri\n" + value + "\n--\n"
            "writable\norg.gnome.desktop.background\npicture-uri-dark\n--\n"
            "set\norg.gnome.desktop.background\npicture-uri-dark\n" + value + "\n--\n");
  EXPECT_TRUE(told.empty());
}

TEST_F(FakeGsettings, WithoutTheSettingTheUserIsToldOnce) {
  // Covers a setting that is not writable and a program that cannot be started; both must return
  // false.
  for (const std::string& program : {MakeFake("false"), dir + "/no-such-program"}) {
    std::vector<std::string> told;
    platform::GsettingsWallpaper wallpaper(QString::fromStdString(program),
                                           [&](const std::string& t) { told.push_back(t); });
    EXPECT_FALSE(wallpaper.SetWallpaper("/a/b.bmp"));
    EXPECT_FALSE(wallpaper.SetWallpaper("/a/c.bmp"));
    // Two failed calls give one message, and it names the picture of the first call.
    ASSERT_EQ(told.size(), 1u) << program;
    EXPECT_NE(told[0].find("/a/b.bmp"), std::string::npos);
  }
  // Only the availability was asked; nothing was set.
  EXPECT_EQ(nerxtest::ReadFile(log).find("set"), std::string::npos);
}

// The locale is passed in, so the result does not depend on the settings of the machine running
// the test.
TEST(ReportLocaleFor, SeparatorsOfTheLocale) {
  struct Case {
    QLocale locale;
    const char* decimal;
    const char* date;
  } cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), ".", "/"},
      {QLocale(QLocale::German, QLocale::Germany), ",", "."},
      {QLocale(QLocale::Dutch, QLocale::Netherlands), ",", "-"},
  };
  for (const auto& c : cases) {
    const ReportLocale r = platform::ReportLocaleFor(c.locale);
    EXPECT_EQ(r.decimal, c.decimal) << c.locale.name().toStdString();
    EXPECT_EQ(r.dateSeparator, c.date) << c.locale.name().toStdString();
  }
}

}  // namespace
