// Frames in shared memory, put on X windows without a copy: under a private
// Xvfb, with and without MIT-SHM, in this process and in the real program.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/globals.h"
#include "engine/canvas.h"
#include "engine/compositor.h"
#include "engine/desktop_snapshot.h"
#include "engine/filters.h"
#include "engine/frame_buffer.h"
#include "engine/themes.h"
#include "platform/frame_shm_x11.h"
#include "platform/frame_view_qt.h"
#include "process_helpers.h"
#include "x11_test_helpers.h"

namespace {

using nerx::FrameBuffer;
using nerx::platform::ShmFrames;
using nerxtest::Eventually;
using nerxtest::kPatienceMs;
using nerxtest::Started;

struct Segment {
  unsigned perms = 0;
  size_t size = 0;
};

// The System V shared-memory segments that process pid made.
std::vector<Segment> SegmentsMadeBy(pid_t pid) {
  std::ifstream in("/proc/sysvipc/shm");
  std::string line;
  std::getline(in, line);  // header
  std::vector<Segment> found;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    long long key = 0, id = 0, cpid = 0;
    unsigned perms = 0;
    size_t size = 0;
    if (f >> key >> id >> std::oct >> perms >> std::dec >> size >> cpid && cpid == pid) found.push_back({perms, size});
  }
  return found;
}

void Sync(xcb_connection_t* c) { free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

// The colours (0x00RRGGBB) the server shows in a rectangle of the root window.
std::vector<uint32_t> RootPixels(xcb_connection_t* c, int x, int y, int w, int h) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  std::vector<uint32_t> out;
  xcb_get_image_reply_t* img = xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(x), static_cast<int16_t>(y),
                       static_cast<uint16_t>(w), static_cast<uint16_t>(h), ~0u),
      nullptr);
  if (!img) return out;
  const auto* p = reinterpret_cast<const uint32_t*>(xcb_get_image_data(img));
  out.assign(p, p + xcb_get_image_data_length(img) / 4);
  for (uint32_t& v : out) v &= 0x00FFFFFFu;
  free(img);
  return out;
}

xcb_window_t MapWindow(xcb_connection_t* c, int x, int y, int w, int h) {
  xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t win = xcb_generate_id(c);
  const uint32_t values[] = {s->black_pixel, 1};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, win, s->root, static_cast<int16_t>(x), static_cast<int16_t>(y),
                    static_cast<uint16_t>(w), static_cast<uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    s->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(c, win);
  Sync(c);
  return win;
}

// Every pixel differs from its neighbours; the fourth byte is garbage.
void FillPattern(FrameBuffer& f, uint32_t seed) {
  uint32_t v = seed;
  for (uint32_t& p : f) {
    v = v * 1664525u + 1013904223u;
    p = v;
  }
}

std::vector<uint32_t> Rect(const FrameBuffer& f, int pitch, int x, int y, int w, int h) {
  std::vector<uint32_t> out;
  for (int r = y; r < y + h; ++r) {
    for (int col = x; col < x + w; ++col) out.push_back(f[static_cast<size_t>(r) * pitch + col] & 0x00FFFFFFu);
  }
  return out;
}

class ShmFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.Ok());
    c = xcb_connect(xvfb.Display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
  }
  void TearDown() override { xcb_disconnect(c); }
  nerxtest::PrivateXvfb xvfb{"320x240x24"};
  xcb_connection_t* c = nullptr;
};

TEST_F(ShmFramesTest, ASegmentReachesTheWindowByteForByteAndWritesWaitForTheServer) {
  ShmFrames shm(xvfb.Display().c_str());
  ASSERT_TRUE(shm.Usable()) << shm.Reason();
  const xcb_window_t win = MapWindow(c, 0, 0, 320, 240);
  const size_t n = 320 * 240 + 1;
  FrameBuffer frame;
  frame.UseMemory(shm.Allocate(n), n);
  ASSERT_NE(frame.Memory(), nullptr);
  EXPECT_TRUE(shm.Owns(frame.Memory().get()));
  // Private to this user and already marked for removal.
  const auto segments = SegmentsMadeBy(getpid());
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].perms & 0777, 0600u);
  EXPECT_NE(segments[0].perms & 01000, 0u) << "not marked for removal";
  EXPECT_EQ(segments[0].size, n * 4);

  FillPattern(frame, 1);
  ASSERT_TRUE(shm.Put(frame.Memory(), win, 0, 0, 320, 240));
  EXPECT_EQ(shm.PutsInFlight(), 1u);
  // Reading does not wait; the first write waits for the server's completion.
  EXPECT_EQ(static_cast<const FrameBuffer&>(frame).data(), frame.Memory()->Pixels());
  EXPECT_EQ(shm.PutsInFlight(), 1u);
  frame.data();
  EXPECT_EQ(shm.PutsInFlight(), 0u);
  EXPECT_EQ(RootPixels(c, 0, 0, 320, 240), Rect(frame, 320, 0, 0, 320, 240));

  // The next frame, at an offset inside the window.
  FillPattern(frame, 2);
  ASSERT_TRUE(shm.Put(frame.Memory(), win, 16, 8, 64, 32));
  shm.Finish();
  EXPECT_EQ(RootPixels(c, 16, 8, 64, 32), Rect(frame, 64, 0, 0, 64, 32));

  // A resize: the new segment comes, the old one goes once the server is done.
  ASSERT_TRUE(shm.Put(frame.Memory(), win, 0, 0, 320, 240));
  frame.clear();
  const size_t m = 160 * 120 + 1;
  frame.UseMemory(shm.Allocate(m), m);
  ASSERT_NE(frame.Memory(), nullptr);
  FillPattern(frame, 3);
  ASSERT_TRUE(shm.Put(frame.Memory(), win, 0, 0, 160, 120));
  frame.data();
  EXPECT_EQ(RootPixels(c, 0, 0, 160, 120), Rect(frame, 160, 0, 0, 160, 120));
  EXPECT_TRUE(Eventually(2000, [] { return SegmentsMadeBy(getpid()).size() == 1; }));

  // Larger than the segment, or not a segment of ours: nothing is sent.
  EXPECT_FALSE(shm.Put(frame.Memory(), win, 0, 0, 320, 240));
  FrameBuffer plain;
  plain.assign(n, 0);
  EXPECT_FALSE(shm.Put(plain.Memory(), win, 0, 0, 320, 240));

  // The window goes away under a put: the write does not hang, the next put is refused.
  xcb_destroy_window(c, win);
  Sync(c);
  shm.Put(frame.Memory(), win, 0, 0, 160, 120);
  frame.data();
  EXPECT_EQ(shm.PutsInFlight(), 0u);
  EXPECT_FALSE(shm.Put(frame.Memory(), win, 0, 0, 160, 120));

  frame.clear();
  EXPECT_TRUE(Eventually(2000, [] { return SegmentsMadeBy(getpid()).empty(); }));
}

TEST(ShmFramesRefused, WithoutMitShmNothingIsAllocated) {
  nerxtest::PrivateXvfb xvfb("320x240x24", {"-extension", "MIT-SHM"});
  ASSERT_TRUE(xvfb.Ok());
  ShmFrames shm(xvfb.Display().c_str());
  EXPECT_FALSE(shm.Usable());
  EXPECT_EQ(shm.Reason(), "the X server offers no MIT-SHM");
  EXPECT_EQ(shm.Allocate(100), nullptr);
  ShmFrames none("nonexistent:99");
  EXPECT_FALSE(none.Usable());
  EXPECT_EQ(none.Reason(), "the display cannot be opened");
}

// The saver window's blitter in a process of its own with the X platform
// (this test runs itself again with the child switch set): the frame in
// shared memory and the same frame through the toolkit leave the same bytes.
TEST(SaverBlit, SharedAndCopiedFramesReachTheScreenAlike) {
  if (!std::getenv("NERX_BLIT_CHILD")) {
    nerxtest::PrivateXvfb xvfb("320x240x24");
    ASSERT_TRUE(xvfb.Ok());
    std::string err;
    const int code = nerxtest::RunProgram(
        {"/proc/self/exe", "--gtest_filter=SaverBlit.SharedAndCopiedFramesReachTheScreenAlike"},
        {{"NERX_BLIT_CHILD", "1"}, {"DISPLAY", xvfb.Display()}, {"QT_QPA_PLATFORM", "xcb"}}, &err, 60);
    EXPECT_EQ(code, 0) << err;
    return;
  }
  auto& app = nerxtest::QtApp();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  G_lScreenWidthPx = 320;
  G_lScreenHeightPx = 240;
  nerx::platform::FrameSurface window;
  window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
  window.setGeometry(0, 0, 320, 240);
  nerx::platform::FrameView picture("picScreen", "frmSaver", &window);
  picture.hide();
  window.show();
  ASSERT_TRUE(Eventually(3000, [&] {
    app.processEvents();
    return window.windowHandle()->isExposed();
  }));
  nerx::platform::FrameBlitterQt().saverSurface = &window;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();

  const size_t n = 320 * 240 + 1;
  FrameBuffer shared, copied;
  shared.UseMemory(picture.FrameMemoryFor(320, 240, n), n);
  ASSERT_NE(shared.Memory(), nullptr) << "no shared memory";
  // A stretched frame or another window's picture gets none.
  EXPECT_EQ(picture.FrameMemoryFor(160, 120, n), nullptr);
  nerx::platform::FrameView other("picPreview", "frmPreview");
  EXPECT_EQ(other.FrameMemoryFor(320, 240, n), nullptr);

  FillPattern(shared, 7);
  copied.assign(shared.begin(), shared.end());
  nerx::platform::FrameBlitterQt().Blit(nerx::BlitSurface::SaverWindow, nullptr, shared, 320, 240, {0, 0, 320, 240});
  shared.data();  // waits for the server
  const std::vector<uint32_t> viaShm = RootPixels(c, 0, 0, 320, 240);
  EXPECT_EQ(viaShm, Rect(shared, 320, 0, 0, 320, 240));

  // Black first, so that the copy has to bring every pixel.
  FrameBuffer black;
  black.assign(n, 0);
  nerx::platform::FrameBlitterQt().Blit(nerx::BlitSurface::SaverWindow, nullptr, black, 320, 240, {0, 0, 320, 240});
  nerx::platform::FrameBlitterQt().Blit(nerx::BlitSurface::SaverWindow, nullptr, copied, 320, 240, {0, 0, 320, 240});
  Sync(x11->connection());
  EXPECT_EQ(RootPixels(c, 0, 0, 320, 240), viaShm);

  // A repaint the window system asks for shows the shared frame again.
  nerx::platform::FrameBlitterQt().Blit(nerx::BlitSurface::SaverWindow, nullptr, shared, 320, 240, {0, 0, 320, 240});
  shared.data();
  window.repaint();
  Sync(x11->connection());
  EXPECT_EQ(RootPixels(c, 0, 0, 320, 240), viaShm);

  // Composed frames as the saver shows them: the same input frame composed in
  // shared and in ordinary buffers leaves the same bytes on the screen, the
  // frame the compositor showed.
  nerx::InstallFrameBlitter(&nerx::platform::FrameBlitterQt());
  G_lRunMode = 1;
  G_iMonitorCount = 0;
  nerx::G_lCanvasWidth = nerx::G_lCanvasPitch = 320;
  nerx::G_lCanvasHeight = 240;
  nerx::G_lBlendMult = 90;
  struct Composed {
    const char* label;
    int32_t filter, mask, desktopPercent;
  } composed[] = {{"trail blend", 0, 0, 0}, {"colour filter", 3, 0x00FF00FF, 0}, {"desktop blend", 0, 0, 40},
                  {"filter over the desktop", 5, 0x0000FFFF, 60}};
  for (const Composed& k : composed) {
    std::vector<uint32_t> screens[2];
    for (int sharedRun = 0; sharedRun < 2; ++sharedRun) {
      nerx::ResetCompositorState();
      nerx::G_lFilterMode = k.filter;
      nerx::G_lFilterMask = k.mask;
      nerx::G_lDesktopPercent = k.desktopPercent;
      nerx::G_lDesktopFrames = 0;
      if (k.desktopPercent > 0) {
        nerx::G_lDesktopBytes = 320 * 3 * 240;
        nerx::G_aDesktopSnapshot.resize(320 * 3 * 240);
        for (size_t i = 0; i < nerx::G_aDesktopSnapshot.size(); ++i) {
          nerx::G_aDesktopSnapshot[i] = static_cast<uint8_t>(i * 7 + i / 960);
        }
        nerx::G_aDesktopWork.assign(nerx::G_aDesktopSnapshot.size(), 0);
      }
      nerx::G_aFrame.clear();
      nerx::G_aFrameOut.clear();
      if (sharedRun) {
        nerx::G_aFrame.UseMemory(picture.FrameMemoryFor(320, 240, n), n);
        nerx::G_aFrameOut.UseMemory(picture.FrameMemoryFor(320, 240, n), n);
        ASSERT_NE(nerx::G_aFrameOut.Memory(), nullptr);
      } else {
        nerx::G_aFrame.assign(n, 0);
        nerx::G_aFrameOut.assign(n, 0);
      }
      FillPattern(nerx::G_aFrame, 11);
      for (uint32_t& p : nerx::G_aFrame) p &= 0x00FFFFFFu;
      const std::vector<uint32_t> input = Rect(nerx::G_aFrame, 320, 0, 0, 320, 240);
      nerx::zDX8_BlendBlit_Surface(-1, -1);
      const bool out = k.filter != 0 || k.desktopPercent > 0;
      const FrameBuffer& shown = out ? nerx::G_aFrameOut : nerx::G_aFrame;
      nerx::G_aFrame.data();
      nerx::G_aFrameOut.data();
      Sync(x11->connection());
      screens[sharedRun] = RootPixels(c, 0, 0, 320, 240);
      EXPECT_EQ(screens[sharedRun], Rect(shown, 320, 0, 0, 320, 240)) << k.label << (sharedRun ? " shared" : " copied");
      EXPECT_NE(screens[sharedRun], input) << k.label << ": nothing was composed";
    }
    EXPECT_EQ(screens[0], screens[1]) << k.label;
  }
  // Each new pair of buffers gave the old segments back: the two frame
  // buffers and the first shared frame are all that is left.
  EXPECT_TRUE(Eventually(2000, [] { return SegmentsMadeBy(getpid()).size() == 3; }));
  nerx::InstallFrameBlitter(nullptr);
  nerx::platform::FrameBlitterQt().saverSurface = nullptr;
  xcb_disconnect(c);
  std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

// The real program, full screen.
class SaverShmRun : public ::testing::Test {
 protected:
  void Start(const char* screen, std::vector<std::string> xvfbArgs = {}) {
    xvfb = std::make_unique<nerxtest::PrivateXvfb>(screen, xvfbArgs);
    ASSERT_TRUE(xvfb->Ok());
    const char* bin = std::getenv("NERX_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    program = std::string(bin) + "/nerx-veltrane";
    config = nerxtest::FreshFolder("saver-shm-config");
    errPath = config + "/stderr.txt";
    env = {{"DISPLAY", xvfb->Display()}, {"XDG_CONFIG_HOME", config}, {"QT_QPA_PLATFORM", "xcb"}};
    c = xcb_connect(xvfb->Display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  }
  void TearDown() override {
    if (c) xcb_disconnect(c);
  }
  int Key(const char* key) { return nerxtest::RunProgram({"/usr/bin/xdotool", "key", key}, env, nullptr, 10); }

  std::unique_ptr<nerxtest::PrivateXvfb> xvfb;
  std::string program, config, errPath;
  std::map<std::string, std::string> env;
  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
};

TEST_F(SaverShmRun, FullScreenAtItsOwnSizeShowsSharedFramesAndEndsOnAKey) {
  const struct {
    const char* screen;
    int w, h;
  } sizes[] = {{"1280x1024x24", 1280, 1024}, {"1920x1080x24", 1920, 1080}};
  for (const auto& s : sizes) {
    Start(s.screen);
    Started saver({program, "/S"}, env, errPath);
    ASSERT_TRUE(saver.Ok());
    EXPECT_TRUE(Eventually(kPatienceMs, [&] { return nerxtest::LitPixels(c, root, s.w, s.h) > 1000; }))
        << "no animation at " << s.screen;
    // Both frame buffers live in the server's reach, private and removed at exit.
    const auto segments = SegmentsMadeBy(saver.Pid());
    ASSERT_EQ(segments.size(), 2u) << s.screen;
    for (const Segment& seg : segments) {
      EXPECT_EQ(seg.perms & 0777, 0600u);
      EXPECT_NE(seg.perms & 01000, 0u);
      EXPECT_EQ(seg.size, (static_cast<size_t>(s.w) * s.h + 1) * 4);
    }
    ASSERT_EQ(Key("a"), 0);
    EXPECT_EQ(saver.WaitMs(kPatienceMs), 0) << s.screen;
    EXPECT_EQ(nerxtest::ReadFile(errPath).find("copied"), std::string::npos) << nerxtest::ReadFile(errPath);
    // The server lets go of them once it has seen the program go.
    EXPECT_TRUE(Eventually(kPatienceMs, [&] { return SegmentsMadeBy(saver.Pid()).empty(); })) << s.screen;
    xcb_disconnect(c);
    c = nullptr;
  }
}

TEST_F(SaverShmRun, AKilledRunLeavesNoSegmentAndTheNextRunStarts) {
  Start("640x480x24");
  pid_t killed = 0;
  {
    Started saver({program, "/S"}, env, errPath);
    ASSERT_TRUE(saver.Ok());
    killed = saver.Pid();
    // Both segments made and marked for removal.
    ASSERT_TRUE(Eventually(kPatienceMs, [&] {
      const auto made = SegmentsMadeBy(killed);
      return made.size() == 2 && (made[0].perms & made[1].perms & 01000) != 0;
    }));
  }  // killed with SIGKILL here
  EXPECT_TRUE(Eventually(kPatienceMs, [&] { return SegmentsMadeBy(killed).empty(); })) << "a segment outlived the program";
  Started second({program, "/S"}, env, errPath);
  ASSERT_TRUE(second.Ok());
  EXPECT_TRUE(Eventually(kPatienceMs, [&] { return nerxtest::LitPixels(c, root, 640, 480) > 1000; }));
  ASSERT_EQ(Key("a"), 0);
  EXPECT_EQ(second.WaitMs(kPatienceMs), 0);
}

TEST_F(SaverShmRun, WithoutMitShmTheCopyIsTakenAndSaidOnce) {
  Start("640x480x24", {"-extension", "MIT-SHM"});
  Started saver({program, "/S"}, env, errPath);
  ASSERT_TRUE(saver.Ok());
  EXPECT_TRUE(Eventually(kPatienceMs, [&] { return nerxtest::LitPixels(c, root, 640, 480) > 1000; }))
      << "no animation on the screen";
  EXPECT_TRUE(SegmentsMadeBy(saver.Pid()).empty());
  ASSERT_EQ(Key("a"), 0);
  EXPECT_EQ(saver.WaitMs(kPatienceMs), 0);
  const std::string err = nerxtest::ReadFile(errPath);
  const std::string notice = "the frame is copied to the screen (the X server offers no MIT-SHM)";
  const size_t at = err.find(notice);
  EXPECT_NE(at, std::string::npos) << err;
  EXPECT_EQ(err.find(notice, at + 1), std::string::npos) << "said more than once: " << err;
}

}  // namespace
