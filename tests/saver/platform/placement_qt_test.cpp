/*
 * Saves one widget's placement to a memory store and restores it into others, with pinned screen
 * globals so that the twips are known numbers; the first save must precede the restores that read
 * it.
 */
#include "platform/placement_qt.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "core/globals.h"
#include "core/settings.h"
#include "process_helpers.h"

namespace {

TEST(WidgetPlacement, RoundTripInTwips) {
  nerxtest::QtApp();
  nerx::MemoryStore store;
  nerx::ScopedStore scoped(&store);
  G_lTwipsPerPixelX = G_lTwipsPerPixelY = 15;
  G_lScreenWidthTwips = G_lScreenHeightTwips = 12000;

  QWidget first;
  first.move(100, 50);
  first.resize(300, 200);
  nerx::platform::SaveFormPlacement(&first, "General\\Main");
  // Five digits each for x, y, width and height at 15 twips a pixel: 100 gives 01500, 50 gives
  // 00750, 300 gives 04500, 200 gives 03000.
  EXPECT_EQ(store.Get("General\\Main", "WindowSize"), "01500007500450003000");
  EXPECT_EQ(store.Get("General\\Main", "WindowState"), "0");

  QWidget sizable;
  sizable.resize(10, 10);
  nerx::platform::RestoreFormPlacement(&sizable, "General\\Main");
  EXPECT_EQ(sizable.pos(), QPoint(100, 50));
  EXPECT_EQ(sizable.size(), QSize(300, 200));

  QWidget fixed;
  fixed.setFixedSize(120, 90);
  nerx::platform::RestoreFormPlacement(&fixed, "General\\Main");
  EXPECT_EQ(fixed.pos(), QPoint(100, 50));
  EXPECT_EQ(fixed.size(), QSize(120, 90));

  QWidget fresh;
  fresh.resize(200, 100);
  nerx::platform::RestoreFormPlacement(&fresh, "General\\Advanced");  // never saved: centred
  // The screen is 12000 / 15 = 800 pixels each way: (800 - 200) / 2 = 300 and (800 - 100) / 2 =
  // 350.
  EXPECT_EQ(fresh.pos(), QPoint(300, 350));

  store.Set("General\\Video", "WindowState", "2");
  QWidget max;
  nerx::platform::RestoreFormPlacement(&max, "General\\Video");
  EXPECT_TRUE(max.windowState() & Qt::WindowMaximized);
  ResetProgramGlobals();
}

}  // namespace
