// The colour-cone disc and the wedge lines, on the real library.
#include "config/hue_disc.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/settings.h"
#include "engine/colors.h"
#include "saver/engine/engine_fixture.h"

namespace {

using nerx::HueDiscImage;

class HueDiscTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    nerx::ResetHueDiscGeometry();
  }
  void TearDown() override {
    nerx::ResetHueDiscGeometry();
    EngineTest::TearDown();
  }
  // The band as the advanced window stores it, loaded as a run would.
  void StoreBand(int level, int span, int speed) {
    WriteSetting("Advanced", "Adv_HWB_Level", level);
    WriteSetting("Advanced", "Adv_HWB_BSpan", span);
    WriteSetting("Advanced", "Adv_HWB_Speed", speed);
    nerx::LoadHueWheel();
  }
  static nerx::ConeValues Cone(int bright, int black, int bias, int twist) { return {bright, black, bias, twist}; }
};

const nerx::HueDiscPoint* PointAt(const nerx::HueDiscGeometry& g, int x, int y) {
  for (const auto& p : g.points) {
    if (p.x == x && p.y == y) return &p;
  }
  return nullptr;
}

TEST_F(HueDiscTest, A110PixelBoxHas9465PointsAndItsCentreIsLevel62) {
  const auto g = nerx::ComputeHueDiscGeometry(110, 110);
  EXPECT_EQ(g.cx, 55);
  EXPECT_EQ(g.cy, 54);
  EXPECT_EQ(g.radius, 55.0f);
  EXPECT_EQ(g.points.size(), 9465u);
  const auto* centre = PointAt(g, 54, 54);
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(centre->index & 63, 62);
  // Right of the centre is hue 0, above it a quarter turn, left half a turn.
  const auto* right = PointAt(g, 54 + 40, 54);
  const auto* up = PointAt(g, 54, 54 - 40);
  const auto* left = PointAt(g, 54 - 40, 54);
  ASSERT_TRUE(right && up && left);
  EXPECT_EQ(right->index / 64, 0);
  EXPECT_EQ(up->index / 64, 256);
  EXPECT_EQ(left->index / 64, 512);
  // Levels fall towards the rim; none is outside the palette row.
  for (const auto& p : g.points) {
    ASSERT_GE(p.index & 63, 0);
    ASSERT_LE(p.index / 64, 1023);
  }
  EXPECT_EQ(right->index & 63, static_cast<int>((55.0 - 40.0) * static_cast<double>(63.0f / 55.0f)));
}

TEST_F(HueDiscTest, LargerDiscsKeepEveryPointAndWriteOnlyInsideThePicture) {
  // 165 pixels is above the radius the classic fixed list held.
  EXPECT_EQ(nerx::ComputeHueDiscGeometry(165, 165).points.size(), 21089u);
  HueDiscImage img;
  nerx::DrawHueDisc(Cone(100, 30, 120, 30), 170, 170, 0x123456u, img);
  ASSERT_EQ(img.pixels.size(), 170u * 170u);
  EXPECT_EQ(img.pixels[0], 0x123456u);  // corner: background
  EXPECT_NE(img.pixels[84 * 170 + 84], 0x123456u);
}

TEST_F(HueDiscTest, GeometryIsTakenFromTheFirstPictureOnly) {
  const auto& first = nerx::ProcessHueDiscGeometry(110, 110);
  const auto& later = nerx::ProcessHueDiscGeometry(170, 170);
  EXPECT_EQ(&first, &later);
  EXPECT_EQ(later.points.size(), 9465u);
  // A smaller picture gets the part of the disc that lies inside it.
  HueDiscImage img;
  nerx::DrawHueDisc(Cone(100, 30, 120, 30), 60, 40, 0, img);
  EXPECT_EQ(img.pixels.size(), 60u * 40u);
}

TEST_F(HueDiscTest, RedrawsAreEqualWithoutTheBandAndMoveWithIt) {
  HueDiscImage a, b;
  nerx::DrawHueDisc(Cone(100, 30, 120, 30), 110, 110, 0, a);
  nerx::DrawHueDisc(Cone(100, 30, 120, 30), 110, 110, 0, b);
  EXPECT_EQ(a.pixels, b.pixels);

  // Speed 1000 is one hue step per redraw.
  StoreBand(80, 1000, 1000);
  const float start = nerx::G_sngHwbStart;
  nerx::DrawHueDisc(Cone(100, 30, 120, 30), 110, 110, 0, a);
  nerx::DrawHueDisc(Cone(100, 30, 120, 30), 110, 110, 0, b);
  EXPECT_NE(a.pixels, b.pixels);
  EXPECT_FLOAT_EQ(nerx::G_sngHwbStart, start + 2.0f);
}

TEST_F(HueDiscTest, TheRunsTablesAreLeftAlone) {
  nerx::BuildPalette(true, false);
  const auto hues = nerx::G_aHueColors;
  const auto cone = nerx::G_aConePalette;
  HueDiscImage img;
  nerx::DrawHueDisc(Cone(50, 60, 300, -400), 110, 110, 0, img);
  EXPECT_EQ(nerx::G_aHueColors, hues);
  EXPECT_EQ(nerx::G_aConePalette, cone);
  // The pixel 40 right of the centre is hue 0 at its level, from the disc's
  // own palette.
  const int level = static_cast<int>(15.0 * static_cast<double>(63.0f / 55.0f));
  EXPECT_EQ(img.pixels[54 * 110 + 94], nerx::HueDiscPalette()[0 * 64 + level]);
  EXPECT_NE(img.pixels[54 * 110 + 94], 0u);
}

TEST_F(HueDiscTest, ConeTextsAreTruncatedThenHeldToTheLibrarysRanges) {
  struct Case {
    std::array<std::string, 4> texts;
    nerx::ConeValues want;
  };
  const Case cases[] = {
      {{"100", "30", "120", "30"}, {100, 30, 120, 30}},
      {{"12.9", "99.99", "0.5", "-4.9"}, {12, 99, 0, -4}},
      {{"999", "999", "9999", "-9999"}, {100, 100, 999, -999}},
      {{"", "abc", "-5", "1e30"}, {0, 0, 0, 999}},
      {{"-0.5", "100.9", "999.9", "-999.9"}, {0, 100, 999, -999}},
  };
  for (const auto& c : cases) {
    const auto got = nerx::ConeValuesFromTexts(c.texts);
    EXPECT_EQ(got.bright, c.want.bright) << c.texts[0];
    EXPECT_EQ(got.black, c.want.black) << c.texts[1];
    EXPECT_EQ(got.bias, c.want.bias) << c.texts[2];
    EXPECT_EQ(got.twist, c.want.twist) << c.texts[3];
  }
  // An out-of-range field draws the disc of its limit.
  HueDiscImage a, b;
  nerx::DrawHueDisc(nerx::ConeValuesFromTexts({"100", "999", "120", "30"}), 110, 110, 0, a);
  nerx::DrawHueDisc(Cone(100, 100, 120, 30), 110, 110, 0, b);
  EXPECT_EQ(a.pixels, b.pixels);
}

// --- wedge lines -------------------------------------------------------------

constexpr nerx::WedgeFrame kImg{0.0f, 0.0f, 110.0f, 110.0f};

TEST(WedgeLines, StartAngleLineRunsFromTheCentreOutwards) {
  nerx::WedgeLines l{};
  nerx::PlaceWedgeLines(l, kImg, 0.0f, 0.0f, 0.0f, false, true, true);
  EXPECT_FLOAT_EQ(l[0].x1, 55.0f + 11.0f);
  EXPECT_FLOAT_EQ(l[0].x2, 55.0f + 52.25f);
  EXPECT_FLOAT_EQ(l[0].y1, 55.0f);
  EXPECT_FLOAT_EQ(l[0].y2, 55.0f);

  // 256 steps, and 90 degrees, point straight up.
  for (auto [angle, degrees] : {std::pair{256.0f, false}, std::pair{90.0f, true}}) {
    nerx::PlaceWedgeLines(l, kImg, angle, 0.0f, 0.0f, degrees, true, true);
    EXPECT_NEAR(l[0].x1, 55.0f, 1e-4);
    EXPECT_NEAR(l[0].x2, 55.0f, 1e-4);
    EXPECT_FLOAT_EQ(l[0].y2, 55.0f - 52.25f);
  }
}

TEST(WedgeLines, WedgeEdgesLieOnWholeSteps) {
  nerx::WedgeLines l{};
  // A wedge of 0 puts both blue lines on the start angle rounded to a step.
  nerx::PlaceWedgeLines(l, kImg, 256.4f, 0.0f, 0.0f, false, true, true);
  for (int i : {1, 2}) {
    EXPECT_NEAR(l[i].x1, 55.0f, 1e-4) << i;
    EXPECT_FLOAT_EQ(l[i].y1, 55.0f - 0.325f * 110.0f) << i;
    EXPECT_FLOAT_EQ(l[i].y2, 55.0f - 0.475f * 110.0f) << i;
  }
  // Half a turn of wedge around 0: the edges at 768 and 256 (wrapped).
  nerx::PlaceWedgeLines(l, kImg, 0.0f, 512.0f, 1024.0f, false, true, true);
  EXPECT_NEAR(l[1].x1, 55.0f, 1e-4);
  EXPECT_GT(l[1].y1, 55.0f);  // 768 steps: down
  EXPECT_LT(l[2].y1, 55.0f);  // 256 steps: up
  // The full wedge: both red edges on the left, from radius 0.4.
  EXPECT_NEAR(l[3].x1, 55.0f - 44.0f, 1e-4);
  EXPECT_NEAR(l[4].x2, 55.0f - 52.25f, 1e-4);
  EXPECT_TRUE(l[3].visible && l[4].visible);
}

TEST(WedgeLines, RedLinesShowOnlyWhenAskedForOnTheDynamicsPage) {
  struct Case {
    float wedgeMax;
    bool showMax;
    bool dynamicsPage;
    bool visible;
  };
  const Case cases[] = {
      {100.0f, true, true, true},
      {0.0f, true, true, true},
      {100.0f, false, true, false},
      {-1.0f, true, true, false},
      {100.0f, true, false, false},
  };
  for (const auto& c : cases) {
    nerx::WedgeLines l{};
    for (auto& line : l) line.visible = true;
    nerx::PlaceWedgeLines(l, kImg, 10.0f, 20.0f, c.wedgeMax, true, c.showMax, c.dynamicsPage);
    EXPECT_EQ(l[3].visible, c.visible) << c.wedgeMax << c.showMax << c.dynamicsPage;
    EXPECT_EQ(l[4].visible, c.visible);
    EXPECT_TRUE(l[0].visible && l[1].visible && l[2].visible);  // the page switch's
  }
  // Not placed: the red lines keep where they were.
  nerx::WedgeLines l{};
  l[3].x1 = 7.0f;
  nerx::PlaceWedgeLines(l, kImg, 10.0f, 20.0f, -1.0f, false, false, false);
  EXPECT_EQ(l[3].x1, 7.0f);
}

}  // namespace
