// The saver's windows and their platform layer, offscreen.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <memory>

#include "app/frmPreview.h"
#include "app/frmSaver.h"
#include "core/globals.h"
#include "core/store.h"
#include "core/system.h"
#include "platform/frame_view_qt.h"
#include "platform/run_services_qt.h"
#include "process_helpers.h"

namespace {

using nerx::platform::FrameSurface;

// A 2 x 1 frame stretched over 4 x 2 gives each source pixel a 2 x 2 block, so x = 1 and x = 2 lie
// on either side of the seam. Smooth scaling would mix red and blue there.
TEST(FrameSurface, ShowsTheBufferOpaqueWithoutCopyNearestNeighbour) {
  nerxtest::QtApp();
  FrameSurface surface;
  surface.resize(4, 2);
  // The fourth byte carries garbage: it is not alpha.
  std::vector<uint32_t> frame = {0xAB0000FFu, 0x12FF0000u, 0x00000000u};
  // The vector holds three values but 2 x 1 needs two; the spare one must not show up.
  surface.ShowFrame(frame, 2, 1, QRect(0, 0, 4, 2));
  QImage shown = surface.Rendered();
  EXPECT_EQ(shown.pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(shown.pixel(1, 0), 0xFF0000FFu);  // no blending between the two pixels
  EXPECT_EQ(shown.pixel(2, 1), 0xFFFF0000u);
  EXPECT_EQ(shown.pixel(3, 1), 0xFFFF0000u);
  // The surface reads the program's buffer itself.
  frame[0] = 0x0000FF00u;
  // No second ShowFrame here: the new green value arrives because the surface kept a reference to
  // the vector, which therefore has to outlive its use by the surface.
  shown = surface.Rendered();
  EXPECT_EQ(shown.pixel(0, 0), 0xFF00FF00u);
  // A buffer that no longer holds the frame is not read.
  frame.resize(1);
  // One value is left where 2 x 1 = 2 are needed. The size has to be checked again at drawing
  // time, and the area then comes out opaque black.
  shown = surface.Rendered();
  EXPECT_EQ(shown.pixel(3, 1), 0xFF000000u);
}

// Frames are told apart by their destination rectangle. Showing the left one again must replace
// the earlier left frame and leave the right one, columns 4 and 5, in place.
TEST(FrameSurface, EachDestinationKeepsItsOwnFrame) {
  nerxtest::QtApp();
  FrameSurface surface;
  surface.resize(6, 2);
  std::vector<uint32_t> filtered = {0x00FF0000u, 0}, plain = {0x000000FFu, 0};
  surface.ShowFrame(filtered, 1, 1, QRect(0, 0, 4, 2));
  surface.ShowFrame(plain, 1, 1, QRect(4, 0, 2, 2));
  surface.ShowFrame(filtered, 1, 1, QRect(0, 0, 4, 2));
  const QImage shown = surface.Rendered();
  EXPECT_EQ(shown.pixel(3, 1), 0xFFFF0000u);
  EXPECT_EQ(shown.pixel(4, 0), 0xFF0000FFu);
  // Clearing forgets the frames of every destination, so the right part falls back to opaque black
  // instead of keeping its last picture.
  surface.ClearFrames();
  EXPECT_EQ(surface.Rendered().pixel(4, 0), 0xFF000000u);
}

// WidenPx adds to the present width instead of setting it: 150 + 2 = 152, with the height left at
// 100.
TEST(FrameView, IsARenderTargetNamedLikeItsPicture) {
  nerxtest::QtApp();
  nerx::platform::FrameView view("picPreview", "frmPreview");
  view.ResizePx(150, 100);
  view.WidenPx(2);
  EXPECT_EQ(view.ScaleWidthPx(), 152);
  EXPECT_EQ(view.ScaleHeightPx(), 100);
  EXPECT_EQ(view.TargetName(), "picPreview");
  EXPECT_EQ(view.FormName(), "frmPreview");
}

// Counts pixels with some colour. The top byte is masked off, so a value such as 0xFF000000 counts
// as dark.
int LitCount(const nerx::MessageBitmap& b) {
  int lit = 0;
  for (uint32_t p : b.pixels) lit += (p & 0xFFFFFF) != 0;
  return lit;
}

// The colour goes in with red in the low byte (0x0000FF) and comes out as 0x00RRGGBB, so red moves
// to bits 16 to 23. The low 16 bits must be zero in the softened edge pixels too, which is why the
// loop looks at every pixel.
TEST(MessageRasterizer, DrawsTheTextInItsColourAndFallsBackForMissingFonts) {
  nerxtest::QtApp();
  nerx::platform::QtMessageRasterizer r;
  nerx::MessageBitmap arial, missing, empty;
  ASSERT_TRUE(r.Render("Nerx", "Arial", 24, 0x0000FF, arial));  // red, in the red-low order
  EXPECT_GT(arial.width, 40);
  EXPECT_GT(arial.height, 20);
  EXPECT_GT(LitCount(arial), 100);
  for (uint32_t p : arial.pixels) {
    if (p == 0) continue;
    EXPECT_EQ(p & 0x00FFFF, 0u);  // only the red channel of the frame's 0x00RRGGBB
  }
  // An unknown font name is no failure: Render still returns true and draws with some other font.
  ASSERT_TRUE(r.Render("Nerx", "No Such Font Anywhere", 24, 0x00FF00, missing));
  EXPECT_GT(LitCount(missing), 100);
  // Empty text also succeeds, with a bitmap of no area, so callers must cope with a zero width or
  // height.
  ASSERT_TRUE(r.Render("", "Arial", 24, 0xFF, empty));
  EXPECT_EQ(empty.width * empty.height, 0);
}

// The window spans the monitors when G_iMultiMonitor is 0 or 1 and there is a second monitor;
// otherwise it covers the primary screen.
TEST(SaverWindow, Placement) {
  nerxtest::QtApp();
  ResetProgramGlobals();
  const QRect primary(0, 0, 1920, 1080);
  // A second monitor of 1280 x 1024 on the right.
  G_iMonitorCount = 1;
  // The right edge is 1920 + 1280 = 3200; the bottom is the larger of the two heights, 1080
  // against 1024.
  G_iMonitorsRight = 3200;
  G_iMonitorsBottom = 1080;
  for (int16_t multi : {int16_t{0}, int16_t{1}}) {
    G_iMultiMonitor = multi;
    EXPECT_EQ(nerx::SaverWindowGeometry(primary), QRect(0, 0, 3200, 1080));
  }
  G_iMultiMonitor = 2;
  EXPECT_EQ(nerx::SaverWindowGeometry(primary), primary);
  G_iMultiMonitor = 0;
  // With a count of 0 the primary screen wins even in mode 0, although the right edge still says
  // 3200.
  G_iMonitorCount = 0;
  EXPECT_EQ(nerx::SaverWindowGeometry(primary), primary);
  ResetProgramGlobals();
}

// Letters give their capital's ASCII code with or without Shift. A digit depends on the keypad
// modifier: 7 is 48 + 7 = 55 on the main row and 96 + 7 = 103 on the keypad. F1 has no code here
// and gives 0.
TEST(SaverWindow, VirtualKeyCodes) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    int32_t code;
  } cases[] = {
      {Qt::Key_Space, Qt::NoModifier, 32}, {Qt::Key_D, Qt::NoModifier, 68},  {Qt::Key_F, Qt::ShiftModifier, 70},
      {Qt::Key_7, Qt::NoModifier, 55},     {Qt::Key_7, Qt::KeypadModifier, 103}, {Qt::Key_Escape, Qt::NoModifier, 27},
      {Qt::Key_F1, Qt::NoModifier, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(nerx::VirtualKeyCode(c.key, c.mods), c.code) << c.key;
}

// Turns down every password and counts the requests, so a test can tell one prompt per keystroke
// from several.
class RefusingPasswords : public nerx::PasswordProvider {
 public:
  bool ChangePassword(std::string_view, int32_t, int32_t, int32_t) override { return false; }
  bool VerifyPassword(int32_t) override {
    ++asked;
    return false;
  }
  int asked = 0;
};

// Shows a real saver window over an in-memory store. TearDown puts the services back because a
// test may leave them pointing at an object local to its body.
class SaverWindowKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    nerxtest::QtApp();
    ResetProgramGlobals();
    saved = nerx::Services();
    G_lRunMode = 1;
    holder = std::make_unique<nerx::frmSaver>();
    holder->show();
  }
  void TearDown() override {
    nerx::Services() = saved;
    ResetProgramGlobals();
  }
  // Declared before the ScopedStore that takes its address, so it is also destroyed after it.
  nerx::MemoryStore store;
  nerx::ScopedStore scoped{&store};
  nerx::SystemServices saved;
  // Declared last and so destroyed first, while the store is still in place.
  std::unique_ptr<nerx::frmSaver> holder;
};

// keyClick sends a press and a release; a count of 1 shows that the release does not close the
// window a second time.
TEST_F(SaverWindowKeys, AKeyClosesTheWindowOnce) {
  nerx::frmSaver& form = *holder;
  QTest::keyClick(&form, Qt::Key_A);
  EXPECT_EQ(form.closesAccepted, 1);
  EXPECT_TRUE(G_bCancel);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(SaverWindowKeys, CaptureKeysKeepTheSaverRunning) {
  nerx::frmSaver& form = *holder;
  form.input.captureKeys = true;
  QTest::keyClick(&form, Qt::Key_F1);  // not a capture key: closes
  EXPECT_EQ(form.closesAccepted, 1);
  // The same form is reopened and the flag cleared by hand. closesAccepted keeps its value, so a
  // count still at 1 means that Space closed nothing.
  form.show();
  G_bCancel = false;
  QTest::keyClick(&form, Qt::Key_Space);
  EXPECT_EQ(form.closesAccepted, 1);
  EXPECT_FALSE(G_bCancel);
}

// The platform id and the stored "1" are set up so that a key press asks for the password. Press
// and release together must ask once, and a refusal must leave both the window and G_bCancel
// untouched.
TEST_F(SaverWindowKeys, ARefusedPasswordIsAskedOncePerKeystroke) {
  nerx::frmSaver& form = *holder;
  RefusingPasswords passwords;
  nerx::Services().passwords = &passwords;
  nerx::Services().platformId = [] { return 1; };
  store.SetSystem(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "ScreenSaveUsePassword", {false, 0, "1"});
  QTest::keyClick(&form, Qt::Key_A);
  EXPECT_EQ(passwords.asked, 1);
  EXPECT_EQ(form.closesAccepted, 0);
  EXPECT_FALSE(G_bCancel);  // the saver goes on
  EXPECT_TRUE(form.isVisible());
  QTest::keyClick(&form, Qt::Key_B);
  EXPECT_EQ(passwords.asked, 2);
}

// Neither id names a readable host. The fit then reports false but still leaves a valid 1 x 1
// picture instead of an empty one.
TEST(PreviewWindow, HostThatCannotBeReadGivesAOnePixelPicture) {
  nerxtest::QtApp();
  ResetProgramGlobals();
  nerx::frmPreview form;
  for (int32_t host : {0, 12345}) {
    G_lPreviewParent = host;
    EXPECT_FALSE(form.FitPreviewToHost(form.picPreview));
    EXPECT_EQ(form.picPreview->size(), QSize(1, 1));
  }
  // The picture must stay reachable by its object name as a child of the form.
  EXPECT_EQ(form.findChild<nerx::platform::FrameView*>("picPreview"), form.picPreview);
  ResetProgramGlobals();
}

}  // namespace

namespace {

// The order matters: a suspend before hooking and a resume after it must both leave G_bCancel
// false, so the last suspend is what sets it.
TEST(RunEndWatcher, SuspendEndsAHookedRun) {
  nerxtest::QtApp();
  ResetProgramGlobals();
  QWidget form;
  nerx::platform::RunEnd().PrepareForSleep(true);
  EXPECT_FALSE(G_bCancel);  // nothing hooked: no run to end
  nerx::platform::HookSaverWindow(&form, true);
  nerx::platform::RunEnd().PrepareForSleep(false);  // resuming ends nothing
  EXPECT_FALSE(G_bCancel);
  nerx::platform::RunEnd().PrepareForSleep(true);
  EXPECT_TRUE(G_bCancel);
  // Unhooked before the local form is destroyed, so that the watcher does not carry this run into
  // later tests.
  nerx::platform::HookSaverWindow(&form, false);
  ResetProgramGlobals();
}

// Hide and show calls are counted and must balance: two hides reach -2, so the first show gives -1
// and the blank cursor stays. At 0 the override is gone altogether, which shows that none was left
// stacked in Qt.
TEST(CursorControl, HiddenWhileTheCountIsBelowZero) {
  nerxtest::QtApp();
  nerx::platform::QtCursorControl cursor;
  EXPECT_EQ(cursor.ShowCursor(false), -1);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  EXPECT_EQ(cursor.ShowCursor(false), -2);
  EXPECT_EQ(cursor.ShowCursor(true), -1);
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(cursor.ShowCursor(true), 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
