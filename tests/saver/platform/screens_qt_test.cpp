/*
 * Checks how Qt's screens become monitor rectangles, flags and twips. Rectangles are measured from
 * the primary screen's top left corner, so other monitors can have negative coordinates. The first
 * two tests work in this process, while the two-screen test starts its own executable again and
 * judges it by the exit code.
 */
#include "platform/screens_qt.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "process_helpers.h"

namespace {

// The offscreen platform's default screen is 800 x 800; at 15 twips per pixel that makes 800 * 15
// = 12000.
TEST(QtScreenSource, OffscreenScreenIsThePrimaryMonitor) {
  nerxtest::QtApp();
  nerx::platform::QtScreenSource screens;
  auto monitors = screens.Monitors();
  ASSERT_EQ(monitors.size(), 1u);
  ASSERT_TRUE(monitors[0].has_value());
  EXPECT_EQ(monitors[0]->left, 0);
  EXPECT_EQ(monitors[0]->top, 0);
  EXPECT_EQ(monitors[0]->right, 800);
  EXPECT_EQ(monitors[0]->bottom, 800);
  EXPECT_EQ(monitors[0]->flags, 1u);
  auto p = screens.Primary();
  EXPECT_EQ(p.twipsPerPixelX, 15);
  EXPECT_EQ(p.widthTwips, 12000);
  EXPECT_EQ(p.heightTwips, 12000);
}

// An inch has 1440 twips, so 144 dpi gives 1440 / 144 = 10. Zero or negative dpi falls back to 15,
// and a huge dpi is held at 1 so that the result never becomes 0.
TEST(TwipsPerPixel, FromTheLogicalDpi) {
  struct Case {
    double dpi;
    int twips;
  } cases[] = {{96, 15}, {120, 12}, {144, 10}, {72, 20}, {192, 8}, {0, 15}, {-5, 15}, {100000, 1}};
  for (const auto& c : cases) EXPECT_EQ(nerx::platform::TwipsPerPixelForDpi(c.dpi), c.twips) << c.dpi;
}

}  // namespace

namespace {

// Two offscreen screens, the second to the left of and above the primary
// one. The layout must be set before the application starts, so the test
// runs itself again in a child process with that layout.
TEST(QtScreenSource, MonitorsRelativeToThePrimaryScreen) {
  if (std::getenv("NERX_SCREENS_CHILD")) {
    nerxtest::QtApp();
    nerx::platform::QtScreenSource screens;
    auto monitors = screens.Monitors();
    ASSERT_EQ(monitors.size(), 2u);
    // The order of the list is not relied on; the flag tells which entry is the primary.
    int primary = monitors[0]->flags == 1 ? 0 : 1;
    const auto& p = *monitors[static_cast<size_t>(primary)];
    const auto& o = *monitors[static_cast<size_t>(1 - primary)];
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.top, 0);
    EXPECT_EQ(p.right, 1280);
    EXPECT_EQ(p.bottom, 1024);
    EXPECT_EQ(o.flags, 0u);
    // OFF2 starts at (0, 0) and the primary at (1024, 100), so left is 0 - 1024 = -1024 and bottom
    // is 768 - 100 = 668.
    EXPECT_EQ(o.left, -1024);
    EXPECT_EQ(o.top, -100);
    EXPECT_EQ(o.right, 0);
    EXPECT_EQ(o.bottom, 668);
    EXPECT_EQ(screens.Primary().widthTwips, 1280 * 15);
    return;
  }
  const std::string folder = nerxtest::FreshFolder("screens");
  ASSERT_FALSE(folder.empty());
  const std::string config = folder + "/screens.json";
  std::ofstream(config) << R"({ "synchronousWindowSystemEvents": false, "windowFrameMargins": false, "screens": [)"
                        << R"({ "name": "OFF1", "x": 1024, "y": 100, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 },)"
                        << R"({ "name": "OFF2", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })";
  char self[4096];
  // readlink adds no terminator, so one byte is kept free for it.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  std::string err;
  // The filter limits the child to this test, and the variable sends it into the branch above, so
  // it starts no further child.
  int rc = nerxtest::RunProgram({self, "--gtest_filter=QtScreenSource.MonitorsRelativeToThePrimaryScreen"},
                                {{"NERX_SCREENS_CHILD", "1"}, {"QT_QPA_PLATFORM", "offscreen:configfile=" + config}},
                                &err);
  EXPECT_EQ(rc, 0) << err;
}

}  // namespace
