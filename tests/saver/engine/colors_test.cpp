#include "engine/colors.h"

#include <cmath>
#include <vector>

#include "core/library_binder.h"
#include "engine/props_form.h"
#include "engine/themes.h"
#include "engine_fixture.h"

namespace {

using namespace nerx;

using ColorsTest = EngineTest;

int32_t Red(int32_t c) { return c & 0xFF; }
int32_t Green(int32_t c) { return (c >> 8) & 0xFF; }
int32_t Blue(int32_t c) { return (c >> 16) & 0xFF; }
int32_t Rgb(int32_t r, int32_t g, int32_t b) { return r + g * 256 + b * 65536; }

TEST_F(ColorsTest, DefaultWheelColours) {
  LoadHueWheel();  // empty store: 100, 150, 180, 255, 315 degrees
  EXPECT_EQ(G_aHueWheelBound, (std::array<int32_t, 5>{284, 427, 512, 725, 896}));
  EXPECT_EQ(G_aHueWheelWidth, (std::array<int32_t, 5>{143, 85, 213, 171, 128}));
  struct Case {
    int32_t hue, colour;
  } const cases[] = {
      {0, Rgb(255, 55, 55)},
      {284, Rgb(255, 255, 55)},                 // start of segment 2, falling towards green
      {1023, Rgb(255, 55, 56)},                 // Int(55 + 200 * (1 - 127/128))
      {1024, Rgb(255, 55, 55)},                 // the hue wraps
      {-1, Rgb(255, 55, 56)},
      {142, Rgb(255, 155, 55)},                 // f = 0.5
      {427, Rgb(55, 255, 55)},
      {512, Rgb(55, 255, 255)},
      {725, Rgb(55, 55, 255)},
      {896, Rgb(255, 55, 255)},
  };
  for (const auto& c : cases) {
    const int32_t got = HueWheelColor(c.hue);
    EXPECT_EQ(got, c.colour) << "hue " << c.hue << ": " << Red(got) << " " << Green(got) << " " << Blue(got);
  }
}

TEST_F(ColorsTest, RampsAreComputedInSingles) {
  // Every ramp value stays within 55..255 and the falling ramp of segment 2
  // meets the rising one of segment 1 at the boundary.
  LoadHueWheel();
  for (int32_t h = 0; h < 1024; ++h) {
    const int32_t c = HueWheelColor(h);
    for (int32_t v : {Red(c), Green(c), Blue(c)}) {
      EXPECT_GE(v, 55) << h;
      EXPECT_LE(v, 255) << h;
    }
  }
  // Segment 1 of width 284: h = 71 gives f = 0.25 exactly: 105.
  EXPECT_EQ(Green(HueWheelColor(71)), 105);
  // Ramps where Single arithmetic and Double arithmetic on the same Single
  // fraction give different levels. Segment 6 of width 20 (boundary 4 at
  // 353 degrees = step 1004): step 1005 falls to 245, not 244.
  store.Set("Advanced", "Adv_HueWheel4", "353");
  LoadHueWheel();
  EXPECT_EQ(G_aHueWheelWidth[4], 20);
  EXPECT_EQ(Blue(HueWheelColor(1005)), 245);
  EXPECT_EQ(Blue(HueWheelColor(1006)), 235);
  // The fixed wheel: 63 degrees falls to 245 and 21 degrees rises to 125.
  EXPECT_EQ(Red(HueDegreesToColor(63)), 245);
  EXPECT_EQ(Green(HueDegreesToColor(21)), 125);
  EXPECT_EQ(Green(HueDegreesToColor(27)), 145);
}

TEST_F(ColorsTest, BoundaryBelowThePreviousOneIsRaised) {
  store.Set("Advanced", "Adv_HueWheel1", "150");
  store.Set("Advanced", "Adv_HueWheel2", "120");
  store.Set("Advanced", "Adv_HueWheel4", "400");
  LoadHueWheel();
  EXPECT_EQ(G_aHueWheelBound[1], 427);
  EXPECT_EQ(G_aHueWheelBound[2], 427);
  EXPECT_EQ(G_aHueWheelWidth[1], 0);  // segment 3 is empty
  EXPECT_EQ(G_aHueWheelBound[4], 1024);
  EXPECT_EQ(G_aHueWheelWidth[4], 0);
  // Hue 426 is the end of segment 2, 427 the start of segment 4.
  EXPECT_EQ(HueWheelColor(427), Rgb(55, 255, 255));
}

TEST_F(ColorsTest, BandSettingsAndAdvancedWindowFields) {
  HueWheelTexts texts = {"90", "abc", "180", "270", "300", "45", "50", "200", "1500"};
  LoadHueWheel(&texts);
  EXPECT_EQ(G_aHueWheelBound[0], 256);
  EXPECT_EQ(G_aHueWheelBound[1], 427);  // not a number: the value stays 150
  EXPECT_FLOAT_EQ(G_sngHwbStart, 128.0f);
  EXPECT_FLOAT_EQ(G_sngHwbLevel, 0.5f);
  EXPECT_FLOAT_EQ(G_sngHwbSpan, 20.48f);
  EXPECT_FLOAT_EQ(G_sngHwbSpeed, 1.5f);
}

TEST(HueDegreesToColor, FixedWheel) {
  EXPECT_EQ(HueDegreesToColor(-30), HueDegreesToColor(330));
  EXPECT_EQ(HueDegreesToColor(720), HueDegreesToColor(0));
  EXPECT_EQ(HueDegreesToColor(0), Rgb(255, 55, 55));
  EXPECT_EQ(HueDegreesToColor(60), Rgb(255, 255, 55));
  EXPECT_EQ(HueDegreesToColor(30), Rgb(255, 155, 55));
  EXPECT_EQ(HueDegreesToColor(120), Rgb(55, 255, 55));
  EXPECT_EQ(HueDegreesToColor(180), Rgb(55, 255, 255));
  EXPECT_EQ(HueDegreesToColor(240), Rgb(55, 55, 255));
  EXPECT_EQ(HueDegreesToColor(300), Rgb(255, 55, 255));
  EXPECT_EQ(HueDegreesToColor(359), Rgb(255, 55, 58));  // Int(55 + 200 * (1 - 59/60))
  EXPECT_EQ(HueDegreesToColor(-2147483647 - 1), HueDegreesToColor(-2147483647 - 1 + 360 * 5965232));
}

TEST_F(ColorsTest, SwapAndWhiten) {
  EXPECT_EQ(SwapRedBlue(Rgb(255, 55, 55)), Rgb(55, 55, 255));
  EXPECT_EQ(SwapRedBlue(0x12345678), 0x12785634);
  G_lBitsPerPixel = 16;
  EXPECT_EQ(SwapRedBlue(0x123456), 0x123456);
  G_lBitsPerPixel = 32;

  EXPECT_EQ(WhitenColor(Rgb(55, 55, 55), 0.5f), Rgb(155, 155, 155));
  EXPECT_EQ(WhitenColor(Rgb(0, 0, 0), 0.0f), 0);
  EXPECT_EQ(WhitenColor(Rgb(10, 20, 30), 1.0f), Rgb(255, 255, 255));
  // Green and blue move by whole levels (0.3 * 255 = 76.5 -> 76); red keeps
  // its fraction until the sum is rounded half to even (76.5 -> 76, and
  // 0.3f is a little above 0.3, so 76.50000...1 -> 77).
  EXPECT_EQ(WhitenColor(0, 0.3f), Rgb(77, 76, 76));
  EXPECT_EQ(WhitenColor(0, 0.25f), Rgb(64, 63, 63));  // 63.75
  // Fractions outside 0..1 are held to it.
  EXPECT_EQ(WhitenColor(Rgb(10, 20, 30), 1.5f), Rgb(255, 255, 255));
  EXPECT_EQ(WhitenColor(Rgb(10, 20, 30), -0.5f), Rgb(10, 20, 30));
  EXPECT_EQ(WhitenColor(Rgb(10, 20, 30), std::nanf("")), Rgb(10, 20, 30));
  // The fourth byte is dropped.
  EXPECT_EQ(WhitenColor(static_cast<int32_t>(0x7F000000u | 55), 0.0f), 55);
}

TEST_F(ColorsTest, BandCoverageAroundTheWrap) {
  // Level 0.5, span 20.48 (Adv_HWB_BSpan 200), position 1020.
  std::vector<int32_t> source(1024, Rgb(55, 55, 55)), target(1024, -1);
  G_sngHwbLevel = 0.5f;
  G_sngHwbSpan = 20.48f;
  G_sngHwbStart = 1020.0f;
  ApplyBrightnessBand(target.data(), source.data(), true, false);
  EXPECT_EQ(target[1020], Rgb(155, 155, 155));  // the centre by one half
  for (int32_t i = 0; i < 1024; ++i) {
    const bool inside = (i >= 1000 && i <= 1023) || i <= 16;
    if (inside) {
      EXPECT_GE(Red(target[i]), 55) << i;
      if (i >= 1001 || i <= 15) {
        EXPECT_GT(Red(target[i]), 55) << i;  // the two outermost get w < 0.001
      }
    } else {
      EXPECT_EQ(target[i], source[i]) << i;
    }
  }
  // Symmetric around the centre.
  for (int32_t k = 1; k <= 20; ++k) EXPECT_EQ(target[(1020 + k) & 1023], target[(1020 - k) & 1023]) << k;

  // A span whose edge entries are visibly whitened: 2.6 rounds to 3 entries
  // on each side, and the third gets w = 1 * (cos(3 pi / 2.6) / 2 + 1/2).
  std::vector<int32_t> black(1024, 0), out(1024, 0);
  G_sngHwbLevel = 1.0f;
  G_sngHwbSpan = 2.6f;
  G_sngHwbStart = 0.0f;
  ApplyBrightnessBand(out.data(), black.data(), true, false);
  const float w3 = static_cast<float>(std::cos(3 * static_cast<double>(static_cast<float>(3.14159265358979 / 2.6f))) * 0.5 + 0.5);
  EXPECT_EQ(Green(out[3]), static_cast<int32_t>(w3 * 255.0));
  EXPECT_GT(Green(out[3]), 0);
  EXPECT_EQ(out[3], out[1021]);
  EXPECT_EQ(out[4], 0);
  EXPECT_EQ(out[1020], 0);
  EXPECT_EQ(out[0], Rgb(255, 255, 255));
}

TEST_F(ColorsTest, BandGateAdvanceAndWideSpan) {
  std::vector<int32_t> source(1024, Rgb(55, 55, 55)), target(1024, 7);
  // Level or span 0: the target stays as it is.
  G_sngHwbLevel = 0.0f;
  G_sngHwbSpan = 10.0f;
  ApplyBrightnessBand(target.data(), source.data(), true, true);
  EXPECT_EQ(target[0], 7);

  // Advancing wraps at 1024; the same whole position is not applied twice
  // unless forced.
  G_sngHwbLevel = 1.0f;
  G_sngHwbSpan = 4.0f;
  G_sngHwbSpeed = 0.75f;
  G_sngHwbStart = 1023.5f;
  ApplyBrightnessBand(target.data(), source.data(), false, true);
  EXPECT_FLOAT_EQ(G_sngHwbStart, 0.25f);
  // Position 0 equals the initial "last applied" 0: nothing happened.
  EXPECT_EQ(target[0], 7);
  ApplyBrightnessBand(target.data(), source.data(), false, true);  // 1.0
  EXPECT_EQ(target[1], Rgb(255, 255, 255));
  target.assign(1024, 7);
  ApplyBrightnessBand(target.data(), source.data(), false, false);  // still 1
  EXPECT_EQ(target[1], 7);
  ApplyBrightnessBand(target.data(), source.data(), true, false);
  EXPECT_EQ(target[1], Rgb(255, 255, 255));

  // A span of 512 or more covers the whole wheel, with a floor.
  G_sngHwbLevel = 1.0f;
  G_sngHwbSpan = 768.0f;  // floor 0.5
  G_sngHwbStart = 0.0f;
  ApplyBrightnessBand(target.data(), source.data(), true, false);
  for (int32_t i = 0; i < 1024; ++i) EXPECT_GE(Green(target[i]), 155) << i;
}

TEST_F(ColorsTest, BuildPaletteSwapsAndBands) {
  LoadHueWheel();
  BuildPalette(true, false);
  EXPECT_EQ(G_aBasePalette[0], SwapRedBlue(HueWheelColor(0)));
  EXPECT_EQ(G_aHueColors, G_aBasePalette);
  G_sngHwbLevel = 0.5f;
  G_sngHwbSpan = 2.0f;
  G_sngHwbStart = 100.0f;
  BuildPalette(true, true);
  EXPECT_EQ(G_aHueColors[100], WhitenColor(G_aBasePalette[100], 0.5f));
  EXPECT_EQ(G_aHueColors[200], G_aBasePalette[200]);
}

TEST_F(ColorsTest, ColourSettingsFromEachSource) {
  // The store.
  store.Set("GenColor", "HWC_ConeBright", "150");
  store.Set("GenColor", "HWC_ConeTwist", "-1500");
  store.Set("GenColor", "HWC_WedgeMin", "90");
  store.Set("GenColor", "HWC_StartFra", "0.5");
  store.Set("GenColor", "HWC_StartAng", "400");
  LoadColorSettings();
  EXPECT_EQ(G_tColor.lConeBright, 100);
  EXPECT_EQ(G_tColor.lConeTwist, -999);
  EXPECT_EQ(G_tColor.lWedgeMin, 256);
  EXPECT_EQ(G_tColor.lWedgeMax, 1024);
  EXPECT_EQ(G_tColor.sngStartFra, 1.0f);
  EXPECT_EQ(G_tColor.lStartAng, 1024);

  // A theme record: theme 16 has a start period of 0, raised to 1.
  LoadColorSettings(GetThemeRecord(16), 20);
  EXPECT_EQ(G_tColor.lConeBlack, 10);
  EXPECT_EQ(G_tColor.lWedgeMin, 0);
  EXPECT_EQ(G_tColor.lWedgeFra, 1);
  EXPECT_EQ(G_tColor.sngStartFra, 1.0f);
  EXPECT_EQ(G_tColor.lStartAng, 683);  // 240 * 2.8444445 = 682.67
  LoadColorSettings(GetThemeRecord(17), 20);
  EXPECT_EQ(G_tColor.lConeTwist, -120);
  EXPECT_EQ(G_tColor.sngStartFra, 12000.0f);

  // Fractions in a record: whole values round half to even, the start
  // period stays a fraction.
  LoadColorSettings("2.5, 3.5, 0, 0, , 1.5, 0, 2.5, 1.5, 0", 0);
  EXPECT_EQ(G_tColor.lConeBright, 2);
  EXPECT_EQ(G_tColor.lConeBlack, 4);
  EXPECT_EQ(G_tColor.lWedgeMin, 6);   // 2 degrees
  EXPECT_EQ(G_tColor.lWedgeFra, 2);
  EXPECT_EQ(G_tColor.sngStartFra, 1.5f);
}

TEST_F(ColorsTest, AnimateColorsStep) {
  G_tColor.lWedgeMin = 100;
  G_tColor.lWedgeMax = 300;
  G_tColor.lWedgeFra = 1;  // sin(2 pi * frame) = 0: the wedge stays at the middle
  G_tColor.sngStartFra = 1.0f;
  double hue = 10.0, phase = 0.0;
  int32_t wedge = -1;
  for (int frame = 1; frame <= 3; ++frame) {
    AnimateColors(hue, phase, wedge, false, false);
    EXPECT_EQ(wedge, 200);
    EXPECT_DOUBLE_EQ(hue, 10.0);  // a full turn per frame: it stands still
  }
  EXPECT_DOUBLE_EQ(phase, 3 * 6.28318530717958);

  // The hue step is a Single: 1024 / 6000 in float, added to a Double.
  G_tColor.sngStartFra = 6000.0f;
  G_tColor.lWedgeFra = 2000;
  hue = 0.0;
  phase = 0.0;
  AnimateColors(hue, phase, wedge, false, false);
  EXPECT_EQ(hue, static_cast<double>(1024.0f / 6000.0f));
  EXPECT_EQ(wedge, static_cast<int32_t>(std::nearbyint(200 + 100 * std::sin(6.28318530717958 / 2000))));
}

TEST_F(ColorsTest, ConeBuilderGetsTheTablesSettingsAndBand) {
  struct Call {
    const uint32_t* hue;
    uint32_t* cone;
    int32_t force, bright, black, bias, twist;
    float level, span, key;
  };
  std::vector<Call> calls;
  lib::CalcHueConeBrightness.InstallFake([&](const uint32_t* h, uint32_t* c, int32_t f, int32_t b, int32_t k,
                                             int32_t bias, int32_t t, float l, float s, float key) {
    calls.push_back({h, c, f, b, k, bias, t, l, s, key});
  });
  G_tColor.lConeBright = 90;
  G_tColor.lConeBlack = 20;
  G_tColor.lConeBBias = 140;
  G_tColor.lConeTwist = -45;
  G_sngHwbLevel = 0.25f;
  G_sngHwbSpan = 8.0f;
  G_sngHwbSpeed = 2.0f;
  G_sngHwbStart = 10.0f;
  double hue = 0, phase = 0;
  int32_t wedge = 0;
  AnimateColors(hue, phase, wedge, false, true);
  AnimateColors(hue, phase, wedge, false, false);
  lib::ResetBindings();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].hue, reinterpret_cast<const uint32_t*>(G_aHueColors.data()));
  EXPECT_EQ(calls[0].cone, reinterpret_cast<uint32_t*>(G_aConePalette.data()));
  EXPECT_EQ(calls[0].force, 1);
  EXPECT_EQ(calls[1].force, 0);
  EXPECT_EQ(calls[0].bright, 90);
  EXPECT_EQ(calls[0].black, 20);
  EXPECT_EQ(calls[0].bias, 140);
  EXPECT_EQ(calls[0].twist, -45);
  EXPECT_EQ(calls[0].level, 0.25f);
  EXPECT_EQ(calls[0].span, 8.0f);
  // The band moved before the call: the key is the advanced position.
  EXPECT_EQ(calls[0].key, 12.0f);
  EXPECT_EQ(calls[1].key, 14.0f);
}

TEST_F(ColorsTest, PreviewHooksInPropertiesMode) {
  std::vector<std::string> calls;
  float lastStart = -1, lastWedge = -1, lastMax = 0;
  G_tColorPreview.drawHueCone = [&] { calls.push_back("cone"); };
  G_tColorPreview.drawWedgeLines = [&](float s, float w, float m, bool deg, bool showMax) {
    calls.push_back("wedge");
    lastStart = s;
    lastWedge = w;
    lastMax = m;
    EXPECT_FALSE(deg);
    EXPECT_FALSE(showMax);
  };
  double hue = 0, phase = 0;
  int32_t wedge = 0;
  AnimateColors(hue, phase, wedge, false, false);
  EXPECT_TRUE(calls.empty());
  AnimateColors(hue, phase, wedge, true, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"wedge"}));  // no band: no cone redraw
  EXPECT_FLOAT_EQ(lastStart, static_cast<float>(hue));
  EXPECT_FLOAT_EQ(lastWedge, static_cast<float>(wedge));
  EXPECT_EQ(lastMax, -1.0f);
  calls.clear();
  G_sngHwbLevel = 0.2f;
  G_sngHwbSpan = 3.0f;
  AnimateColors(hue, phase, wedge, true, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"cone", "wedge"}));

  int drawn = 0;
  store.Set("Advanced", "Adv_HueWheel0", "90");
  RefreshHuePreview([&] { ++drawn; });
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(G_aHueWheelBound[0], 256);
}

}  // namespace
