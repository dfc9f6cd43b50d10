#include "platform/screens_qt.h"

#include <gtest/gtest.h>

#include "process_helpers.h"

namespace {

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

TEST(TwipsPerPixel, FromTheLogicalDpi) {
  struct Case {
    double dpi;
    int twips;
  } cases[] = {{96, 15}, {120, 12}, {144, 10}, {72, 20}, {192, 8}, {0, 15}, {-5, 15}, {100000, 1}};
  for (const auto& c : cases) EXPECT_EQ(nerx::platform::TwipsPerPixelForDpi(c.dpi), c.twips) << c.dpi;
}

}  // namespace
