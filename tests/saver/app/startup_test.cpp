/*
 * Tests the program's start, from reading the screens and settings to opening the right window.
 * InitializeProgram takes its input from the service table and the current store and leaves its
 * results in globals; RunStartCommand then passes a parsed command to one of the StartHandlers or
 * to the password provider, unless a window that is already open makes this needless. The fixture
 * puts fakes in place of the screens, windows and passwords, so the results can be read from
 * globals, stored values and recorded calls.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/resolution_list.h"
#include "core/globals.h"
#include "core/settings.h"

namespace {

using nerx::MonitorInfo;

class FakeScreens : public nerx::ScreenSource {
 public:
  // An empty entry stands for a monitor whose query failed; it still takes a place in the list.
  std::vector<std::optional<MonitorInfo>> monitors;
  nerx::PrimaryScreen primary;
  std::vector<std::optional<MonitorInfo>> Monitors() override { return monitors; }
  nerx::PrimaryScreen Primary() override { return primary; }
};

class FakeWindows : public nerx::WindowFinder {
 public:
  std::map<std::string, int> raised;
  std::vector<std::string> open;
  bool WindowExists(std::string_view caption) override {
    for (const auto& c : open)
      if (c == caption) return true;
    return false;
  }
  bool BringToFront(std::string_view caption) override {
    // Counts every attempt, even for a caption that is not open, so a needless call shows up in
    // the number.
    ++raised[std::string(caption)];
    return WindowExists(caption);
  }
};

class FakePasswords : public nerx::PasswordProvider {
 public:
  std::string provider;
  // Starting at -1 makes the zeros expected later prove that they were really passed.
  int32_t window = -1, r1 = -1, r2 = -1;
  bool ChangePassword(std::string_view p, int32_t w, int32_t a, int32_t b) override {
    provider = p;
    window = w;
    r1 = a;
    r2 = b;
    return false;
  }
  bool VerifyPassword(int32_t) override { return true; }
};

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramGlobals();
    saved = nerx::Services();
    nerx::Services() = nerx::SystemServices{};
    nerx::Services().screens = &screens;
    nerx::Services().windows = &windows;
    nerx::Services().passwords = &passwords;
    nerx::Services().platformId = [] { return 2; };
    // The primary screen's size is given in twips: 1280 * 15 at 15 twips per pixel reads as 1280
    // pixels.
    screens.primary = {15, 15, 1280 * 15, 1024 * 15};
    screens.monitors = {MonitorInfo{0, 0, 1280, 1024, 1}};
  }
  void TearDown() override {
    nerx::Services() = saved;
    ResetProgramGlobals();
  }
  nerx::MemoryStore store;
  nerx::ScopedStore scoped{&store};
  FakeScreens screens;
  FakeWindows windows;
  FakePasswords passwords;
  nerx::SystemServices saved;
};

// The entry whose last field is 1 is left out of the count and the four lists and adds only to the
// extent, so a single screen gives a count of 0. The others are turned from edges into sizes: 1280
// to 2880 is a width of 1600, and -100 to 1100 a height of 1200. A failed query still counts, with
// zeros. The right and bottom extents never fall below 0, as the screen wholly above and left
// shows.
TEST_F(StartupTest, MonitorAggregation) {
  struct Case {
    const char* name;
    std::vector<std::optional<MonitorInfo>> monitors;
    int16_t count;
    std::vector<int32_t> left, top, width, height;
    int16_t right, bottom;
  } cases[] = {
      {"single", {MonitorInfo{0, 0, 1280, 1024, 1}}, 0, {}, {}, {}, {}, 1280, 1024},
      {"one to the left",
       {MonitorInfo{0, 0, 1280, 1024, 1}, MonitorInfo{-1024, 0, 0, 768, 0}},
       1, {-1024}, {0}, {1024}, {768}, 1280, 1024},
      {"one to the right",
       {MonitorInfo{1280, -100, 2880, 1100, 0}, MonitorInfo{0, 0, 1280, 1024, 1}},
       1, {1280}, {-100}, {1600}, {1200}, 2880, 1100},
      {"a failed query",
       {MonitorInfo{0, 0, 800, 600, 1}, std::nullopt},
       1, {0}, {0}, {0}, {0}, 800, 600},
      {"wholly above and left", {MonitorInfo{-800, -600, -1, -1, 0}}, 1, {-800}, {-600}, {799}, {599}, 0, 0},
  };
  for (const auto& c : cases) {
    ResetProgramGlobals();
    EnumerateMonitors(c.monitors);
    EXPECT_EQ(G_iMonitorCount, c.count) << c.name;
    EXPECT_EQ(G_aMonitorLeft, c.left) << c.name;
    EXPECT_EQ(G_aMonitorTop, c.top) << c.name;
    EXPECT_EQ(G_aMonitorWidth, c.width) << c.name;
    EXPECT_EQ(G_aMonitorHeight, c.height) << c.name;
    EXPECT_EQ(G_iMonitorsRight, c.right) << c.name;
    EXPECT_EQ(G_iMonitorsBottom, c.bottom) << c.name;
  }
  // An edge beyond the 16-bit range leaves the extent as it was.
  ResetProgramGlobals();
  EnumerateMonitors({MonitorInfo{0, 0, 1280, 1024, 1}, MonitorInfo{1280, 0, 40000, 1024, 0}});
  // 40000 does not fit into 32767, so the 1280 of the first monitor stays.
  EXPECT_EQ(G_iMonitorsRight, 1280);
}

TEST_F(StartupTest, ScreenMetricsRoundHalfToEven) {
  ReadScreenMetrics({15, 15, 1280 * 15, 1024 * 15});
  EXPECT_EQ(G_lTwipsPerPixelX, 15);
  EXPECT_EQ(G_lScreenWidthPx, 1280);
  EXPECT_EQ(G_lScreenHeightPx, 1024);
  ResetProgramGlobals();
  // The pixel size is worked out from the rounded factor: 10000 / 12 gives 833, where the
  // unrounded 12.5 would give 800 and rounding up to 13 would give 769.
  ReadScreenMetrics({12.5, 12.4, 10000, 1250});  // 12.5 -> 12, 10000/12 = 833.3
  EXPECT_EQ(G_lTwipsPerPixelX, 12);
  EXPECT_EQ(G_lTwipsPerPixelY, 12);
  EXPECT_EQ(G_lScreenWidthPx, 833);
  EXPECT_EQ(G_lScreenHeightPx, 104);  // 104.1666
  ResetProgramGlobals();
  ReadScreenMetrics({0, 0, 1000, 1000});  // division by zero is skipped
  EXPECT_EQ(G_lScreenWidthPx, 0);
}

TEST_F(StartupTest, FirstStartStoresTheScreenSizeOnce) {
  InitializeProgram("/opt/nerx");
  EXPECT_EQ(store.Get("DirectX", "DX_WinWidth"), "1280");
  EXPECT_EQ(store.Get("DirectX", "DX_WinHeight"), "1024");
  EXPECT_EQ(G_lPlatformId, 2);
  EXPECT_EQ(G_sHelpFile, "/opt/nerx/Nerx_Gen.hlp");
  EXPECT_EQ(G_sTemplateExt, "VLT");
  EXPECT_EQ(G_sTemplateFilter, "Veltrane Templates (*.vlt)|*.vlt|All Files (*.*)|*.*|");
  EXPECT_EQ(G_lBitsPerPixel, 32);
  EXPECT_EQ(G_aResolutions.back(), (Resolution{1280, 1024}));

  // A second start on another screen leaves an existing width and its height alone.
  screens.primary = {15, 15, 800 * 15, 600 * 15};
  // The unreadable height shows that the width alone decides: it still reads as 1280, so neither
  // value is written again.
  store.Set("DirectX", "DX_WinHeight", "junk");
  InitializeProgram("/opt/nerx/");
  EXPECT_EQ(store.Get("DirectX", "DX_WinWidth"), "1280");
  EXPECT_EQ(store.Get("DirectX", "DX_WinHeight"), "junk");
  // The folder came with a trailing slash this time, and the path must not get a second one.
  EXPECT_EQ(G_sHelpFile, "/opt/nerx/Nerx_Gen.hlp");

  // A width that reads as 0 (not numeric) counts as a first start.
  store.Set("DirectX", "DX_WinWidth", "abc");
  InitializeProgram("/opt/nerx");
  EXPECT_EQ(store.Get("DirectX", "DX_WinWidth"), "800");
  EXPECT_EQ(store.Get("DirectX", "DX_WinHeight"), "600");
}

TEST_F(StartupTest, SwitchesReadOnce) {
  store.Set("Advanced", "Adv_MultiMonitor", "2");
  store.Set("DirectX", "DX_WriteLog", "300");
  InitializeProgram("/opt");
  EXPECT_EQ(G_iMultiMonitor, 2);
  EXPECT_EQ(G_lWriteLog, 300);
  // A value beyond the 16-bit switch leaves it as it was.
  store.Set("Advanced", "Adv_MultiMonitor", "70000");
  InitializeProgram("/opt");
  // 70000 is beyond 32767, so the 2 from the first call survives; the globals are not reset
  // between the two.
  EXPECT_EQ(G_iMultiMonitor, 2);
}

TEST_F(StartupTest, CommandsReachTheirWindows) {
  std::vector<std::string> calls;
  StartHandlers handlers;
  handlers.showProperties = [&] { calls.push_back("props"); };
  handlers.runSaver = [&] { calls.push_back("saver mode " + std::to_string(G_lRunMode)); };
  // The handlers read the globals at the moment of the call, so the text also proves that the
  // parent window was set before the preview opened.
  handlers.showPreview = [&] { calls.push_back("preview " + std::to_string(G_lPreviewParent)); };
  handlers.loadTemplateIntoRegistry = [&](const std::string& path, bool full) {
    calls.push_back("load " + path + (full ? " full" : ""));
    return true;
  };
  auto run = [&](const char* line) {
    calls.clear();
    RunStartCommand(ParseCommandLine(line), handlers);
    return calls;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(run(""), V{"props"});
  EXPECT_EQ(run("/s"), V{"saver mode 0"});
  EXPECT_EQ(run("/p 4242"), V{"preview 4242"});
  EXPECT_EQ(G_lRunMode, 2);
  // Clears the mode the preview left behind, so that the runs below do not report it.
  G_lRunMode = 0;
  // The template must be loaded before the saver starts, hence the fixed order of the two entries.
  EXPECT_EQ(run("/home/a.vlt"), V({"load /home/a.vlt full", "saver mode 0"}));
  EXPECT_EQ(run("whatever"), V{"saver mode 0"});

  // The password command opens no window of the program; the handle goes straight to the provider,
  // followed by two zeros.
  EXPECT_EQ(run("/a 77"), V{});
  EXPECT_EQ(passwords.provider, "SCRSAVE");
  EXPECT_EQ(passwords.window, 77);
  EXPECT_EQ(passwords.r1, 0);
  EXPECT_EQ(passwords.r2, 0);

  // An open properties window is brought forward instead of a second one.
  windows.open = {kPropertiesCaption};
  EXPECT_EQ(run("/C"), V{});
  // The empty command line above also asked for the properties window. A count of 1 shows that no
  // attempt was made to raise it while it was not open.
  EXPECT_EQ(windows.raised[kPropertiesCaption], 1);
  // A running saver of this program keeps "/S" from starting another; " /S" skips the test.
  windows.open = {kSaverCaption};
  EXPECT_EQ(run("/S"), V{});
  EXPECT_EQ(run(" /S"), V{"saver mode 0"});
}

}  // namespace
