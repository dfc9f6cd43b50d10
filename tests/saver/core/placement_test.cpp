/*
 * Checks how a window's state and position are saved to the settings store and restored from it.
 * SaveFormPlacement writes a WindowState and a WindowSize text, and RestoreFormPlacement applies
 * them to a window or centres it when no state was saved. WindowSize is four fields of five
 * digits: left, top, width and height in twips. A fake window records what is applied, and the
 * screen size comes from program globals that the fixture sets.
 */
#include "core/placement.h"

#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/settings.h"

namespace {

// Stands in for a real window. The public fields let a test set any placement and read back the
// result, and moves tells a window left alone from one moved to where it already was.
class FakeWindow : public nerx::PlacementWindow {
 public:
  int32_t state = nerx::kStateNormal;
  double left = 0, top = 0, width = 6000, height = 4500;
  bool sizable = true;
  int moves = 0;
  int32_t State() const override { return state; }
  bool SetState(int32_t s) override {
    if (s < 0 || s > 2) return false;
    state = s;
    return true;
  }
  double Left() const override { return left; }
  double Top() const override { return top; }
  double Width() const override { return width; }
  double Height() const override { return height; }
  bool Sizable() const override { return sizable; }
  void Move(double l, double t) override {
    left = l;
    top = t;
    ++moves;
  }
  void Move(double l, double t, double w, double h) override {
    // Goes through the two-argument Move, so a move with a size also counts once.
    Move(l, t);
    width = w;
    height = h;
  }
};

class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A screen of 1280 x 1024 pixels at 15 twips each, which is 19200 x 15360.
    G_lScreenWidthTwips = 1280 * 15;
    G_lScreenHeightTwips = 1024 * 15;
  }
  void TearDown() override { ResetProgramGlobals(); }
  nerx::MemoryStore store;
  // Declared after store, so it is destroyed first and never outlives the store it points to.
  nerx::ScopedStore scoped{&store};
};

TEST_F(PlacementTest, FirstOpeningIsCentred) {
  FakeWindow w;
  // Without a saved state a size left in the store is not read.
  store.Set("General\\Main", "WindowSize", "00100001000100001000");
  RestoreFormPlacement(w, "General\\Main");
  EXPECT_EQ(w.width, 6000);
  // 6600 from the left and 5430 from the top.
  EXPECT_EQ(w.left, (19200 - 6000) * 0.5);
  EXPECT_EQ(w.top, (15360 - 4500) * 0.5);
  // A window that is not in normal state is not centred.
  FakeWindow max;
  max.state = nerx::kStateMaximized;
  CenterForm(max);
  EXPECT_EQ(max.moves, 0);
}

// Fields are held between 0 and 99999, so a left of -300 comes back as 0 and a width of 100000 as
// 99999. A window that is not sizable takes the position but keeps its own 6000 x 4500. A
// maximised one takes only the state.
TEST_F(PlacementTest, RoundTrips) {
  struct Case {
    const char* name;
    int32_t state;
    double left, top, width, height;
    bool sizable;
    const char* storedSize;  // nullptr: not written
    double restoredLeft, restoredTop, restoredWidth, restoredHeight;
    int32_t restoredState;
  } cases[] = {
      {"normal", 0, 1500, 900, 7200, 5400, true, "01500009000720005400", 1500, 900, 7200, 5400, 0},
      {"fixed size keeps its size", 0, 1500, 900, 7200, 5400, false, "01500009000720005400", 1500, 900, 6000, 4500, 0},
      {"off the left edge", 0, -300, -15, 7200, 5400, true, "00000000000720005400", 0, 0, 7200, 5400, 0},
      {"wider than five digits", 0, 123456, 900, 100000, 5400, true, "99999009009999905400", 99999, 900, 99999, 5400, 0},
      {"maximised", 2, -60, -60, 19320, 15480, true, "00000000001932015480", 0, 0, 6000, 4500, 2},
  };
  for (const auto& c : cases) {
    // Each case starts without the values of the one before.
    store.Clear();
    FakeWindow w;
    w.state = c.state;
    w.left = c.left;
    w.top = c.top;
    w.width = c.width;
    w.height = c.height;
    w.sizable = c.sizable;
    SaveFormPlacement(w, "General\\Advanced");
    EXPECT_EQ(store.Get("General\\Advanced", "WindowState"), c.state == 2 ? "2" : "0") << c.name;
    EXPECT_EQ(store.Get("General\\Advanced", "WindowSize").value_or("(none)"), c.storedSize) << c.name;

    FakeWindow r;
    r.sizable = c.sizable;
    RestoreFormPlacement(r, "General\\Advanced");
    EXPECT_EQ(r.state, c.restoredState) << c.name;
    if (c.restoredState == 0) {
      EXPECT_EQ(r.left, c.restoredLeft) << c.name;
      EXPECT_EQ(r.top, c.restoredTop) << c.name;
    } else {
      EXPECT_EQ(r.moves, 0) << c.name;
    }
    EXPECT_EQ(r.width, c.restoredWidth) << c.name;
    EXPECT_EQ(r.height, c.restoredHeight) << c.name;
  }
}

TEST_F(PlacementTest, MinimisedKeepsTheLastNormalPlacement) {
  FakeWindow w;
  w.left = 300;
  w.top = 450;
  SaveFormPlacement(w, "General\\Video");
  w.state = nerx::kStateMinimized;
  // A position far off the screen, which must not replace the 300 saved before.
  w.left = -32000;
  // Saving while minimised leaves both stored values as they were, so the window reopens in normal
  // state at its last place.
  SaveFormPlacement(w, "General\\Video");
  EXPECT_EQ(store.Get("General\\Video", "WindowState"), "0");
  EXPECT_EQ(store.Get("General\\Video", "WindowSize"), "00300004500600004500");
  FakeWindow r;
  RestoreFormPlacement(r, "General\\Video");
  EXPECT_EQ(r.state, nerx::kStateNormal);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 450);
}

TEST_F(PlacementTest, DamagedValues) {
  FakeWindow r;
  store.Set("General\\Template", "WindowState", "0");
  store.Set("General\\Template", "WindowSize", "  ");
  RestoreFormPlacement(r, "General\\Template");
  EXPECT_EQ(r.moves, 0);  // an empty size is not applied, and not centred either
  // Cut into fives this is "00120", "ab   " and "0", with nothing left for the height. Text that
  // is no number and a missing field both read as 0.
  store.Set("General\\Template", "WindowSize", "00120ab   0");
  RestoreFormPlacement(r, "General\\Template");
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.width, 0);
  EXPECT_EQ(r.height, 0);
  EXPECT_EQ(PlacementField(-1), "00000");
  EXPECT_EQ(PlacementField(12.5), "00012");
  EXPECT_EQ(PlacementField(1e12), "99999");
}

}  // namespace
