/*
 * Pins the built-in theme table and the loading of effect, colour, cycling and filter settings
 * from a theme, from the store and from the properties window. The plain tests read the tables
 * directly: a record is fetched by theme number, split by field index and compared with the
 * numbers below. The fixture tests call a loader and then read the global settings it filled, so
 * whatever a test needs in the store or in the performance multiplier has to be set before the
 * load. Each load overwrites those globals, so a test that compares two loads copies them in
 * between.
 */
#include "engine/themes.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/colors.h"
#include "engine/cycle_props.h"
#include "engine/filters.h"
#include "engine/props_form.h"
#include "engine_fixture.h"

namespace {

using namespace nerx;

using ThemesTest = EngineTest;

// Fields count from 0, and an index outside the text gives the same empty string as an empty
// field, so a caller cannot tell the two apart. In "1, 2, " index 2 is the empty piece after the
// last comma and index 3 is past the end, yet both read as "".
TEST(GetCsvField, Table) {
  struct Case {
    const char* text;
    int32_t index;
    const char* field;
  } const cases[] = {
      {"a, b ,c", 0, "a"},
      {"a, b ,c", 1, "b"},
      {"a, b ,c", 2, "c"},
      {"a, b ,c", 3, ""},
      {"a, b ,c", -1, ""},
      {"", 0, ""},
      {"", 1, ""},
      {"a,,c", 1, ""},
      {"  x  ", 0, "x"},
      {"a,\tb\t", 1, "\tb\t"},  // only blanks are trimmed
      {"1, 2, ", 2, ""},
      {"1, 2, ", 3, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetCsvField(c.text, c.index), c.field) << '"' << c.text << "\" " << c.index;
  }
}

// The 37 values of every built-in theme as the effect, colour and cycling
// tables give them (fields 18, 19 and 24 left out).
const int kExpected[24][34] = {
    {1, 1, 50000, 10, 150, 3, 95, 1500, 3000, 3, 1, 1, 1, 1250, 9, 0, 500, 240, 100, 30, 120, 30, 150, 360, 2000, 6000, 180, 0, 100, 1000, 1000, 95, 95, 1000},
    {1, 2, 60000, 15, 50, 1, 95, 1500, 1000, 1, 1, 1, 1, 2000, 0, 0, 500, 240, 100, 0, 100, -45, 240, 360, 3000, 8000, 240, 0, 100, 1000, 1000, 95, 95, 1000},
    {1, 1, 40000, 2, 2500, 7, 90, 250, 200, 1, 0, 1, 1, 250, 0, 0, 500, 240, 100, 20, 140, 15, 40, 100, 3000, 2000, 0, 0, 100, 1000, 1000, 90, 90, 1000},
    {1, 1, 40000, 3, 2500, 3, 90, 500, 60, 1, 1, 1, 1, 400, 0, 0, 500, 240, 100, 35, 120, 30, 75, 150, 3000, 5000, 0, 0, 100, 1000, 1000, 90, 90, 1000},
    {1, 2, 40000, 3, 750, 3, 85, 750, 1000, 1, 1, 1, 1, 1000, 0, 0, 500, 240, 100, 25, 120, 30, 50, 125, 4000, 6000, 0, 0, 100, 1000, 1000, 85, 85, 1000},
    {3, 1, 45000, 15, 150, 3, 88, 750, 1500, 1, 1, 1, 1, 1600, 0, 0, 500, 240, 100, 40, 135, -30, 60, 240, 4000, 6000, 150, 0, 100, 1000, 1000, 88, 88, 1000},
    {1, 2, 45000, 10, 100, 2, 90, 1500, 3000, 3, 1, 1, 1, 1000, 0, 0, 500, 240, 100, 25, 120, 30, 50, 360, 4000, 6000, 0, 0, 100, 1000, 1000, 90, 90, 1000},
    {1, 1, 50000, 15, 10000, 5, 95, 300, 32, 1, 1, 1, 1, 225, 0, 0, 500, 240, 100, 30, 135, 30, 10, 30, 2000, 3000, 0, 0, 100, 1000, 1000, 95, 95, 1000},
    {1, 1, 50000, 30, 150, 4, 95, 1000, 200, 1, 1, 1, 1, 1500, 11, 0, 500, 240, 100, 30, 120, -60, 150, 360, 2000, 6000, 180, 0, 100, 1000, 1000, 95, 95, 1000},
    {1, 1, 45000, 6, 150, 2, 96, 1250, 1600, 5, 1, 1, 1, 2500, 5, 0, 500, 240, 100, 25, 130, 50, 200, 360, 4000, 6000, 150, 0, 100, 1000, 1000, 96, 96, 1000},
    {1, 1, 50000, 1, 400, 3, 97, 750, 1200, 60, 1, 1, 1, 1000, 2, 0, 500, 240, 100, 25, 120, 30, 100, 250, 4000, 6000, 200, 0, 100, 1000, 1000, 97, 97, 1000},
    {1, 1, 40000, 30, 550, 3, 92, 750, 400, 1, 1, 1, 1, 1000, 0, 0, 500, 240, 100, 25, 120, 30, 150, 360, 1800, 3000, 0, 0, 100, 1000, 1000, 92, 92, 1000},
    {1, 1, 45000, 200, 7000, 5, 97, 500, 500, 1, 1, 1, 1, 200, 0, 0, 500, 240, 100, 36, 160, 30, 40, 100, 1800, 4800, 260, 0, 100, 1000, 1000, 97, 97, 1000},
    {1, 1, 45000, 30, 600, 3, 92, 1500, 400, 1, 1, 1, 1, 1000, 0, 0, 500, 240, 100, 25, 120, 30, 100, 360, 1800, 3000, 0, 1, 100, 1000, 500, 92, 92, 1000},
    {1, 1, 40000, 30, 600, 3, 92, 1000, 400, 1, 1, 1, 1, 1000, 0, 0, 500, 240, 100, 25, 120, 30, 120, 360, 1800, 3000, 180, 1, 600, 600, 1000, 80, 100, 500},
    {1, 1, 25000, 15, 150, 0, 75, 1000, 9999, 1, 1, 1, 1, 1000, 0, 1, 500, 240, 100, 10, 120, 30, 0, 0, 1, 0, 240, 0, 100, 1000, 1000, 75, 75, 1000},
    {1, 1, 50000, 12, 600, 5, 93, 1000, 1000, 4, 3, 1, 1, 900, 9, 0, 500, 240, 100, 30, 120, -120, 115, 135, 1, 12000, 180, 0, 500, 1000, 1000, 93, 93, 1000},
    {1, 1, 60000, 100, 2500, 6, 92, 1500, 250, 1, 1, 1, 1, 1000, 10, 0, 500, 240, 100, 25, 120, 30, 30, 60, 4000, 1500, 210, 0, 1250, 4000, 1000, 92, 92, 1000},
    {1, 1, 60000, 2, 25, 3, 94, 2000, 500, 8, 1, 1, 1, 3600, 6, 0, 500, 240, 100, 25, 120, 30, 200, 360, 2000, 7500, 180, 0, 15, 50, 1000, 94, 94, 1000},
    {1, 1, 50000, 25, 50, 4, 85, 1000, 750, 1, 0, 0, 1, 400, 12, 0, 500, 240, 100, 25, 120, 30, 50, 100, 1800, 6000, 270, 0, 25, 75, 1000, 85, 85, 1250},
    {1, 1, 55000, 30, 100, 5, 92, 1000, 2000, 1, 1, 1, 0, 2250, 13, 0, 500, 240, 100, 30, 120, 30, 100, 250, 2000, 12000, 345, 0, 80, 125, 1000, 92, 92, 1250},
    {1, 1, 60000, 45, 750, 5, 90, 2000, 1500, 3, 1, 1, 1, 3600, 0, 0, 500, 240, 100, 33, 100, 45, 75, 175, 3000, 7200, 75, 0, 800, 1250, 2000, 90, 90, 2250},
    {1, 1, 60000, 1, 250, 7, 90, 1000, 2000, 99, 1, 1, 1, 750, 0, 0, 500, 240, 100, 25, 120, 30, 75, 125, 2400, 9600, 305, 0, 40, 60, 1800, 90, 90, 2500},
    {1, 1, 60000, 1, 70, 4, 86, 2000, 1000, 15, 2, 1, 1, 3000, 5, 0, 500, 240, 100, 40, 130, 75, 180, 360, 2400, 6000, 120, 0, 60, 120, 2500, 86, 86, 2250},
};

TEST(ThemeRecords, EveryRecordHoldsItsValues) {
  // Themes count from 1 to 24. Number 0 stands for no theme and has no record, like the numbers
  // just outside the list.
  EXPECT_EQ(GetThemeRecord(0), "");
  EXPECT_EQ(GetThemeRecord(25), "");
  EXPECT_EQ(GetThemeRecord(-1), "");
  for (int t = 1; t <= 24; ++t) {
    const std::string record = GetThemeRecord(t);
    // Stops the test for a shorter record, because size() - 2 is unsigned and would wrap round,
    // making substr throw.
    ASSERT_GE(record.size(), 2u);
    EXPECT_EQ(record.substr(record.size() - 2), ", ") << "theme " << t;
    // 37 fields before the trailing comma: 37 commas in all.
    EXPECT_EQ(std::count(record.begin(), record.end(), ','), 37) << "theme " << t;
    // The closing comma leaves one more, empty field at index 37, which shows that no value
    // follows the last real one.
    EXPECT_EQ(GetCsvField(record, 37), "") << "theme " << t;
    // Runs behind f, because the table leaves out the three empty fields: 37 - 3 = 34 columns.
    // Field 17 is column 17, field 20 is column 18 and field 25 is column 22. A field that becomes
    // filled needs a new column here and one skip less.
    int column = 0;
    for (int f = 0; f < 37; ++f) {
      const std::string field = GetCsvField(record, f);
      if (f == 18 || f == 19 || f == 24) {
        EXPECT_EQ(field, "") << "theme " << t << " field " << f;
        continue;
      }
      // Compares text and not numbers, so a value written as "050" or "50.0" would fail although
      // it reads as 50.
      EXPECT_EQ(field, std::to_string(kExpected[t - 1][column])) << "theme " << t << " field " << f;
      ++column;
    }
  }
}

// Choosing theme 1 and starting with nothing stored have to give the same picture, so a change to
// either side needs the same change in the other.
TEST(ThemeRecords, ThemeOneEqualsTheStoredDefaults) {
  // Registry defaults of fields 0..17, the colour fields and the cycling switch.
  const char* defaults[] = {"1",   "1",   "50000", "10",  "150", "3",   "95",   "1500", "3000", "3",
                            "1",   "1",   "1",     "1250", "9",  "0",   "500",  "240",  "",     "",
                            "100", "30",  "120",   "30",  "",    "150", "360",  "2000", "6000", "180", "0"};
  const std::string record = GetThemeRecord(1);
  // Stops at the cycling switch. The six cycling fields 31 to 36 differ on purpose: theme 1 has
  // 100, 1000, 1000 for the first property, where the factory values are 600, 600, 3000.
  for (int f = 0; f <= 30; ++f) EXPECT_EQ(GetCsvField(record, f), defaults[f]) << "field " << f;
}

TEST(ThemeNames, NamesAndList) {
  EXPECT_EQ(ThemeName(0), "< NONE >");
  EXPECT_EQ(ThemeName(9), "Expanding Disk");
  EXPECT_EQ(ThemeName(16), "Sample Sterographic Ocillator");
  EXPECT_EQ(ThemeName(24), "Concentric Point Shells");
  EXPECT_EQ(ThemeName(25), "");
  EXPECT_EQ(ThemeName(-1), "");
  const std::string names(kThemeNames);
  // A tab ends each name instead of separating two: 24 themes and the "< NONE >" entry make 25
  // tabs, the last of them at the very end.
  EXPECT_EQ(std::count(names.begin(), names.end(), '\t'), 25);
  EXPECT_EQ(names.back(), '\t');

  // Stands in for a list control and keeps the items in the order they were added, which is what
  // ties a list row to a theme number.
  struct Recorder : ThemeListSink {
    std::vector<std::string> items;
    void AddItem(const std::string& text) override { items.push_back(text); }
  };
  Recorder all, themes;
  FillThemeList(all, false);
  // With true the "< NONE >" entry is left out, so row k holds theme k + 1. With false the row
  // number is the theme number itself.
  FillThemeList(themes, true);
  // The counts are asserted before any indexing, since a short list would otherwise be read past
  // its end.
  ASSERT_EQ(all.items.size(), 25u);
  ASSERT_EQ(themes.items.size(), 24u);
  EXPECT_EQ(all.items[0], "< NONE >");
  EXPECT_EQ(themes.items[0], "Nested Globes of Latitudes");
  for (int k = 0; k < 24; ++k) EXPECT_EQ(themes.items[k], ThemeName(k + 1));
}

// The row picks the cycled property, 0 for gravity and 1 for blending. Columns 3 to 5 are the
// minimum, maximum and frame count that an empty store yields: 600, 600, 3000 and 90, 96, 1200. A
// row outside the table reads as 0.
TEST(CycleLimit, TableCells) {
  EXPECT_EQ(std::string(kCycleLimitTable).size(), 120u);
  const float expected[2][6] = {{1, 30000, 5, 600, 600, 3000}, {0, 100, 3, 90, 96, 1200}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 6; ++c) EXPECT_EQ(CycleLimit(r, c), expected[r][c]) << r << "," << c;
  }
  EXPECT_EQ(CycleLimit(2, 0), 0.0f);
  EXPECT_EQ(CycleLimit(-1, 0), 0.0f);
}

TEST_F(ThemesTest, ParseCyclePropsReadsSixFields) {
  // The second argument is the index of the first of the six fields: 31 in a full theme record, 0
  // in a bare list. The order is minimum, maximum, frames for property 0, then the same for
  // property 1.
  ParseCycleProps(GetThemeRecord(15), 31);
  EXPECT_EQ(G_aCycleMin[0], 600.0f);
  EXPECT_EQ(G_aCycleMax[0], 600.0f);
  EXPECT_EQ(G_aCycleFrames[0], 1000);
  EXPECT_EQ(G_aCycleMin[1], 80.0f);
  EXPECT_EQ(G_aCycleMax[1], 100.0f);
  EXPECT_EQ(G_aCycleFrames[1], 500);
  // Fractions stay Singles, periods are rounded half to even.
  ParseCycleProps("0.5, 2.5, 2.5, 1.25, 3.5, 3.5", 0);
  EXPECT_EQ(G_aCycleMin[0], 0.5f);
  EXPECT_EQ(G_aCycleMax[0], 2.5f);
  // 2.5 becomes 2 while 3.5 becomes 4 below. Rounding halves upwards would give 3 here, so this is
  // the value that tells the two rules apart.
  EXPECT_EQ(G_aCycleFrames[0], 2);
  EXPECT_EQ(G_aCycleMin[1], 1.25f);
  EXPECT_EQ(G_aCycleFrames[1], 4);
}

// Everything LoadEffectSettings fills, for comparing two loads.
struct Loaded {
  EffectSettings e;
  int32_t blend;
  ColorSettings c;
  std::array<float, 2> cmin, cmax;
  std::array<int32_t, 2> cfra;
};
// Copies the globals by value, so the result survives the next load. The list follows the member
// order of Loaded and has to change along with it.
Loaded Snapshot() { return {G_tEffect, G_lBlendMult, G_tColor, G_aCycleMin, G_aCycleMax, G_aCycleFrames}; }

// Leaves out cmin, cmax and cfra, because theme 1 and an empty store differ there; the caller
// checks those separately. Comparing member by member makes a failure name the setting that
// differs.
void ExpectSameEffectAndColour(const Loaded& a, const Loaded& b) {
  EXPECT_EQ(a.e.lEmitters, b.e.lEmitters);
  EXPECT_EQ(a.e.lAttractors, b.e.lAttractors);
  EXPECT_EQ(a.e.lPixels, b.e.lPixels);
  EXPECT_EQ(a.e.sngESpeed, b.e.sngESpeed);
  EXPECT_EQ(a.e.sngGravity, b.e.sngGravity);
  EXPECT_EQ(a.e.lARadius, b.e.lARadius);
  EXPECT_EQ(a.e.lRefresh, b.e.lRefresh);
  EXPECT_EQ(a.e.lSplnSteps, b.e.lSplnSteps);
  EXPECT_EQ(a.e.lExpShells, b.e.lExpShells);
  EXPECT_EQ(a.e.lColorComp, b.e.lColorComp);
  EXPECT_EQ(a.e.lBrightComp, b.e.lBrightComp);
  EXPECT_EQ(a.e.lBrightCycle, b.e.lBrightCycle);
  EXPECT_EQ(a.e.lBrightMult, b.e.lBrightMult);
  EXPECT_EQ(a.e.lEmitPattern, b.e.lEmitPattern);
  EXPECT_EQ(a.e.lStereoOn, b.e.lStereoOn);
  EXPECT_EQ(a.e.sngStereoSep, b.e.sngStereoSep);
  EXPECT_EQ(a.e.lStereoHue, b.e.lStereoHue);
  EXPECT_EQ(a.e.bCycleProps, b.e.bCycleProps);
  EXPECT_EQ(a.blend, b.blend);
  EXPECT_EQ(a.c.lConeBright, b.c.lConeBright);
  EXPECT_EQ(a.c.lConeBlack, b.c.lConeBlack);
  EXPECT_EQ(a.c.lConeBBias, b.c.lConeBBias);
  EXPECT_EQ(a.c.lConeTwist, b.c.lConeTwist);
  EXPECT_EQ(a.c.lWedgeMin, b.c.lWedgeMin);
  EXPECT_EQ(a.c.lWedgeMax, b.c.lWedgeMax);
  EXPECT_EQ(a.c.lWedgeFra, b.c.lWedgeFra);
  EXPECT_EQ(a.c.sngStartFra, b.c.sngStartFra);
  EXPECT_EQ(a.c.lStartAng, b.c.lStartAng);
}

TEST_F(ThemesTest, ThemeOneAndEmptyStoreLoadTheSameLookWithTheMultiplier) {
  for (float m : {1.0f, 0.5f, 1.7f}) {
    // Both multipliers get the same value, because a theme scales its particle count by the global
    // and the stored count by the argument. With different values the two counts would not match.
    G_sngPerfMult = m;
    LoadEffectSettings(1, m);
    const Loaded theme = Snapshot();
    // Clears what the theme load left behind, so that the second load cannot pass by leaving old
    // values in place. The -1 is a count no load can produce, as the lowest is 10.
    G_tEffect = EffectSettings{};
    G_tEffect.lPixels = -1;
    LoadEffectSettings(0, m);
    const Loaded stored = Snapshot();
    ExpectSameEffectAndColour(theme, stored);
    // The product is taken in double and rounded to the nearest whole number: 50000 * 0.5 gives
    // 25000 and 50000 * 1.7 gives 85000.
    EXPECT_EQ(stored.e.lPixels, static_cast<int32_t>(std::nearbyint(50000.0 * m))) << m;

    // Theme 1 cycles gravity 100..1000 over 1000 frames and blending
    // 95..95; the empty store gives the factory columns.
    EXPECT_EQ(theme.cmin, (std::array<float, 2>{100.0f, 95.0f}));
    EXPECT_EQ(theme.cmax, (std::array<float, 2>{1000.0f, 95.0f}));
    EXPECT_EQ(theme.cfra, (std::array<int32_t, 2>{1000, 1000}));
    EXPECT_EQ(stored.cmin, (std::array<float, 2>{600.0f, 90.0f}));
    EXPECT_EQ(stored.cmax, (std::array<float, 2>{600.0f, 96.0f}));
    EXPECT_EQ(stored.cfra, (std::array<int32_t, 2>{3000, 1200}));
  }
}

// Each row sets the two multipliers apart to show which one counts. Theme 2 has 60000 particles,
// and 60000 * 0.5 = 30000. The stored default of 50000 times 2 is 100000, cut to 99999; had the
// global 0.5 applied as well, it would be 50000. At the low end 50000 * 0.0001 = 5 is raised to
// 10.
TEST_F(ThemesTest, ParticleCountFollowsTheRightMultiplier) {
  struct Case {
    int32_t theme;
    float perfMult, argument;
    int32_t pixels;
  } const cases[] = {
      {2, 1.0f, 0.5f, 60000},   // a theme ignores the argument
      {2, 0.5f, 1.0f, 30000},   // and follows the performance multiplier
      {0, 0.5f, 2.0f, 99999},   // the stored count follows the argument, held to the run's range
      {0, 1.0f, 0.0001f, 10},
      {0, 1.0f, 1e30f, 99999},  // no overflow of the conversion
      {3, 1e30f, 1.0f, 99999},
  };
  for (const auto& c : cases) {
    G_sngPerfMult = c.perfMult;
    LoadEffectSettings(c.theme, c.argument);
    // The rows with 1e30 need the limit applied before the conversion to an integer, because
    // converting a float that does not fit is undefined in C++.
    EXPECT_EQ(G_tEffect.lPixels, c.pixels) << c.theme << " " << c.perfMult << " " << c.argument;
  }
}

TEST_F(ThemesTest, StoredValuesAndTheFilterLoad) {
  store.Set("Veltrane", "Velt_Emitters", "4");
  store.Set("Veltrane", "Velt_ESpeed", "12.5");
  store.Set("Veltrane", "Velt_StereoSep", "750");
  // In the store -1 switches cycling on, unlike in the properties window, where 1 is the value
  // that does.
  store.Set("Veltrane", "VeltCycleProps", "-1");
  store.Set("Veltrane", "Velt_BlendMult", "80");
  // Angles are stored in degrees and loaded as steps of a 1024-step circle: 90 * 1024 / 360 = 256.
  store.Set("GenColor", "HWC_StartAng", "90");
  store.Set("CycleProps", "PropCycle_01_Max", "99.5");
  store.Set("DirectX", "DX_FilterIndex", "8");
  // Only green is set. It sits in the middle byte of the mask, so 12 becomes 12 * 256 = 3072 while
  // red and blue stay 0.
  store.Set("DirectX", "DX_FilterMaskG", "12");
  LoadEffectSettings(0, 1.0f);
  EXPECT_EQ(G_tEffect.lEmitters, 4);
  EXPECT_EQ(G_tEffect.sngESpeed, 12.5f);
  EXPECT_EQ(G_tEffect.sngStereoSep, 750.0f);
  EXPECT_TRUE(G_tEffect.bCycleProps);
  EXPECT_EQ(G_lBlendMult, 80);
  EXPECT_EQ(G_tColor.lStartAng, 256);
  EXPECT_EQ(G_aCycleMax[1], 99.5f);
  EXPECT_EQ(G_lFilterMode, kFilterXor);
  EXPECT_EQ(G_lFilterMask, 12 * 256);

  // A theme keeps the stored filter too.
  LoadEffectSettings(14, 1.0f);
  EXPECT_EQ(G_lFilterMode, kFilterXor);
  EXPECT_TRUE(G_tEffect.bCycleProps);  // theme 14 cycles
  // The blend value now comes from the record of theme 14, not from the 80 still in the store.
  EXPECT_EQ(G_lBlendMult, 92);
}

TEST_F(ThemesTest, ThemeOutsideTheListReadsAsZeros) {
  // Theme 30 has no record, so every field reads as an empty text and converts to 0. The load
  // still finishes, and only the lower limits lift values above 0.
  LoadEffectSettings(30, 1.0f);
  EXPECT_EQ(G_tEffect.lEmitters, 0);
  EXPECT_EQ(G_tEffect.lPixels, 10);  // the count is held to the run's lowest
  EXPECT_EQ(G_tEffect.sngGravity, 0.0f);
  EXPECT_EQ(G_lBlendMult, 0);
  EXPECT_FALSE(G_tEffect.bCycleProps);
  // The colour loader raises what must be at least 1.
  EXPECT_EQ(G_tColor.lWedgeFra, 1);
  EXPECT_EQ(G_tColor.sngStartFra, 1.0f);
}

TEST_F(ThemesTest, PropertiesWindowValuesAreClampedToTheWindowRanges) {
  PropsFormValues form;
  // Position decides the meaning, and most filled entries lie beyond a limit: "12" emitters become
  // 9, "0" attractors become 1, and the last two, "10000" and "360", become a separation of 9999
  // and a hue of 359.
  form.txtVelt = {"12", "0", "abc", "1000.4", "30000.5", "7", "", "12000", "-3", "100", "99999",
                  "",   "",  "",    "",       "",        "",  "", "",      "",   "10000", "360"};
  form.txtBlendMult = "101";
  form.txtDesktopBlend = {"150", "-1"};
  // Entry 11 passes two limits: 10000 is cut to 9999 by the window, then to 360 degrees by the
  // colour table, which is the full circle of 1024 steps. Entry 14 holds 45 degrees, or 128 steps.
  form.txtColorProps = {"50", "", "", "", "", "", "", "", "", "", "90", "10000", "0", "", "45"};
  // Red, green and blue in this order: 300 is cut to 255, 12.5 becomes 12 and a text without a
  // number gives 0. The mask is then 255 * 65536 + 12 * 256 = 16714752.
  form.txtFilterRGB = {"300", "12.5", "x"};
  // List positions are clamped too: 5 falls back to 3, the -1 of an empty selection rises to 0,
  // and pattern 20 drops to 13.
  form.cboVeltColor = 5;
  form.cboVeltBright = -1;
  form.cboEmitPattern = 20;
  form.cboFilterEffect = 1;
  form.chkBrightCycle = 0;
  form.chkVeltStereo = 1;
  form.chkCycleProps = 2;
  LoadEffectSettingsFromForm(form);
  const EffectSettings& e = G_tEffect;
  EXPECT_EQ(e.lEmitters, 9);
  EXPECT_EQ(e.lAttractors, 1);
  EXPECT_EQ(e.lPixels, 10);  // a text without a number reads as 0
  EXPECT_EQ(e.sngESpeed, 999.0f);
  EXPECT_EQ(e.sngGravity, 30000.0f);
  EXPECT_EQ(e.lRefresh, 9999);
  EXPECT_EQ(e.lSplnSteps, 0);
  EXPECT_EQ(e.lExpShells, 99);
  EXPECT_EQ(e.lBrightMult, 9999);
  EXPECT_EQ(e.sngStereoSep, 9999.0f);
  EXPECT_EQ(e.lStereoHue, 359);
  EXPECT_EQ(e.lColorComp, 3);
  EXPECT_EQ(e.lBrightComp, 0);
  EXPECT_EQ(e.lEmitPattern, 13);
  EXPECT_EQ(e.lBrightCycle, 0);
  EXPECT_EQ(e.lStereoOn, 1);
  EXPECT_FALSE(e.bCycleProps);  // on only for the value 1
  EXPECT_EQ(G_lBlendMult, 100);
  EXPECT_EQ(G_lDesktopPercent, 99);
  EXPECT_EQ(G_lDesktopFrames, 0);
  EXPECT_EQ(G_lFilterMode, kFilterAnd);
  EXPECT_EQ(G_lFilterMask, 255 * 65536 + 12 * 256 + 0);
  EXPECT_EQ(G_tColor.lConeBright, 50);
  EXPECT_EQ(G_tColor.lWedgeMin, 256);   // 90 degrees
  EXPECT_EQ(G_tColor.lWedgeMax, 1024);  // 9999 in the window, 360 in the table
  EXPECT_EQ(G_tColor.lWedgeFra, 1);
  EXPECT_EQ(G_tColor.lStartAng, 128);
}

}  // namespace
